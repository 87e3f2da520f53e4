#include "gamedata/GameData.h"

#include "text/Ascii.h"
#include "text/CaseFolding.h"
#include "text/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace vrok {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

fs::path nativePath(const std::string& utf8)
{
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Name(const fs::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

std::string join(const std::string& folder, std::string_view name)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder + std::string(name);
    }
    return folder + kSeparator + std::string(name);
}

bool isDirectory(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(nativePath(path), error);
}

// A loose file's name as the folders' maps hold it: '/' between its parts, each letter in Wine's upper case.
std::string folderKey(std::string_view name)
{
    return FoldedName(NormalGameName(name));
}

bool isPlainFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(nativePath(path), error);
}

} // namespace

std::string FindCaseBlind(const std::string& folder, std::string_view relative)
{
    std::string path = folder;
    while (!relative.empty()) {
        const std::size_t end = relative.find_first_of("/\\");
        const std::string_view part = relative.substr(0, end);
        relative = end == std::string_view::npos ? std::string_view{} : relative.substr(end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        std::error_code error;
        const std::string exact = join(path, part);
        if (fs::exists(nativePath(exact), error)) {
            path = exact;
            continue;
        }
        std::string found;
        for (fs::directory_iterator it(nativePath(path), error), end; !error && it != end; it.increment(error)) {
            const std::string name = utf8Name(it->path());
            if (SameNameIgnoringCase(name, part)) {
                found = join(path, name);
                break;
            }
        }
        if (found.empty()) {
            return {};
        }
        path = found;
    }
    return path;
}

bool GameData::open(const FoundGame& game, std::string& error)
{
    m_places.clear();
    m_config = GameConfig{game.masterDat, game.patchFolder, game.language.empty() ? "english" : game.language};
    const std::string& gameFolder = game.gameFolder;
    std::string text;
    Failure failure;

    if (!game.patchFolder.empty() && isDirectory(game.patchFolder)) {
        addFolder(game.patchFolder);
    }

    // sfall's mods: a later line of mods_order.txt wins over an earlier one.
    const std::string modsFolder = FindCaseBlind(gameFolder, "mods");
    const std::string order = modsFolder.empty() ? std::string() : FindCaseBlind(modsFolder, "mods_order.txt");
    if (!order.empty() && m_files->readWhole(order, text, failure)) {
        std::vector<std::string> mods;
        for (std::string_view line : SplitLines(text)) {
            line = TrimAscii(line);
            if (line.empty() || line.find_first_of(";#") != std::string_view::npos) {
                continue;
            }
            const std::string mod = FindCaseBlind(modsFolder, line);
            if (!mod.empty()) {
                mods.push_back(mod);
            }
        }
        for (auto mod = mods.rbegin(); mod != mods.rend(); ++mod) {
            if (isDirectory(*mod)) {
                addFolder(*mod);
            } else if (isPlainFile(*mod) && !addArchive(*mod, error)) {
                return false;
            }
        }
    }

    // patchNNN.dat: a higher number wins.
    std::vector<std::pair<std::string, std::string>> patchArchives;
    std::error_code listError;
    for (fs::directory_iterator it(nativePath(gameFolder), listError), end; !listError && it != end;
         it.increment(listError)) {
        const std::string name = utf8Name(it->path());
        const std::string normal = NormalGameName(name);
        if (normal.size() == 12 && normal.starts_with("patch") && normal.ends_with(".dat") &&
            std::all_of(normal.begin() + 5, normal.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
            isPlainFile(join(gameFolder, name))) {
            patchArchives.emplace_back(normal, join(gameFolder, name));
        }
    }
    std::sort(patchArchives.rbegin(), patchArchives.rend());
    for (const auto& patch : patchArchives) {
        if (!addArchive(patch.second, error)) {
            return false;
        }
    }

    // A master archive that is not there (or not a plain file) leaves the game to its other places.
    return !isPlainFile(game.masterDat) || addArchive(game.masterDat, error);
}

bool GameData::addArchive(const std::string& path, std::string& error)
{
    auto archive = std::make_unique<Dat2Archive>();
    std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
    if (bytes == nullptr) {
        error = "cannot open the archive " + path;
        return false;
    }
    std::string problem;
    if (!archive->open(std::move(bytes), problem)) {
        error = "the archive " + path + " is broken: " + problem;
        return false;
    }
    Place place;
    place.path = path;
    place.archive = std::move(archive);
    m_places.push_back(std::move(place));
    return true;
}

void GameData::addFolder(const std::string& path)
{
    Place place;
    place.path = path;
    m_places.push_back(std::move(place));
}

// A folder's files are listed once per folder: a name is then found in any case without a look at the disk.
std::string GameData::findInFolder(Place& place, std::string_view name)
{
    const std::string normal = folderKey(name);
    std::string folder;
    std::size_t from = 0;
    while (true) {
        if (!place.listedFolders.contains(folder)) {
            place.listedFolders.emplace(folder, true);
            std::string real = place.path;
            if (!folder.empty()) {
                const auto found = place.folderFiles.find(folder);
                real = found == place.folderFiles.end() ? std::string() : found->second;
            }
            std::error_code error;
            for (fs::directory_iterator it(nativePath(real), error), end; !real.empty() && !error && it != end;
                 it.increment(error)) {
                const std::string fileName = utf8Name(it->path());
                place.folderFiles.emplace((folder.empty() ? "" : folder + "/") + folderKey(fileName),
                                          join(real, fileName));
            }
        }
        const std::size_t slash = normal.find('/', from);
        if (slash == std::string::npos) {
            break;
        }
        folder = normal.substr(0, slash);
        from = slash + 1;
    }
    const auto found = place.folderFiles.find(normal);
    return found == place.folderFiles.end() ? std::string() : found->second;
}

std::string GameData::whereIs(std::string_view name)
{
    for (Place& place : m_places) {
        if (place.archive != nullptr) {
            if (const std::optional<Dat2Archive::Entry> entry = place.archive->find(name)) {
                return place.path + " (" + ShownName(entry->name) + ")";
            }
        } else if (std::string path = findInFolder(place, name); isPlainFile(path)) {
            return path;
        }
    }
    return {};
}

bool GameData::read(std::string_view name, std::string& contents, std::string& error)
{
    error.clear();
    for (Place& place : m_places) {
        if (place.archive != nullptr) {
            if (const std::optional<Dat2Archive::Entry> entry = place.archive->find(name)) {
                std::string problem;
                if (!place.archive->read(*entry, contents, problem)) {
                    error = "the archive " + place.path + " is broken: " + problem;
                    return false;
                }
                return true;
            }
            continue;
        }
        // Plain files only: a folder or a pipe of that name is no file of the game's.
        const std::string path = findInFolder(place, name);
        if (!isPlainFile(path)) {
            continue;
        }
        std::error_code sizeError;
        if (fs::file_size(nativePath(path), sizeError) > kLargestGameFile && !sizeError) {
            error = path + " is larger than any file the editor reads (" + std::to_string(kLargestGameFile >> 20) +
                    " MB at most)";
            return false;
        }
        if (Failure failure; !m_files->readWhole(path, contents, failure)) {
            error = "cannot read " + path;
            return false;
        }
        return true;
    }
    return false;
}

} // namespace vrok
