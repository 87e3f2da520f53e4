#include "discovery/GameConfig.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "discovery/Paths.h"
#include "formats/StoreFiles.h"
#include "text/Ascii.h"

namespace vrok {

namespace fs = std::filesystem;

namespace {

bool startsWithFolder(std::string_view path, std::string_view folder)
{
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.remove_suffix(1);
    }
    if (folder.empty() || path.size() < folder.size() ||
        !SameIgnoringAsciiCase(path.substr(0, folder.size()), folder)) {
        return false;
    }
    return path.size() == folder.size() || path[folder.size()] == '\\' || path[folder.size()] == '/';
}

} // namespace

std::string VirtualStoreOf(const std::string& saveFolder, const std::string& localAppData,
                           const std::vector<std::string>& virtualizedFolders, char separator)
{
    if (localAppData.empty() || saveFolder.size() < 2 || saveFolder[1] != ':') {
        return {};
    }
    for (const std::string& folder : virtualizedFolders) {
        if (startsWithFolder(saveFolder, folder)) {
            std::string store = localAppData;
            if (store.back() != '\\' && store.back() != '/') {
                store += separator;
            }
            return store + "VirtualStore" + WithSeparators(saveFolder.substr(2), separator);
        }
    }
    return {};
}

FoundGame InstalledGame(const std::string& installPath, char separator)
{
    FoundGame game;
    game.gameFolder = installPath;
    game.patchFolder = installPath + separator + "data";
    game.saveFolder = game.patchFolder + separator + "savegame";
    game.masterDat = installPath + separator + "master.dat";
    return game;
}

bool IsGameFolder(const std::string& folder)
{
    for (const std::string& name : FolderNames(folder)) {
        const std::string n = LowerAscii(name);
        if (n == "fallout2.cfg" || n == "master.dat" || (n.starts_with("fallout2") && n.ends_with(".exe"))) {
            return true;
        }
    }
    return false;
}

std::string SaveFolderOf(const std::string& gameFolder, const std::string& winePrefix, char separator)
{
    FoundGame game;
    game.gameFolder = gameFolder;
    ReadGameConfig(game, winePrefix, separator);
    return game.saveFolder;
}

FoundGame GameInFolder(const std::string& folder, char separator)
{
    FoundGame game;
    game.gameFolder = folder;
    ReadGameConfig(game, PrefixAround(folder), separator);
    return game;
}

void ReadGameConfig(FoundGame& game, const std::string& winePrefix, char separator)
{
    const std::string& gameFolder = game.gameFolder;
    const auto inGame = [&](const std::string& relative) {
        return ResolvedCase(gameFolder + separator + WithSeparators(relative, separator));
    };
    const auto place = [&](const std::string& path) -> std::optional<std::string> {
        return IsWindowsAbsolute(path) ? AbsolutePath(path, winePrefix) : inGame(path);
    };

    // sfall can have the game read another configuration file than fallout2.cfg.
    std::string config = ChildIgnoringCase(gameFolder, "fallout2.cfg");
    const std::optional<std::string> named =
        ReadIniValue(ReadStoreFile(ChildIgnoringCase(gameFolder, "ddraw.ini")), "Misc", "ConfigFile");
    if (named && !named->empty()) {
        config = place(*named).value_or(std::string());
    }

    const std::string configText = ReadStoreFile(config);
    game.language = ReadIniValue(configText, "system", "language").value_or(std::string());
    std::string patches = ReadIniValue(configText, "system", "master_patches").value_or(std::string());
    while (patches.size() > 1 && (patches.back() == '\\' || patches.back() == '/')) {
        patches.pop_back();
    }
    const std::optional<std::string> placed = patches.empty() ? std::nullopt : place(patches);
    // The data folder when none is named or it cannot be mapped, as the game does without a configuration.
    const std::string data = placed.value_or(gameFolder + separator + "data");
    game.saveFolder = ResolvedCase(data + separator + "savegame");
    game.patchFolder = ResolvedCase(data);
    const std::string master = ReadIniValue(configText, "system", "master_dat").value_or(std::string());
    game.masterDat = place(master.empty() ? std::string("master.dat") : master).value_or(std::string());
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(FsPath(path), error);
}

} // namespace vrok
