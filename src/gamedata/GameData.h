#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/Dat2Archive.h"

namespace vrok {

// What fallout2.cfg says of where the game's data is.
struct GameConfig {
    std::string masterDat = "master.dat";
    std::string masterPatches = "data";
    std::string language = "english";
};

// Reads the [system] keys master_dat, master_patches and language of fallout2.cfg's text; keys missing or
// empty keep their defaults.
GameConfig ParseGameConfig(std::string_view text);

// The path of `relative` (parts split by '/' or '\') under `folder`, each part matched in any case as the
// game's own file names are; empty when nothing of that name exists.
std::string FindCaseBlind(const std::string& folder, std::string_view relative);

// A file read whole; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The game's data in its load order: the patch folder, sfall's mods in mods/mods_order.txt, patchNNN.dat
// (the highest number first), then the master archive. A file is taken from the first place that has it.
class GameData {
public:
    // Opens every archive of the game in `gameFolder`. False when one of them is broken: `error` then says
    // which and what is wrong.
    bool open(const std::string& gameFolder, std::string& error);

    const GameConfig& config() const { return m_config; }

    // Where the file `name` (a path inside the game's data, any case) is found: the place's description, or
    // empty when it is nowhere.
    std::string whereIs(std::string_view name);

    // Reads the file `name` from the first place that has it. Returns false when it is nowhere (`error` left
    // empty) or cannot be read (`error` says why).
    bool read(std::string_view name, std::string& contents, std::string& error);

private:
    struct Place {
        std::string path;                     // the folder or the archive
        std::unique_ptr<Dat2Archive> archive; // null for a folder
        // A folder's files by their normal names, listed when first needed.
        std::map<std::string, std::string> folderFiles;
        std::map<std::string, bool> listedFolders;
    };

    bool addArchive(const std::string& path, std::string& error);
    void addFolder(const std::string& path);
    std::string findInFolder(Place& place, std::string_view name);

    GameConfig m_config;
    std::vector<Place> m_places;
};

} // namespace vrok
