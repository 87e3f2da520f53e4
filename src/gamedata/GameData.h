#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/GameFinder.h"
#include "gamedata/Dat2Archive.h"
#include "platform/FileSystem.h"

namespace vrok {

// Where the game's configuration puts its data, the paths as this system names them.
struct GameConfig {
    std::string masterDat;
    std::string masterPatches;
    std::string language = "english";
};

// The path of `relative` (parts split by '/' or '\') under `folder`, each part matched in any case as the
// game's own file names are; empty when nothing of that name exists.
std::string FindCaseBlind(const std::string& folder, std::string_view relative);

// The game's data in its load order: the patch folder, sfall's mods in mods/mods_order.txt, patchNNN.dat
// (the highest number first), then the master archive. A file is taken from the first place that has it.
class GameData {
public:
    // Reads the loose files through `files`: plain files only, found by its case rule.
    explicit GameData(FileSystem& files = NativeFileSystem()) : m_files(&files) {}

    // Opens every archive of the game where the lookup's reading of its configuration puts them. False when one of
    // them is broken: `error` then says which and what is wrong.
    bool open(const FoundGame& game, std::string& error);

    // The same for the game in `gameFolder`, its configuration read as the lookup reads it.
    bool open(const std::string& gameFolder, std::string& error) { return open(GameInFolder(gameFolder), error); }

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

    FileSystem* m_files;
    GameConfig m_config;
    std::vector<Place> m_places;
};

} // namespace vrok
