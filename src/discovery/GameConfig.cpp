/*
 * Finds where a game folder's saves, patch data and master archive lie by reading its
 * configuration. ReadGameConfig does the work: it takes fallout2.cfg, or the file ddraw.ini's
 * [Misc] ConfigFile names, reads its [system] keys, and places each path either inside the game
 * folder with its case resolved or, for a Windows absolute path, through the Wine prefix.
 * SaveFolderOf and GameInFolder call it and drop its failures. VirtualStoreOf maps a save folder
 * to its VirtualStore copy.
 */
#include "discovery/GameConfig.h"

#include <optional>
#include <string_view>

#include "discovery/Paths.h"
#include "formats/StoreFiles.h"
#include "text/Ascii.h"

namespace vrok {

namespace {

bool startsWithFolder(std::string_view path, std::string_view folder)
{
    // Trailing separators go so the boundary test sees the folder's last name; a folder of
    // separators alone becomes empty and matches nothing.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.remove_suffix(1);
    }
    if (folder.empty() || path.size() < folder.size() ||
        !SameIgnoringAsciiCase(path.substr(0, folder.size()), folder)) {
        return false;
    }
    // The match must end at a name boundary: C:\Program Files matches C:\Program Files\Game but
    // not C:\Program Files (x86)\Game.
    return path.size() == folder.size() || path[folder.size()] == '\\' || path[folder.size()] == '/';
}

} // namespace

std::string VirtualStoreOf(const std::string& saveFolder, const std::string& localAppData,
                           const std::vector<std::string>& virtualizedFolders, char separator)
{
    // Only a drive-letter path is taken; its drive is dropped below and the rest hung under
    // VirtualStore.
    if (localAppData.empty() || saveFolder.size() < 2 || saveFolder[1] != ':') {
        return {};
    }
    for (const std::string& folder : virtualizedFolders) {
        if (startsWithFolder(saveFolder, folder)) {
            std::string store = localAppData;
            if (store.back() != '\\' && store.back() != '/') {
                store += separator;
            }
            // With separator '\', C:\Program Files\Game\data\savegame and localAppData L give
            // L\VirtualStore\Program Files\Game\data\savegame; substr(2) keeps the leading
            // separator.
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

bool IsGameFolder(const std::string& folder, FileSystem& files)
{
    for (const std::string& name : FolderNames(files, folder)) {
        const std::string n = LowerAscii(name);
        // Names are compared lowercased, so FALLOUT2.EXE and Fallout2HR.exe both count.
        if (n == "fallout2.cfg" || n == "master.dat" || (n.starts_with("fallout2") && n.ends_with(".exe"))) {
            return true;
        }
    }
    return false;
}

std::string SaveFolderOf(const std::string& gameFolder, const std::string& winePrefix, char separator,
                         FileSystem& files)
{
    FoundGame game;
    game.gameFolder = gameFolder;
    (void)ReadGameConfig(game, winePrefix, separator, files); // the defaults stand for what cannot be read
    return game.saveFolder;
}

FoundGame GameInFolder(const std::string& folder, char separator, FileSystem& files)
{
    FoundGame game;
    game.gameFolder = folder;
    (void)ReadGameConfig(game, PrefixAround(folder), separator, files);
    return game;
}

std::vector<Failure> ReadGameConfig(FoundGame& game, const std::string& winePrefix, char separator, FileSystem& files)
{
    const std::string& gameFolder = game.gameFolder;
    const auto inGame = [&](const std::string& relative) {
        return ResolvedCase(files, gameFolder + separator + WithSeparators(relative, separator));
    };
    const auto place = [&](const std::string& path) -> std::optional<std::string> {
        // A Windows absolute path goes through the Wine prefix and yields nothing when it cannot
        // be mapped; any other path is relative to the game folder.
        return IsWindowsAbsolute(path) ? AbsolutePath(files, path, winePrefix) : inGame(path);
    };
    std::vector<Failure> unread;
    // A file that is not there is no fault: the game runs without either.
    const auto read = [&](const std::string& path) {
        StoreFile file = ReadStoreFile(files, path);
        if (file.failure && file.failure.kind != Failure::Kind::NoSuchFile) {
            unread.push_back(std::move(file.failure));
        }
        return std::move(file.bytes);
    };

    // sfall can have the game read another configuration file than fallout2.cfg.
    std::string config = ChildIgnoringCase(files, gameFolder, "fallout2.cfg");
    const std::optional<std::string> named =
        ReadIniValue(read(ChildIgnoringCase(files, gameFolder, "ddraw.ini")), "Misc", "ConfigFile");
    if (named && !named->empty()) {
        // An unplaceable name leaves config empty, so the failure then names the value as written
        // instead of an empty path.
        config = place(*named).value_or(std::string());
        if (config.empty() || files.status(config).kind == FileKind::None) {
            unread.emplace_back(Failure::Kind::NoSuchFile, config.empty() ? *named : config);
        }
    }

    const std::string configText = read(config);
    game.language = ReadIniValue(configText, "system", "language").value_or(std::string());
    std::string patches = ReadIniValue(configText, "system", "master_patches").value_or(std::string());
    // One character is always kept, so a lone separator is not trimmed to nothing.
    while (patches.size() > 1 && (patches.back() == '\\' || patches.back() == '/')) {
        patches.pop_back();
    }
    const std::optional<std::string> placed = patches.empty() ? std::nullopt : place(patches);
    // The data folder when none is named or it cannot be mapped, as the game does without a configuration.
    const std::string data = placed.value_or(gameFolder + separator + "data");
    game.saveFolder = ResolvedCase(files, data + separator + "savegame");
    game.patchFolder = ResolvedCase(files, data);
    const std::string master = ReadIniValue(configText, "system", "master_dat").value_or(std::string());
    // Without master_dat the archive is master.dat in the game folder; an unmappable Windows path
    // leaves masterDat empty.
    game.masterDat = place(master.empty() ? std::string("master.dat") : master).value_or(std::string());
    return unread;
}

bool IsFile(const std::string& path, FileSystem& files)
{
    // An empty path is refused before the file system is asked.
    return !path.empty() && files.status(path).kind == FileKind::PlainFile;
}

} // namespace vrok
