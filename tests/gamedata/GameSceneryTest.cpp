#include "gamedata/GameScenery.h"

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrok {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr std::int32_t kScenery = 0x02000000;

// master.dat with scenery 1..6 of each type (its list in upper case) and 7..11 that the walk cannot size; the
// patch folder's proto of scenery 7 (named in another case on disk) wins over the archive's.
TEST(SceneryTypes, EachProtosTypeFromTheGamesDataInItsLoadOrder)
{
    const TempDir game;
    std::vector<ArchiveFile> files = SceneryFiles({0, 1, 2, 3, 4, 5, 5, 6}, true);
    files.back().bytes =
        "00000001.PRO\r\n00000002.PRO\r\n00000003.PRO\r\n00000004.PRO\r\n00000005.PRO\r\n"
        "00000006.PRO\r\n00000007.PRO ; a comment\r\n00000008.PRO\r\n00000009.pro\r\n\r\nshort.pro\r\n";
    files.push_back({"proto\\scenery\\short.pro", std::string(0x23, '\0')});
    WriteFileBytes(game / "master.dat", Dat2Bytes(files));
    WriteFileBytes(game / "data/PROTO/Scenery/00000007.Pro", SceneryProtoBytes(7, 0));

    const auto types = ReadSceneryTypes(GameInFolder(game.path().string()));
    ASSERT_TRUE(types);
    const struct {
        std::int32_t pid;
        std::optional<std::int32_t> type;
    } cases[] = {
        {kScenery | 1, 0},
        {kScenery | 2, 1},
        {kScenery | 3, 2},
        {kScenery | 4, 3},
        {kScenery | 5, 4},
        {kScenery | 6, 5},
        {kScenery | 7, 0},             // the patch folder's
        {kScenery | 8, std::nullopt},  // a type the game has not
        {kScenery | 9, std::nullopt},  // its proto is nowhere
        {kScenery | 10, std::nullopt}, // an empty line
        {kScenery | 11, std::nullopt}, // a proto too short to hold its type
        {kScenery | 12, std::nullopt}, // past the list
        {kScenery, std::nullopt},      // scenery numbers start at 1
        {1, std::nullopt},             // an item's pid
        {0x05000001, std::nullopt},    // a misc object's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        EXPECT_EQ(types(c.pid), c.type);
    }
}

TEST(SceneryTypes, NoneWithoutTheGamesSceneryList)
{
    const TempDir game;
    WriteThreeItemGame(game.path(), "english", {"Armor", "Pistol", "Ammo"});
    EXPECT_FALSE(ReadSceneryTypes(GameInFolder(game.path().string())));
    EXPECT_FALSE(ReadSceneryTypes(FoundGame{}));
    // A broken archive: nothing of the game is read.
    WriteFileBytes(game / "master.dat", "not an archive");
    WriteLooseFiles(game / "data", SceneryFiles({5}));
    EXPECT_FALSE(ReadSceneryTypes(GameInFolder(game.path().string())));
}

} // namespace
} // namespace vrok
