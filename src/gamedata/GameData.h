#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// The game's data in its load order: the patch folder, sfall's mods in mods/mods_order.txt, patchNNN.dat
// (the highest number first), then the master archive. A file is taken from the first place that has it.
class GameData {
public:
    // Looks at the disk through `files` alone: lists the folders, maps the archives and reads the loose files
    // (plain files only), each name found by FindCaseBlind's rule.
    explicit GameData(FileSystem& files = NativeFileSystem()) : m_files(&files) {}

    // Opens every archive of the game where the lookup's reading of its configuration puts them. When one of them
    // cannot be opened or is broken: which (the subject) and what is wrong.
    [[nodiscard]] Failure open(const FoundGame& game);

    // The same for the game in `gameFolder`, its configuration read as the lookup reads it.
    [[nodiscard]] Failure open(const std::string& gameFolder) { return open(GameInFolder(gameFolder)); }

    const GameConfig& config() const { return m_config; }

    // Where the file `name` (a path inside the game's data, any case) is found: the place's description, or
    // empty when it is nowhere.
    std::string whereIs(std::string_view name);

    // Reads the file `name` from the first place that has it. Returns false when it is nowhere (`failure` left
    // none) or cannot be read (`failure` says where and why).
    bool read(std::string_view name, std::string& contents, Failure& failure);

private:
    // A folder's names, for FindCaseBlind's rule without a look at the disk per name.
    struct Listing {
        std::unordered_set<std::string> names;                     // as they stand in the folder
        std::unordered_map<std::string, std::string> byFoldedName; // the smallest name of each folded name
    };
    struct Place {
        std::string path;                        // the folder or the archive
        std::unique_ptr<Dat2Archive> archive;    // null for a folder
        std::map<std::string, Listing> listings; // the folder's folders by their paths, listed when first needed
    };

    bool isPlainFile(const std::string& path);
    Failure addArchive(const std::string& path);
    void addFolder(const std::string& path);
    const Listing& listing(Place& place, const std::string& folder);
    std::string findInFolder(Place& place, std::string_view name);

    FileSystem* m_files;
    GameConfig m_config;
    std::vector<Place> m_places;
};

} // namespace vrok
