#pragma once

// A game folder and its configuration: fallout2.cfg (or the file sfall's ddraw.ini names), the save folder and the
// data it names, the VirtualStore of the save folder.

#include <string>
#include <vector>

#include "base/Failure.h"
#include "platform/FileSystem.h"
#include "platform/PathSeparator.h"

namespace vrok {

// A copy of the game and where its saves are.
struct FoundGame {
    std::string how;                // the source that named it: "command line", "App Paths", "Steam library", ...
    std::string gameFolder;         // as the source gave it
    std::string saveFolder;         // the folder of the SLOTnn folders: <master_patches>/SAVEGAME
    std::string virtualStoreFolder; // where Windows redirects the game's writes to saveFolder; empty when it does not
    std::string language;           // the configuration's [system] language, as written; empty when it names none
    // A save the command line named outside any game folder: the one slot (saveFolder its folder, no game folder).
    std::string saveFile = {};
    // What the lookup has to say before its game is used (NoGameFolder); none when nothing.
    Failure failure = {};
    // Where the configuration puts the game's data, as paths of this system.
    std::string patchFolder = {}; // <master_patches>: the loose files that win over the archives
    std::string masterDat = {};   // <master_dat>: the master archive; empty when its path cannot be mapped
};

// The game folder as given, its saves and data in its data folder, the layout without a configuration.
FoundGame InstalledGame(const std::string& installPath, char separator);

// The game in `folder` (the source left empty), read as the lookup reads a game it finds: its saves and data where
// its configuration puts them, a Windows path in that mapped through the Wine prefix the folder lies in.
FoundGame GameInFolder(const std::string& folder, char separator = kPathSeparator,
                       FileSystem& files = NativeFileSystem());

// Holds fallout2.cfg, master.dat or a fallout2*.exe, in any case.
bool IsGameFolder(const std::string& folder, FileSystem& files = NativeFileSystem());

// <master_patches>/savegame of the game's configuration: fallout2.cfg, or the file sfall's ddraw.ini names.
// A Windows path in it is mapped through `winePrefix` when there is one.
std::string SaveFolderOf(const std::string& gameFolder, const std::string& winePrefix, char separator,
                         FileSystem& files = NativeFileSystem());

// A plain file (or a link to one) exists there.
bool IsFile(const std::string& path, FileSystem& files = NativeFileSystem());

// Where Windows redirects the writes of a program without a manifest to `saveFolder`: the user's VirtualStore
// under `localAppData`, when the folder lies in one of `virtualizedFolders`; empty otherwise.
std::string VirtualStoreOf(const std::string& saveFolder, const std::string& localAppData,
                           const std::vector<std::string>& virtualizedFolders, char separator);

// Sets the game's saveFolder, language, patchFolder and masterDat from the configuration in its gameFolder. Returns
// why a configuration file that is there was not read (too large, unreadable: the game's defaults stand for it),
// or that the file sfall's ddraw.ini names is missing (NoSuchFile).
std::vector<Failure> ReadGameConfig(FoundGame& game, const std::string& winePrefix, char separator, FileSystem& files);

} // namespace vrok
