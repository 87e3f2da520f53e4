/*
 * Writes a benchmark game folder. After checking that the shared item facts and patch data exist,
 * it makes item archive files from the facts and the patch's items.lst. It adds generated scenery
 * protos, then pads with small filler files until the archive holds 25,000 entries, and writes
 * them as master.dat. When asked, it also copies the patch data in as the folder's data directory.
 */
#include "GameBenchData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "testkit/GameFiles.h"

namespace vrok::bench {

namespace fs = std::filesystem;
using namespace test;

bool WriteBenchGame(const std::string& folder, const std::string& shared, bool withPatch)
{
    const fs::path facts = fs::path(shared) / "items/fallout2-items.tsv";
    const fs::path patch = fs::path(shared) / "gamedata/unofficial-patch/data";
    if (!fs::exists(facts) || !fs::exists(patch)) {
        std::fprintf(stderr, "no item facts or Unofficial Patch data in %s\n", shared.c_str());
        return false;
    }
    const std::vector<UnmoddedItem> items = ReadUnmoddedItems(facts);
    std::vector<std::string> names = ListLines(patch / "proto/items/items.lst");
    // Names are cut to at most the number of items, and a shorter name list is left as it is.
    names.resize(std::min(names.size(), items.size()));
    std::vector<ArchiveFile> files = UnmoddedItemFiles(items, names);
    // The scenery protos of a game of that size, most of them generic, and their scenery.lst.
    std::vector<std::int32_t> scenery(kBenchSceneryCount);
    for (std::size_t k = 0; k < scenery.size(); ++k)
        scenery[k] = k % 4 == 0 ? static_cast<std::int32_t>(k % 5) : 5;
    const std::vector<ArchiveFile> sceneryFiles = SceneryFiles(scenery);
    files.insert(files.end(), sceneryFiles.begin(), sceneryFiles.end());
    // The rest of the archive: small compressed files, their names as long as the game's.
    const char* kinds[] = {"art\\critters\\hmjmpsaa.frm", "maps\\arcaves.map", "scripts\\acklint.int",
                           "sound\\sfx\\wae1xxx1.acm", "art\\tiles\\grid001.frm"};
    // Filler is added only while the total is under 25,000.
    for (int i = 0; files.size() < 25000; ++i) {
        const std::string_view kind = kinds[i % 5];
        const std::size_t dot = kind.rfind('.');
        // The index goes before the extension, so i = 1 turns maps\arcaves.map into
        // maps\arcaves1.map.
        const std::string name = std::string(kind.substr(0, dot)) + std::to_string(i) + std::string(kind.substr(dot));
        // Each filler file is 64 to 263 bytes of one letter, repeated.
        files.push_back({name, std::string(64 + i % 200, static_cast<char>('a' + i % 26))});
    }
    fs::create_directories(folder);
    WriteFileBytes(fs::path(folder) / "master.dat", Dat2Bytes(files));
    if (withPatch) {
        // The old data folder is removed so the recursive copy lands in an empty target and leaves
        // no stale files.
        fs::remove_all(fs::path(folder) / "data");
        fs::copy(patch, fs::path(folder) / "data", fs::copy_options::recursive);
    }
    return true;
}

} // namespace vrok::bench
