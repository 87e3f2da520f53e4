// The lookup's sources beyond the command line: the registry's keys and the stores' files (Steam, Heroic, Lutris).

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "discovery/Finder.h"
#include "discovery/Paths.h"
#include "formats/StoreFiles.h"
#include "text/Ascii.h"

namespace vrok {

namespace {

namespace fs = std::filesystem;

// An app manifest and a Lutris game file are some hundreds of bytes; 64 KiB at most of each is read.
constexpr std::uintmax_t kMaxSmallStoreFileSize = std::uintmax_t{64} * 1024;
// Steam offers a handful of libraries; the first 64 listed are looked at.
constexpr std::size_t kMaxSteamLibraries = 64;
// Lutris keeps one file per game; the first 500 of each folder, in name order, are looked at.
constexpr std::size_t kMaxLutrisGames = 500;

// GOG's id of the game. It names one of the GOG registry keys and is the entry HeroicInstallPath
// looks for in Heroic's list.
constexpr const char* kGogAppId = "1440151285";
// Steam's id of the game. It names the uninstall key, the appmanifest_<id>.acf file and the
// compatdata folder that holds Proton's prefix.
constexpr const char* kSteamAppId = "38410";

} // namespace

// Reads the game folders that Windows or Wine registry keys point to. Each folder found is tied to
// the registry's Wine prefix through add or addGameFolder. Registry values that could not be read
// are reported under "registry" only after every key has been tried.
void Finder::registrySources(GameRegistry& registry)
{
    // Under Wine every source name starts with "Wine ", so messages tell a Wine prefix's keys from
    // native ones.
    const std::string wine = registry.winePrefix().empty() ? "" : "Wine ";
    const std::string prefix = registry.winePrefix();
    // A missing or empty value gives an empty path without asking the registry to convert it.
    const auto local = [&registry](const std::optional<std::string>& path) {
        return path && !path->empty() ? registry.localPath(*path) : std::string();
    };

    // A value that is not text passes its source over.
    const auto value = [this, &registry](const std::string& how, RegistryHive hive, const std::string& key,
                                         const std::string& name) {
        // When the value is not text, the failure is reported under the source's name. Whatever
        // text came back still goes on to local, which turns none into an empty path.
        Failure failure;
        std::optional<std::string> text = registry.text(hive, key, name, failure);
        if (failure) {
            passOver(how, std::move(failure));
        }
        return text;
    };

    // Taken whenever the folder it names exists, as the CD installer wrote it.
    const std::string appPaths =
        local(value(wine + "App Paths", RegistryHive::LocalMachine,
                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", "Path"));
    // App Paths is checked here rather than in addGameFolder. An empty value, meaning no key, says
    // nothing, while a value naming a missing folder is passed over as NoSuchFolder.
    if (IsFolder(files(), appPaths)) {
        add(wine + "App Paths", appPaths, prefix);
    } else if (!appPaths.empty()) {
        passOver(wine + "App Paths", {Failure::Kind::NoSuchFolder, appPaths});
    }

    // Three keys where GOG's installers may have written the path. Each one is tried.
    const std::pair<std::string, const char*> gogKeys[] = {
        {std::string("SOFTWARE\\GOG.com\\Games\\") + kGogAppId, "path"},
        {"SOFTWARE\\GOG.com\\GOGFALLOUT2", "Path"},
        {"SOFTWARE\\GOG.com\\GAMES\\2", "Path"},
    };
    for (const auto& gogKey : gogKeys) {
        // Each key gets its own tolerant call, so every key is tried apart from the others.
        tolerant([&] {
            addGameFolder(wine + "GOG",
                          local(value(wine + "GOG", RegistryHive::LocalMachine, gogKey.first, gogKey.second)), prefix);
        });
    }
    tolerant([&] {
        addGameFolder(wine + "Steam",
                      local(value(wine + "Steam", RegistryHive::LocalMachine,
                                  std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App ") +
                                      kSteamAppId,
                                  "InstallLocation")),
                      prefix);
    });
    tolerant([&] {
        // Steam's own folder comes from the current user's key. A value naming no folder is
        // reported here, because steamHome returns silently on a missing folder.
        const std::string steam =
            local(value(wine + "Steam library", RegistryHive::CurrentUser, "Software\\Valve\\Steam", "SteamPath"));
        if (!steam.empty() && !IsFolder(files(), steam)) {
            passOver(wine + "Steam library", {Failure::Kind::NoSuchFolder, steam});
        }
        // Library paths inside libraryfolders.vdf are converted with registry.localPath, just as
        // the registry's own path is.
        steamHome(
            steam, wine + "Steam library", [&registry](const std::string& p) { return registry.localPath(p); }, prefix);
    });
    // Values the registry could not read along the way are reported together, after all the keys
    // above.
    for (Failure& unread : registry.passedOver()) {
        passOver(wine + "registry", std::move(unread));
    }
}

// Steam's own folder is its first library; libraryfolders.vdf lists the others, SD cards too.
void Finder::steamHome(const std::string& home, const std::string& how,
                       const std::function<std::string(const std::string&)>& localPath, const std::string& winePrefix)
{
    // The canonical path is kept across calls, so a Steam home reached from both the registry and
    // the Linux folders is read only once. The insert's second member is false when that home was
    // already seen.
    if (!IsFolder(files(), home) || !m_steamHomes.insert(files().canonicalPath(home)).second) {
        return; // ~/.steam/steam is most often a link to one of the others
    }
    const std::string apps = ChildIgnoringCase(files(), home, "steamapps");
    // libraryfolders.vdf is looked for in steamapps first. When that copy gives no text, config's
    // copy is read instead.
    std::string vdfPath = ChildIgnoringCase(files(), apps, "libraryfolders.vdf");
    std::string vdf = readStoreFile(how, vdfPath, kMaxStoreFileSize);
    if (vdf.empty()) {
        vdfPath = ChildIgnoringCase(files(), ChildIgnoringCase(files(), home, "config"), "libraryfolders.vdf");
        vdf = readStoreFile(how, vdfPath, kMaxStoreFileSize);
    }
    // The home starts the list, so it is searched even when no vdf could be read.
    std::vector<std::string> libraries{home};
    for (const std::string& path : SteamLibraryPaths(vdf)) {
        // The limit is checked before adding, so at most the home plus 64 listed libraries are
        // searched. With 64 distinct paths already added, the size is 65, and the next path listed
        // triggers the message and ends the loop.
        if (libraries.size() > kMaxSteamLibraries) {
            passOver(how, {Failure::Kind::TooManySteamLibraries, vdfPath, {std::to_string(kMaxSteamLibraries)}});
            break;
        }
        // The file lists Steam's own folder too; each library is looked at once.
        if (std::string library = localPath(path);
            std::find(libraries.begin(), libraries.end(), library) == libraries.end()) {
            libraries.push_back(std::move(library));
        }
    }
    // Each library runs in its own tolerant call, so a failure in one library does not keep the
    // others from being looked at.
    for (const std::string& library : libraries) {
        tolerant([&] { steamLibrary(library, how, winePrefix); });
    }
}

// Adds the game folder of one Steam library, but only when that library holds the game's app
// manifest. The case of each path part is looked up on disk.
void Finder::steamLibrary(const std::string& library, const std::string& how, const std::string& winePrefix)
{
    if (!IsFolder(files(), library)) {
        passOver(how, {Failure::Kind::NoSuchFolder, library});
        return;
    }
    const std::string apps = ChildIgnoringCase(files(), library, "steamapps");
    const std::string manifest = ChildIgnoringCase(files(), apps, std::string("appmanifest_") + kSteamAppId + ".acf");
    if (!IsFile(manifest, files())) {
        passOver(how, {Failure::Kind::NoSteamGame, library});
        return;
    }
    // An installdir holding a slash, a backslash or ".." could name a folder outside common. Such
    // a value, or an empty one from an unreadable manifest, gives way to "Fallout 2".
    std::string installDir = AppManifestInstallDir(readStoreFile(how, manifest, kMaxSmallStoreFileSize));
    if (installDir.empty() || installDir.find_first_of("/\\") != std::string::npos || installDir == "..") {
        installDir = "Fallout 2";
    }
    const std::string folder = ChildIgnoringCase(files(), ChildIgnoringCase(files(), apps, "common"), installDir);
    // Proton keeps the game's Windows side in the library's compatdata.
    std::string prefix = winePrefix;
    // A prefix that is already known, from the Wine registry, is kept as it is. Otherwise Proton's
    // pfx is used when it exists, and left empty when it does not.
    if (prefix.empty()) {
        const std::string pfx = JoinPath(JoinPath(JoinPath(apps, "compatdata"), kSteamAppId), "pfx");
        prefix = IsFolder(files(), pfx) ? pfx : std::string();
    }
    addGameFolder(how, folder, prefix);
}

// Looks in three Steam homes on Linux: the classic link, the XDG data folder and the Flatpak one.
// Their paths need no conversion, and no Wine prefix is given, so steamLibrary falls back to
// Proton's.
void Finder::linuxSteam()
{
    const std::string& home = m_search.home;
    const std::string homes[] = {
        JoinPath(JoinPath(home, ".steam"), "steam"),
        JoinPath(JoinPath(JoinPath(home, ".local"), "share"), "Steam"),
        JoinPath(home, ".var/app/com.valvesoftware.Steam/.local/share/Steam"),
    };
    for (const std::string& steam : homes) {
        tolerant([&] { steamHome(steam, "Steam library", [](const std::string& p) { return p; }, {}); });
    }
}

// Heroic's GOG list is read from its native and its Flatpak config folders.
void Finder::heroic()
{
    const std::string& home = m_search.home;
    const std::string files[] = {
        JoinPath(home, ".config/heroic/gog_store/installed.json"),
        JoinPath(home, ".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json"),
    };
    for (const std::string& file : files) {
        tolerant([&] {
            const std::string json = readStoreFile("Heroic", file, kMaxStoreFileSize);
            const std::string path = HeroicInstallPath(json, kGogAppId);
            // Only an absolute path is taken. A file that has text but no such path is reported as
            // NoGameListed, while a missing, empty file says nothing.
            if (!path.empty() && path.front() == '/') {
                addGameFolder("Heroic", path, {});
            } else if (!json.empty()) {
                passOver("Heroic", {Failure::Kind::NoGameListed, file});
            }
        });
    }
}

// Reads Lutris's game files from both of its folders. Only names ending in .yml, in any case,
// count.
void Finder::lutris()
{
    const std::string& home = m_search.home;
    for (const std::string& folder :
         {JoinPath(home, ".config/lutris/games"), JoinPath(home, ".local/share/lutris/games")}) {
        std::vector<std::string> names;
        for (std::string& name : FolderNames(files(), folder)) {
            if (LowerAscii(name).ends_with(".yml")) {
                names.push_back(std::move(name));
            }
        }
        // Sorting fixes which files are kept when the limit applies. With 600 files, the message
        // is shown and the first 500 by name are read.
        std::sort(names.begin(), names.end());
        if (names.size() > kMaxLutrisGames) {
            passOver("Lutris", {Failure::Kind::TooManyLutrisGames, folder, {std::to_string(kMaxLutrisGames)}});
            names.resize(kMaxLutrisGames);
        }
        for (const std::string& name : names) {
            tolerant([&] { lutrisGame(JoinPath(folder, name)); });
        }
    }
}

// Lutris writes `~` for the home folder at the start of its paths, as a shell would.
std::string Finder::fromLutrisHome(const std::string& path) const
{
    // With no known home, or a path such as "~user/x", the path is left as it is.
    if (m_search.home.empty() || !(path == "~" || path.starts_with("~/"))) {
        return path;
    }
    // Worked example: home "/home/a" and "~/games/fo2" give JoinPath("/home/a", "games/fo2").
    return path == "~" ? m_search.home : JoinPath(m_search.home, std::string_view(path).substr(2));
}

void Finder::lutrisGame(const std::string& file)
{
    LutrisGame game = ReadLutrisGame(readStoreFile("Lutris", file, kMaxSmallStoreFileSize));
    // All three paths are expanded before the tests below, so the relative-path test and the
    // prefix passed on both see real paths.
    for (std::string* path : {&game.exe, &game.prefix, &game.workingDir}) {
        *path = fromLutrisHome(*path);
    }
    if (game.exe.empty()) {
        return;
    }
    fs::path exe = FsPath(game.exe);
    // A relative exe is resolved against the Wine prefix, or else the working folder. With
    // neither, the game is skipped.
    if (exe.is_relative()) {
        const std::string base = !game.prefix.empty() ? game.prefix : game.workingDir;
        if (base.empty()) {
            return;
        }
        exe = FsPath(base) / exe;
    }
    // The name is lowered before the test, so "Fallout2HR.exe" passes as "fallout2hr.exe" while
    // "fallout.exe" does not.
    const std::string name = LowerAscii(Utf8Path(exe.filename()));
    if (!name.starts_with("fallout2") || !name.ends_with(".exe")) {
        return;
    }
    // The exe's folder, spelled with the case it has on disk, becomes the game folder, and the
    // Lutris prefix goes along with it.
    addGameFolder("Lutris", ResolvedCase(files(), Utf8Path(exe.parent_path())), game.prefix);
}

} // namespace vrok
