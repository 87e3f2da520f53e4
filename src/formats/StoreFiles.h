#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrok {

// Small readers for the files game stores and the game itself leave behind. Each takes the file's bytes and
// gives what it found; a malformed file gives nothing (or what came before the fault), never an error.

// Valve's KeyValues text (libraryfolders.vdf, appmanifest_*.acf): every value with the keys leading to it,
// outermost first, escapes undone.
struct KeyValue {
    std::vector<std::string> keys;
    std::string value;
};
std::vector<KeyValue> ReadKeyValues(std::string_view text);

// The libraries a Steam libraryfolders.vdf lists, in its order: "path" of each numbered entry, or the entry's
// own text in the older form.
std::vector<std::string> SteamLibraryPaths(std::string_view libraryFoldersVdf);

// "installdir" of an app manifest; empty when it has none.
std::string AppManifestInstallDir(std::string_view appManifest);

// "install_path" of the entry whose "appName" is `appName` in Heroic's gog_store/installed.json.
std::string HeroicInstallPath(std::string_view installedJson, std::string_view appName);

// The keys of a Lutris game file's `game:` section that say where the game is.
struct LutrisGame {
    std::string exe;
    std::string prefix;
    std::string workingDir;
};
LutrisGame ReadLutrisGame(std::string_view yml);

// A value of an INI file (fallout2.cfg, ddraw.ini); section and key match without regard to ASCII case.
std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section, std::string_view key);

} // namespace vrok
