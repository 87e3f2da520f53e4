#include "discovery/GameOfSave.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include "text/Ascii.h"
#endif

namespace vrok {

namespace {

namespace fs = std::filesystem;

fs::path onDisk(FileSystem& files, const std::string& utf8)
{
    const std::string real = files.canonicalPath(utf8);
    return fs::path(std::u8string(real.begin(), real.end()));
}

bool sameName(const fs::path& a, const fs::path& b)
{
#ifdef _WIN32
    // Windows folds the case of names; the lookup hands folders in whatever case a source wrote them.
    const auto lower = [](const fs::path& name) {
        const std::u8string text = name.u8string();
        return LowerAscii(std::string(text.begin(), text.end()));
    };
    return lower(a) == lower(b);
#else
    return a == b;
#endif
}

} // namespace

bool FolderHolds(FileSystem& files, const std::string& folder, const std::string& file)
{
    if (folder.empty() || file.empty()) {
        return false;
    }
    const fs::path outer = onDisk(files, folder);
    const fs::path inner = onDisk(files, file);
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end() && !o->empty(); ++o, ++i) {
        if (i == inner.end() || !sameName(*o, *i)) {
            return false;
        }
    }
    return i != inner.end();
}

FoundGame GameOfSave(const std::string& file, GameSearch search)
{
    search.commandLinePath = file;
    const std::vector<FoundGame> games = FindGames(search);
    const auto holder = std::find_if(games.begin(), games.end(), [&file, &search](const FoundGame& game) {
        return IsGameFolder(game.gameFolder, *search.files) &&
               (FolderHolds(*search.files, game.saveFolder, file) ||
                FolderHolds(*search.files, game.virtualStoreFolder, file));
    });
    if (holder != games.end()) {
        return *holder;
    }
    // The command line is the lookup's first source: what it found upwards from the file leads the list.
    if (!games.empty() && games.front().how == "command line") {
        return games.front();
    }
    return {};
}

} // namespace vrok
