#include <gtest/gtest.h>

#include "catalog/ItemCatalog.h"
#include "savegame/SaveGame.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/Fixtures.h"

namespace vrok::test {
namespace {

class RealSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasSharedData())
            GTEST_SKIP() << "no real saves at " << sharedDir();
        catalog = catalogFromTsv(itemsTsv());
        saves = realSaves();
        ASSERT_FALSE(saves.empty());
    }

    ItemCatalog catalog;
    std::vector<RealSave> saves;
};

TEST_F(RealSaves, EveryFallout2SaveListsItsWholeInventory)
{
    for (const RealSave& real : saves) {
        SCOPED_TRACE(real.path.string());
        const std::vector<std::uint8_t> bytes = readFile(real.path);
        FakeFileSystem files;
        files.addFile("save.dat", bytes);
        SaveGame save(files);
        LoadOutcome outcome = save.LoadSaveFile("save.dat", catalog);
        ASSERT_TRUE(outcome.opened);
        EXPECT_FALSE(outcome.name.empty());
        if (real.fallout1) {
            EXPECT_EQ(outcome.message, kCannotLocateInventory);
            EXPECT_TRUE(outcome.rows.empty());
            continue;
        }
        EXPECT_EQ(outcome.message, "");
        const int count = inventoryCountByte(bytes);
        ASSERT_GT(count, 0);
        EXPECT_EQ(static_cast<int>(outcome.rows.size()), count);
        EXPECT_EQ(save.listedCount(), count);
        for (const std::string& row : outcome.rows)
            EXPECT_FALSE(row.empty());

        // Saving without an edit leaves the file as it was.
        EXPECT_EQ(save.WriteSaveWindow(), WriteResult::Written);
        EXPECT_EQ(files.bytes("save.dat"), bytes);
    }
}

TEST_F(RealSaves, EquippedItemsCarryTheirPrefix)
{
    // Across the saves the player holds and wears things; each prefix shows up somewhere.
    int left = 0, right = 0, worn = 0;
    for (const RealSave& real : saves) {
        if (real.fallout1)
            continue;
        FakeFileSystem files;
        files.addFile("save.dat", readFile(real.path));
        SaveGame save(files);
        for (const std::string& row : save.LoadSaveFile("save.dat", catalog).rows) {
            left += row.starts_with("[1]");
            right += row.starts_with("[2]");
            worn += row.starts_with("[w]");
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(worn, 0);
}

} // namespace
} // namespace vrok::test
