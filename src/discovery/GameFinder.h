#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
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

enum class RegistryHive { LocalMachine, CurrentUser };

// A Windows registry the lookup reads: the system's own on Windows, a Wine prefix's files elsewhere.
class GameRegistry {
public:
    virtual ~GameRegistry() = default;

    // The text of a string value, from the key in the 32-bit view when that key exists, else in the native one.
    // Nothing when neither view has the key. Throws RegistryException when the value is not text.
    virtual std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name) = 0;

    // A folder this registry names, as a path of this system.
    virtual std::string localPath(const std::string& path) const = 0;

    // The Wine prefix behind it; empty for the system's own registry.
    virtual std::string winePrefix() const = 0;
};

// Where the lookup looks. NativeGameSearch fills it from the system; tests build their own homes.
struct GameSearch {
    std::string commandLinePath;                 // `vrok PATH`; empty when none was given
    std::shared_ptr<GameRegistry> registry;      // may be null
    std::string home;                            // where Steam, Heroic and Lutris keep their files; empty: none
    std::string programFolder;                   // the program's own folder; its parents are looked at too
    std::string localAppData;                    // Windows' %LOCALAPPDATA%, for the VirtualStore
    std::vector<std::string> virtualizedFolders; // Program Files, Program Files (x86), the Windows folder
    char separator = kPathSeparator;
};

GameSearch NativeGameSearch(const std::string& commandLinePath);

#ifndef _WIN32
// The registry files of a Wine prefix, read once when first asked.
std::shared_ptr<GameRegistry> WinePrefixRegistry(const std::string& prefix);
#endif

// Every game folder the sources name, in the order of the sources, each folder once.
// Lets a RegistryException of the App Paths value through, for the window to report; a fault of any other
// source only skips that source.
std::vector<FoundGame> FindGames(const GameSearch& search);

// The first game folder found. With none: the App Paths value as it stands (empty when there is none), the
// saves in its data folder, the installer's layout. Its failure is CommandLineFailure's.
FoundGame LocateGame(const GameSearch& search);

// NoGameFolder (the path) when the command line names a path from which no game, copy of the saves or save file
// is found, so a mistyped path does not open another game without a word; none otherwise.
Failure CommandLineFailure(const GameSearch& search);

// The game folder as given, its saves and data in its data folder, the layout without a configuration.
FoundGame InstalledGame(const std::string& installPath, char separator);

// The game in `folder` (the source left empty), read as the lookup reads a game it finds: its saves and data where
// its configuration puts them, a Windows path in that mapped through the Wine prefix the folder lies in.
FoundGame GameInFolder(const std::string& folder, char separator = kPathSeparator);

// Holds fallout2.cfg, master.dat or a fallout2*.exe, in any case.
bool IsGameFolder(const std::string& folder);

// <master_patches>/savegame of the game's configuration: fallout2.cfg, or the file sfall's ddraw.ini names.
// A Windows path in it is mapped through `winePrefix` when there is one.
std::string SaveFolderOf(const std::string& gameFolder, const std::string& winePrefix, char separator);

// The texts of the slots beyond 10 whose SLOTnn folder exists, in number order ("11", "250").
std::vector<std::string> ExtraSlotTexts(const FoundGame& game);

// A plain file (or a link to one) exists there.
bool IsFile(const std::string& path);

} // namespace vrok
