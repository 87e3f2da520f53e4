#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/GameConfig.h"
#include "platform/FileSystem.h"
#include "platform/PathSeparator.h"

namespace vrok {

enum class RegistryHive { LocalMachine, CurrentUser };

// A Windows registry the lookup reads: the system's own on Windows, a Wine prefix's files elsewhere.
class GameRegistry {
public:
    virtual ~GameRegistry() = default;

    // The text of a string value, from the key in the 32-bit view when that key exists, else in the native one.
    // Nothing when neither view has the key; nothing either when the value is not text or its data cannot be had,
    // and then `failure` says so (RegistryValueNotText, RegistryValueUnreadable; the value's name its subject).
    virtual std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name,
                                            Failure& failure) = 0;

    // A folder this registry names, as a path of this system.
    virtual std::string localPath(const std::string& path) const = 0;

    // The Wine prefix behind it; empty for the system's own registry.
    virtual std::string winePrefix() const = 0;

    // What reading it passed over so far (a line of a registry file longer than any value the lookup wants).
    virtual std::vector<Failure> passedOver() const { return {}; }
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
    FileSystem* files = &NativeFileSystem(); // where the sources' folders and files are looked at; never null
};

// A candidate a source named that the lookup passed over, and why (the folder is missing, holds no game, its
// file could not be read): `vrok-inspect games -v` tells them, so a store that finds nothing is not silent.
struct PassedOver {
    std::string source; // as FoundGame::how names it: "Steam library", "Wine GOG", ...
    Failure reason;     // its subject the folder, file or registry value passed over

    friend bool operator==(const PassedOver&, const PassedOver&) = default;
};

GameSearch NativeGameSearch(const std::string& commandLinePath);

#ifndef _WIN32
// The registry files of a Wine prefix in `files`, read once when first asked.
std::shared_ptr<GameRegistry> WinePrefixRegistry(const std::string& prefix, FileSystem& files = NativeFileSystem());
#endif

// Every game folder the sources name, in the order of the sources, each folder once; the candidates passed over
// into `passedOver` when it is given, in the order they were looked at (a registry value that is not text among
// them). A fault of a source only skips that source.
std::vector<FoundGame> FindGames(const GameSearch& search, std::vector<PassedOver>* passedOver = nullptr);

// The first game folder found. With none: the App Paths value as it stands (empty when there is none), the
// saves in its data folder, the installer's layout. Its failure is CommandLineFailure's; else, with no game
// found, why the App Paths value could not be read, so the window says it.
FoundGame LocateGame(const GameSearch& search);

// NoGameFolder (the path) when the command line names a path from which no game, copy of the saves or save file
// is found, so a mistyped path does not open another game without a word; none otherwise.
Failure CommandLineFailure(const GameSearch& search);

} // namespace vrok
