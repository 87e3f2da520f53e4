#include "discovery/GameFinder.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string_view>

#include "base/Exception.h"
#include "formats/StoreFiles.h"
#include "platform/CaseBlindLookup.h"
#include "text/Ascii.h"

#ifndef _WIN32
#include "formats/WineRegistry.h"
#include "platform/PosixPaths.h"
#include "platform/WinePrefix.h"
#endif

namespace vrok {

namespace {

namespace fs = std::filesystem;

// The largest store file read: 1 MiB. Steam's libraryfolders.vdf listing every app of a large collection, Heroic's
// installed.json of a thousand games and sfall's ddraw.ini stay within some hundreds of kilobytes; a larger file is
// no real one and is passed over, so a hostile one cannot stall the start-up.
constexpr std::uintmax_t kMaxStoreFileSize = std::uintmax_t{1} * 1024 * 1024;
// An app manifest and a Lutris game file are some hundreds of bytes; 64 KiB at most of each is read.
constexpr std::uintmax_t kMaxSmallStoreFileSize = std::uintmax_t{64} * 1024;
// Steam offers a handful of libraries; the first 64 listed are looked at.
constexpr std::size_t kMaxSteamLibraries = 64;
// Lutris keeps one file per game; the first 500 of each folder, in name order, are looked at.
constexpr std::size_t kMaxLutrisGames = 500;

constexpr const char* kGogAppId = "1440151285";
constexpr const char* kSteamAppId = "38410";

// Paths cross the platform layer as UTF-8.
fs::path fsPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool isDirectory(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(fsPath(path), error);
}

// The whole file when it is a plain file of at most `maxSize` bytes; empty otherwise. A pipe in its place gives
// nothing rather than a hang.
std::string readStoreFile(const std::string& path, std::uintmax_t maxSize = kMaxStoreFileSize)
{
    std::error_code error;
    const fs::path file = fsPath(path);
    if (path.empty() || !fs::is_regular_file(file, error)) {
        return {};
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > maxSize) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The names in a folder; none when it cannot be read.
std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    if (folder.empty()) {
        return names;
    }
    fs::directory_iterator it(fsPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(utf8(it->path().filename()));
    }
    return names;
}

std::string join(const std::string& folder, std::string_view name)
{
    return utf8(fsPath(folder) / fsPath(std::string(name)));
}

// `folder`/`name` with the name in whatever case the folder has it (FindNameIgnoringCase's rule). When there is
// none, the name as given.
std::string childIgnoringCase(const std::string& folder, std::string_view name)
{
    const std::string found = FindNameIgnoringCase(NativeFileSystem(), folder, name);
    return join(folder, found.empty() ? name : std::string_view(found));
}

bool isWindowsAbsolute(std::string_view path)
{
    const bool drive = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
    return drive || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string withSeparators(std::string path, char separator)
{
    for (char& c : path) {
        if (c == '\\' || c == '/') {
            c = separator;
        }
    }
    return path;
}

std::string resolvedCase(const std::string& path)
{
#ifdef _WIN32
    return path; // the system ignores case itself
#else
    return ResolvePathIgnoringCase(path);
#endif
}

// An absolute path of the game's configuration as a path of this system; nothing when it cannot be mapped.
std::optional<std::string> absolutePath(const std::string& path, const std::string& winePrefix)
{
#ifdef _WIN32
    (void)winePrefix;
    return path;
#else
    if (path.front() == '/') {
        return resolvedCase(path);
    }
    if (winePrefix.empty()) {
        return std::nullopt; // a Windows path, and no Wine prefix to find its drive in
    }
    return resolvedCase(MapWinePath(path, winePrefix));
#endif
}

// The prefix a folder lies in: the parent of its drive_c.
std::string prefixAround(const std::string& folder)
{
    for (fs::path p = fsPath(folder); !p.empty(); p = p.parent_path()) {
        if (LowerAscii(utf8(p.filename())) == "drive_c") {
            return utf8(p.parent_path());
        }
        if (p == p.parent_path()) {
            break;
        }
    }
    return {};
}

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

// Windows keeps the writes of a program without a manifest to these folders in the user's VirtualStore, under
// the same path without its drive.
std::string virtualStoreOf(const std::string& saveFolder, const GameSearch& search)
{
    if (search.localAppData.empty() || saveFolder.size() < 2 || saveFolder[1] != ':') {
        return {};
    }
    for (const std::string& folder : search.virtualizedFolders) {
        if (startsWithFolder(saveFolder, folder)) {
            std::string store = search.localAppData;
            if (store.back() != '\\' && store.back() != '/') {
                store += search.separator;
            }
            return store + "VirtualStore" + withSeparators(saveFolder.substr(2), search.separator);
        }
    }
    return {};
}

// The slot numbers beyond 10 of the SLOTnn folders in a save folder.
void collectExtraSlots(const std::string& saveFolder, std::set<long long>& numbers)
{
    for (const std::string& name : folderNames(saveFolder)) {
        const std::string digits = LowerAscii(name).substr(std::min<std::size_t>(4, name.size()));
        if (name.size() <= 4 || LowerAscii(name.substr(0, 4)) != "slot" || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const long long number = std::stoll(digits);
        // Only the names the game writes, so the slot's own path finds the folder again.
        if (number > 10 && std::to_string(number) == digits && isDirectory(join(saveFolder, name))) {
            numbers.insert(number);
        }
    }
}

// Sets the game's saveFolder, language, patchFolder and masterDat from the configuration in its gameFolder.
void readGameConfig(FoundGame& game, const std::string& winePrefix, char separator);

class Finder {
public:
    Finder(const GameSearch& search, bool firstOnly) : m_search(search), m_firstOnly(firstOnly) {}

    std::vector<FoundGame> run()
    {
        tolerant([this] { commandLine(); });
        m_commandLineFound = !m_found.empty(); // the first source: what is found by now is its
        if (m_search.registry && (!m_firstOnly || m_found.empty())) {
            registrySources(*m_search.registry);
        }
        if (!m_search.home.empty()) {
            tolerant([this] { linuxSteam(); });
            tolerant([this] { heroic(); });
            tolerant([this] { lutris(); });
        }
        tolerant([this] { programFolder(); });
        return std::move(m_found);
    }

    // Whether the command line's path named a game, a copy of the saves or a save file; known once run() ran.
    bool commandLineFound() const { return m_commandLineFound; }

private:
    // A source that fails for any reason is skipped; the next one is looked at. None once the first game is
    // all that was asked for and it is found.
    template <typename Source>
    void tolerant(Source source)
    {
        if (m_firstOnly && !m_found.empty()) {
            return;
        }
        try {
            source();
        } catch (const std::exception&) {
        }
    }

    void add(const std::string& how, const std::string& folder, const std::string& winePrefix)
    {
        std::error_code error;
        fs::path key = fs::weakly_canonical(fsPath(folder), error);
        if (error) {
            key = fsPath(folder).lexically_normal();
        }
        std::string name = utf8(key);
        while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) {
            name.pop_back();
        }
#ifdef _WIN32
        name = LowerAscii(name);
#endif
        if (!m_seen.insert(name).second) {
            return;
        }
        FoundGame game;
        game.how = how;
        game.gameFolder = folder;
        readGameConfig(game, winePrefix.empty() ? prefixAround(folder) : winePrefix, m_search.separator);
        game.virtualStoreFolder = virtualStoreOf(game.saveFolder, m_search);
        m_found.push_back(std::move(game));
    }

    void addGameFolder(const std::string& how, const std::string& folder, const std::string& winePrefix)
    {
        if (IsGameFolder(folder)) {
            add(how, folder, winePrefix);
        }
    }

    // The folder itself when it is the game's, else the nearest folder above it that is; failing both, a copy of
    // the saves alone (a path through data/SAVEGAME) is taken as the game folder above its data folder; failing
    // that too, a save file (a SAVE.DAT) is taken alone.
    void commandLine()
    {
        if (m_search.commandLinePath.empty()) {
            return;
        }
        std::error_code error;
        fs::path p = fs::absolute(fsPath(m_search.commandLinePath), error);
        if (error) {
            return;
        }
        p = p.lexically_normal();
        const fs::path given = p;
        if (!p.has_filename()) {
            p = p.parent_path();
        }
        if (!fs::is_directory(p, error)) {
            p = p.parent_path();
        }
        const auto named = [](const fs::path& folder, std::string_view lower) {
            return LowerAscii(utf8(folder.filename())) == lower;
        };
        fs::path savesCopy;
        for (;; p = p.parent_path()) {
            if (IsGameFolder(utf8(p))) {
                add("command line", utf8(p), {});
                return;
            }
            if (savesCopy.empty() && named(p, "savegame") && named(p.parent_path(), "data") &&
                p.parent_path().has_parent_path()) {
                savesCopy = p.parent_path().parent_path();
            }
            if (p == p.parent_path()) {
                break;
            }
        }
        if (!savesCopy.empty()) {
            add("command line", utf8(savesCopy), {});
            return;
        }
        if (LowerAscii(utf8(given.filename())) == "save.dat" && fs::is_regular_file(given, error)) {
            addSaveFile(given);
        }
    }

    void addSaveFile(const fs::path& file)
    {
        if (!m_seen.insert(utf8(file)).second) {
            return;
        }
        FoundGame game;
        game.how = "command line";
        game.saveFolder = utf8(file.parent_path());
        game.saveFile = utf8(file);
        m_found.push_back(std::move(game));
    }

    void registrySources(GameRegistry& registry)
    {
        const std::string wine = registry.winePrefix().empty() ? "" : "Wine ";
        const std::string prefix = registry.winePrefix();
        const auto local = [&registry](const std::optional<std::string>& path) {
            return path && !path->empty() ? registry.localPath(*path) : std::string();
        };

        // Taken whenever the folder it names exists, as the CD installer wrote it; a value that is not text is the
        // window's to report.
        const std::string appPaths =
            local(registry.text(RegistryHive::LocalMachine,
                                "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", "Path"));
        if (isDirectory(appPaths)) {
            add(wine + "App Paths", appPaths, prefix);
        }

        const auto value = [&registry](RegistryHive hive, const std::string& key, const std::string& name) {
            try {
                return registry.text(hive, key, name);
            } catch (const Exception&) {
                return std::optional<std::string>();
            }
        };
        const std::pair<std::string, const char*> gogKeys[] = {
            {std::string("SOFTWARE\\GOG.com\\Games\\") + kGogAppId, "path"},
            {"SOFTWARE\\GOG.com\\GOGFALLOUT2", "Path"},
            {"SOFTWARE\\GOG.com\\GAMES\\2", "Path"},
        };
        for (const auto& gogKey : gogKeys) {
            tolerant([&] {
                addGameFolder(wine + "GOG", local(value(RegistryHive::LocalMachine, gogKey.first, gogKey.second)),
                              prefix);
            });
        }
        tolerant([&] {
            addGameFolder(
                wine + "Steam",
                local(value(RegistryHive::LocalMachine,
                            std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App ") +
                                kSteamAppId,
                            "InstallLocation")),
                prefix);
        });
        tolerant([&] {
            const std::string steam = local(value(RegistryHive::CurrentUser, "Software\\Valve\\Steam", "SteamPath"));
            steamHome(
                steam, wine + "Steam library", [&registry](const std::string& p) { return registry.localPath(p); },
                prefix);
        });
    }

    // Steam's own folder is its first library; libraryfolders.vdf lists the others, SD cards too.
    void steamHome(const std::string& home, const std::string& how,
                   const std::function<std::string(const std::string&)>& localPath, const std::string& winePrefix)
    {
        std::error_code error;
        if (!isDirectory(home) || !m_steamHomes.insert(utf8(fs::weakly_canonical(fsPath(home), error))).second) {
            return; // ~/.steam/steam is most often a link to one of the others
        }
        const std::string apps = childIgnoringCase(home, "steamapps");
        std::string vdf = readStoreFile(childIgnoringCase(apps, "libraryfolders.vdf"));
        if (vdf.empty()) {
            vdf = readStoreFile(childIgnoringCase(childIgnoringCase(home, "config"), "libraryfolders.vdf"));
        }
        std::vector<std::string> libraries{home};
        for (const std::string& path : SteamLibraryPaths(vdf)) {
            if (libraries.size() > kMaxSteamLibraries) {
                break;
            }
            libraries.push_back(localPath(path));
        }
        for (const std::string& library : libraries) {
            tolerant([&] { steamLibrary(library, how, winePrefix); });
        }
    }

    void steamLibrary(const std::string& library, const std::string& how, const std::string& winePrefix)
    {
        const std::string apps = childIgnoringCase(library, "steamapps");
        const std::string manifest = childIgnoringCase(apps, std::string("appmanifest_") + kSteamAppId + ".acf");
        if (!IsFile(manifest)) {
            return;
        }
        std::string installDir = AppManifestInstallDir(readStoreFile(manifest, kMaxSmallStoreFileSize));
        if (installDir.empty() || installDir.find_first_of("/\\") != std::string::npos || installDir == "..") {
            installDir = "Fallout 2";
        }
        const std::string folder = childIgnoringCase(childIgnoringCase(apps, "common"), installDir);
        // Proton keeps the game's Windows side in the library's compatdata.
        std::string prefix = winePrefix;
        if (prefix.empty()) {
            const std::string pfx = join(join(join(apps, "compatdata"), kSteamAppId), "pfx");
            prefix = isDirectory(pfx) ? pfx : std::string();
        }
        addGameFolder(how, folder, prefix);
    }

    void linuxSteam()
    {
        const std::string& home = m_search.home;
        const std::string homes[] = {
            join(join(home, ".steam"), "steam"),
            join(join(join(home, ".local"), "share"), "Steam"),
            join(home, ".var/app/com.valvesoftware.Steam/.local/share/Steam"),
        };
        for (const std::string& steam : homes) {
            tolerant([&] { steamHome(steam, "Steam library", [](const std::string& p) { return p; }, {}); });
        }
    }

    void heroic()
    {
        const std::string& home = m_search.home;
        const std::string files[] = {
            join(home, ".config/heroic/gog_store/installed.json"),
            join(home, ".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json"),
        };
        for (const std::string& file : files) {
            tolerant([&] {
                const std::string path = HeroicInstallPath(readStoreFile(file), kGogAppId);
                if (!path.empty() && path.front() == '/') {
                    addGameFolder("Heroic", path, {});
                }
            });
        }
    }

    void lutris()
    {
        const std::string& home = m_search.home;
        for (const std::string& folder :
             {join(home, ".config/lutris/games"), join(home, ".local/share/lutris/games")}) {
            std::vector<std::string> names;
            for (std::string& name : folderNames(folder)) {
                if (LowerAscii(name).ends_with(".yml")) {
                    names.push_back(std::move(name));
                }
            }
            std::sort(names.begin(), names.end());
            names.resize(std::min(names.size(), kMaxLutrisGames));
            for (const std::string& name : names) {
                tolerant([&] { lutrisGame(join(folder, name)); });
            }
        }
    }

    // Lutris writes `~` for the home folder at the start of its paths, as a shell would.
    std::string fromLutrisHome(const std::string& path) const
    {
        if (m_search.home.empty() || !(path == "~" || path.starts_with("~/"))) {
            return path;
        }
        return path == "~" ? m_search.home : join(m_search.home, std::string_view(path).substr(2));
    }

    void lutrisGame(const std::string& file)
    {
        LutrisGame game = ReadLutrisGame(readStoreFile(file, kMaxSmallStoreFileSize));
        for (std::string* path : {&game.exe, &game.prefix, &game.workingDir}) {
            *path = fromLutrisHome(*path);
        }
        if (game.exe.empty()) {
            return;
        }
        fs::path exe = fsPath(game.exe);
        if (exe.is_relative()) {
            const std::string base = !game.prefix.empty() ? game.prefix : game.workingDir;
            if (base.empty()) {
                return;
            }
            exe = fsPath(base) / exe;
        }
        const std::string name = LowerAscii(utf8(exe.filename()));
        if (!name.starts_with("fallout2") || !name.ends_with(".exe")) {
            return;
        }
        addGameFolder("Lutris", resolvedCase(utf8(exe.parent_path())), game.prefix);
    }

    void programFolder()
    {
        if (m_search.programFolder.empty()) {
            return;
        }
        fs::path p = fsPath(m_search.programFolder).lexically_normal();
        if (!p.has_filename()) {
            p = p.parent_path();
        }
        for (;; p = p.parent_path()) {
            if (IsGameFolder(utf8(p))) {
                add("program folder", utf8(p), {});
                return;
            }
            if (p == p.parent_path()) {
                return;
            }
        }
    }

    const GameSearch& m_search;
    const bool m_firstOnly;
    std::vector<FoundGame> m_found;
    std::set<std::string> m_seen;
    std::set<std::string> m_steamHomes;
    bool m_commandLineFound = false;
};

Failure commandLineFailure(const GameSearch& search, bool found)
{
    return search.commandLinePath.empty() || found ? Failure{}
                                                   : Failure{Failure::Kind::NoGameFolder, search.commandLinePath};
}

} // namespace

std::vector<FoundGame> FindGames(const GameSearch& search)
{
    return Finder(search, false).run();
}

Failure CommandLineFailure(const GameSearch& search)
{
    if (search.commandLinePath.empty()) {
        return {};
    }
    GameSearch commandLine;
    commandLine.commandLinePath = search.commandLinePath;
    commandLine.separator = search.separator;
    return commandLineFailure(search, !FindGames(commandLine).empty()); // the command line its only source
}

FoundGame LocateGame(const GameSearch& search)
{
    Finder finder(search, true);
    std::vector<FoundGame> games = finder.run();
    const Failure failure = commandLineFailure(search, finder.commandLineFound());
    if (!games.empty()) {
        games.front().failure = failure;
        return std::move(games.front());
    }
    std::string installPath;
    if (search.registry) {
        const std::optional<std::string> path =
            search.registry->text(RegistryHive::LocalMachine,
                                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", "Path");
        installPath = path && !path->empty() ? search.registry->localPath(*path) : std::string();
    }
    FoundGame game = InstalledGame(installPath, search.separator);
    game.failure = failure;
    return game;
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
    for (const std::string& name : folderNames(folder)) {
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
    readGameConfig(game, winePrefix, separator);
    return game.saveFolder;
}

FoundGame GameInFolder(const std::string& folder, char separator)
{
    FoundGame game;
    game.gameFolder = folder;
    readGameConfig(game, prefixAround(folder), separator);
    return game;
}

namespace {

void readGameConfig(FoundGame& game, const std::string& winePrefix, char separator)
{
    const std::string& gameFolder = game.gameFolder;
    const auto inGame = [&](const std::string& relative) {
        return resolvedCase(gameFolder + separator + withSeparators(relative, separator));
    };
    const auto place = [&](const std::string& path) -> std::optional<std::string> {
        return isWindowsAbsolute(path) ? absolutePath(path, winePrefix) : inGame(path);
    };

    // sfall can have the game read another configuration file than fallout2.cfg.
    std::string config = childIgnoringCase(gameFolder, "fallout2.cfg");
    const std::optional<std::string> named =
        ReadIniValue(readStoreFile(childIgnoringCase(gameFolder, "ddraw.ini")), "Misc", "ConfigFile");
    if (named && !named->empty()) {
        config = place(*named).value_or(std::string());
    }

    const std::string configText = readStoreFile(config);
    game.language = ReadIniValue(configText, "system", "language").value_or(std::string());
    std::string patches = ReadIniValue(configText, "system", "master_patches").value_or(std::string());
    while (patches.size() > 1 && (patches.back() == '\\' || patches.back() == '/')) {
        patches.pop_back();
    }
    const std::optional<std::string> placed = patches.empty() ? std::nullopt : place(patches);
    // The data folder when none is named or it cannot be mapped, as the game does without a configuration.
    const std::string data = placed.value_or(gameFolder + separator + "data");
    game.saveFolder = resolvedCase(data + separator + "savegame");
    game.patchFolder = resolvedCase(data);
    const std::string master = ReadIniValue(configText, "system", "master_dat").value_or(std::string());
    game.masterDat = place(master.empty() ? std::string("master.dat") : master).value_or(std::string());
}

} // namespace

std::vector<std::string> ExtraSlotTexts(const FoundGame& game)
{
    std::set<long long> numbers;
    collectExtraSlots(game.saveFolder, numbers);
    collectExtraSlots(game.virtualStoreFolder, numbers);
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (const long long number : numbers) {
        texts.push_back(std::to_string(number));
    }
    return texts;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fsPath(path), error);
}

} // namespace vrok
