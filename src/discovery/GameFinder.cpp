/*
 * Runs the game lookup. Finder::run asks each source in a fixed order: the command line, then the
 * sources read through the registry, then Steam, Heroic and Lutris under the home folder, then the
 * program's folder and its parents. Each source runs through tolerant, so a fault in one only
 * skips that source. Every candidate goes through add, which keeps each canonical folder once in
 * m_seen, reads its configuration and derives its VirtualStore folder. Rejected candidates go to
 * passOver with a reason. FindGames, LocateGame and CommandLineFailure each wrap a Finder;
 * LocateGame falls back to the App Paths value when nothing is found.
 */
#include "discovery/GameFinder.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "discovery/Finder.h"
#include "discovery/Paths.h"
#include "text/Ascii.h"

namespace vrok {

namespace fs = std::filesystem;

std::vector<FoundGame> Finder::run()
{
    tolerant([this] { commandLine(); });
    m_commandLineFound = !m_found.empty(); // the first source: what is found by now is its
    // With m_firstOnly (LocateGame), the registry is skipped once the command line has found a
    // game; the home sources and the program folder still run either way.
    if (m_search.registry && (!m_firstOnly || m_found.empty())) {
        registrySources(*m_search.registry);
    }
    // An empty home leaves nowhere to look for Steam, Heroic or Lutris files; the Windows
    // NativeGameSearch never sets it.
    if (!m_search.home.empty()) {
        tolerant([this] { linuxSteam(); });
        tolerant([this] { heroic(); });
        tolerant([this] { lutris(); });
    }
    tolerant([this] { programFolder(); });
    // m_found is moved out, so the Finder holds no games afterwards, while m_seen keeps every key.
    return std::move(m_found);
}

void Finder::add(const std::string& how, const std::string& folder, const std::string& winePrefix)
{
    std::string name = files().canonicalPath(folder);
    // Trailing separators are stripped, so "/g/F2/" and "/g/F2" share one key; the size check
    // keeps a lone root "/".
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) {
        name.pop_back();
    }
#ifdef _WIN32
    name = LowerAscii(name);
#endif
    // A folder an earlier source already added is dropped quietly, not passed over; the first
    // source to name it keeps it.
    if (!m_seen.insert(name).second) {
        return;
    }
    FoundGame game;
    game.how = how;
    game.gameFolder = folder;
    for (Failure& unread :
         ReadGameConfig(game, winePrefix.empty() ? PrefixAround(folder) : winePrefix, m_search.separator, files())) {
        passOver(how, std::move(unread));
    }
    // This runs after ReadGameConfig because the VirtualStore folder is derived from the
    // saveFolder it sets.
    game.virtualStoreFolder =
        VirtualStoreOf(game.saveFolder, m_search.localAppData, m_search.virtualizedFolders, m_search.separator);
    m_found.push_back(std::move(game));
}

void Finder::addGameFolder(const std::string& how, const std::string& folder, const std::string& winePrefix)
{
    if (folder.empty()) {
        return; // the source named none
    }
    if (IsGameFolder(folder, files())) {
        add(how, folder, winePrefix);
    } else {
        // An existing folder without a game gives NotAGameFolder; a missing one gives
        // NoSuchFolder.
        passOver(how,
                 {IsFolder(files(), folder) ? Failure::Kind::NotAGameFolder : Failure::Kind::NoSuchFolder, folder});
    }
}

std::string Finder::readStoreFile(const std::string& how, const std::string& path, std::uintmax_t maxSize)
{
    StoreFile file = ReadStoreFile(files(), path, maxSize);
    // A missing store file is not reported; any other failure is. In both cases the returned bytes
    // are empty.
    if (file.failure && file.failure.kind != Failure::Kind::NoSuchFile) {
        passOver(how, std::move(file.failure));
    }
    return std::move(file.bytes);
}

// The folder itself when it is the game's, else the nearest folder above it that is; failing both, a copy of
// the saves alone (a path through data/SAVEGAME) is taken as the game folder above its data folder; failing
// that too, a save file (a SAVE.DAT) is taken alone.
void Finder::commandLine()
{
    if (m_search.commandLinePath.empty()) {
        return;
    }
    // An unresolvable path ends this source silently; CommandLineFailure still reports that
    // nothing was found from it.
    const std::string absolute = files().absolutePath(m_search.commandLinePath);
    if (absolute.empty()) {
        return;
    }
    fs::path p = FsPath(absolute);
    const fs::path given = p;
    // A path ending in a separator has no filename; taking its parent starts the walk at the named
    // folder itself.
    if (!p.has_filename()) {
        p = p.parent_path();
    }
    // A file, or a path that does not exist, starts the walk at the folder holding it.
    if (!IsFolder(files(), Utf8Path(p))) {
        p = p.parent_path();
    }
    const auto named = [](const fs::path& folder, std::string_view lower) {
        return LowerAscii(Utf8Path(folder.filename())) == lower;
    };
    fs::path savesCopy;
    // The saves copy is only remembered, so a game folder anywhere above still wins. Example:
    // /x/copy/data/SAVEGAME/SLOT01/SAVE.DAT starts at SLOT01; at SAVEGAME the copy is /x/copy,
    // which is taken only if no game folder is found up to the root.
    for (;; p = p.parent_path()) {
        if (IsGameFolder(Utf8Path(p), files())) {
            add("command line", Utf8Path(p), {});
            return;
        }
        // The empty check keeps the lowest match, and has_parent_path ensures a folder exists
        // above data.
        if (savesCopy.empty() && named(p, "savegame") && named(p.parent_path(), "data") &&
            p.parent_path().has_parent_path()) {
            savesCopy = p.parent_path().parent_path();
        }
        // The root is its own parent, which ends the walk.
        if (p == p.parent_path()) {
            break;
        }
    }
    if (!savesCopy.empty()) {
        add("command line", Utf8Path(savesCopy), {});
        return;
    }
    if (LowerAscii(Utf8Path(given.filename())) == "save.dat" && IsFile(Utf8Path(given), files())) {
        addSaveFile(given);
    }
}

void Finder::addSaveFile(const fs::path& file)
{
    // The key is the path as given; no configuration is read, and only the save folder and file
    // are set.
    if (!m_seen.insert(Utf8Path(file)).second) {
        return;
    }
    FoundGame game;
    game.how = "command line";
    game.saveFolder = Utf8Path(file.parent_path());
    game.saveFile = Utf8Path(file);
    m_found.push_back(std::move(game));
}

void Finder::programFolder()
{
    if (m_search.programFolder.empty()) {
        return;
    }
    // Normalizing removes "." and ".." segments, so the upward walk climbs real parents.
    fs::path p = FsPath(m_search.programFolder).lexically_normal();
    if (!p.has_filename()) {
        p = p.parent_path();
    }
    for (;; p = p.parent_path()) {
        if (IsGameFolder(Utf8Path(p), files())) {
            add("program folder", Utf8Path(p), {});
            return;
        }
        if (p == p.parent_path()) {
            return;
        }
    }
}

namespace {

Failure commandLineFailure(const GameSearch& search, bool found)
{
    // There is a failure only when a path was given and nothing was found from it.
    return search.commandLinePath.empty() || found ? Failure{}
                                                   : Failure{Failure::Kind::NoGameFolder, search.commandLinePath};
}

} // namespace

std::vector<FoundGame> FindGames(const GameSearch& search, std::vector<PassedOver>* passedOver)
{
    Finder finder(search, false);
    std::vector<FoundGame> games = finder.run();
    if (passedOver) {
        *passedOver = finder.takePassedOver();
    }
    return games;
}

Failure CommandLineFailure(const GameSearch& search)
{
    if (search.commandLinePath.empty()) {
        return {};
    }
    // Only the command line, separator and file access are copied, so the registry and home
    // sources cannot make an unfound path look found.
    GameSearch commandLine;
    commandLine.commandLinePath = search.commandLinePath;
    commandLine.separator = search.separator;
    commandLine.files = search.files;
    return commandLineFailure(search, !FindGames(commandLine).empty()); // the command line its only source
}

FoundGame LocateGame(const GameSearch& search)
{
    Finder finder(search, true);
    std::vector<FoundGame> games = finder.run();
    // This uses commandLineFound rather than the result, so a game found by another source still
    // carries NoGameFolder for a mistyped path.
    const Failure failure = commandLineFailure(search, finder.commandLineFound());
    if (!games.empty()) {
        games.front().failure = failure;
        return std::move(games.front());
    }
    std::string installPath;
    Failure appPaths;
    if (search.registry) {
        const std::optional<std::string> path = search.registry->text(
            RegistryHive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", "Path",
            appPaths);
        // An absent or empty value leaves the install path empty.
        installPath = path && !path->empty() ? search.registry->localPath(*path) : std::string();
    }
    FoundGame game = InstalledGame(installPath, search.separator);
    // A command-line failure takes precedence over why App Paths could not be read.
    game.failure = failure ? failure : appPaths;
    return game;
}

} // namespace vrok
