#include "EditorFixture.h"

#include "testkit/GameFiles.h"

#include <filesystem>

namespace vrok::test {
namespace {

namespace fs = std::filesystem;

std::int32_t big32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                                     (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]});
}

// A real save in a game of real protos: the Unofficial Patch's data folder over a master.dat of the unmodded
// game's items written from the item facts.
class AddFromGameData : public EditorTest {
protected:
    void SetUp() override
    {
        const fs::path patch = sharedDir() / "gamedata" / "unofficial-patch";
        if (!hasSharedData() || !fs::exists(patch))
            GTEST_SKIP() << "no real game data in " << sharedDir();
        WriteModOverUnmoddedGame(m_game, patch, ReadUnmoddedItems(itemsTsv()));

        m_original = readFile(sharedDir() / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT");
        files.addFile(slotPath("01"), m_original);
        start(nullptr, gameDataIn(m_game));
        ASSERT_TRUE(editor->catalog().hasProtos());
        load("01");
        ASSERT_TRUE(view.messages.empty()) << view.messages.front();
        ASSERT_FALSE(view.inventory.empty());
    }

    TempDir m_folder;
    const fs::path m_game = m_folder.path();
    std::vector<std::uint8_t> m_original;
};

// A bag (a container never stacks): a new last row, selected and followed; saved as the game makes a new item.
TEST_F(AddFromGameData, ANewEntryIsTheGamesNewItem)
{
    EXPECT_EQ(editor->AddRefusal(), "");
    std::int32_t bag = 1;
    while (editor->catalog().item(bag).Category != ItemCategory::CONTAINER)
        ++bag;
    const std::size_t rows = view.inventory.size();
    const SaveGame& save = editor->saveGame();
    const int end = save.bytes().inventoryEnd();
    const int player = save.bytes().player();

    editor->AddItem(bag, "2");
    EXPECT_TRUE(view.messages.empty());
    ASSERT_EQ(view.inventory.size(), rows + 1);
    EXPECT_EQ(view.inventorySelection, static_cast<int>(rows));
    EXPECT_EQ(view.count, "2");
    EXPECT_TRUE(editor->Modified());
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());

    const std::vector<std::uint8_t> written = files.bytes(slotPath("01"));
    ASSERT_EQ(written.size(), m_original.size() + 92);
    const auto at = static_cast<std::size_t>(static_cast<int>(kWindowOffset) + end);
    const auto p = static_cast<std::size_t>(static_cast<int>(kWindowOffset) + player);
    EXPECT_TRUE(
        std::equal(m_original.begin(), m_original.begin() + static_cast<std::ptrdiff_t>(p + 72), written.begin()));
    EXPECT_EQ(big32(written, p + 72), big32(m_original, p + 72) + 1);
    EXPECT_TRUE(std::equal(m_original.begin() + static_cast<std::ptrdiff_t>(at), m_original.end(),
                           written.begin() + static_cast<std::ptrdiff_t>(at + 92)));
    const ItemProto& proto = *editor->catalog().proto(bag);
    EXPECT_EQ(big32(written, at), 2);                              // count
    EXPECT_EQ(big32(written, at + 8), -1);                         // tile
    EXPECT_EQ(big32(written, at + 36), proto.fid);                 // the proto's picture
    EXPECT_EQ(big32(written, at + 44), big32(m_original, p + 40)); // the player's elevation
    EXPECT_EQ(big32(written, at + 48), bag);                       // pid
    EXPECT_EQ(big32(written, at + 52), -1);                        // cid
    EXPECT_EQ(big32(written, at + 68), -1);                        // no script
    EXPECT_EQ(big32(written, at + 72), -1);
    for (const std::size_t zero : {12u, 16u, 20u, 24u, 28u, 32u, 64u, 76u, 80u, 84u, 88u})
        EXPECT_EQ(big32(written, at + zero), 0) << zero;
}

// An item the player carries as the game would stack it: only the count grows.
TEST_F(AddFromGameData, AStackingItemGrowsItsRowOnly)
{
    const SaveGame& save = editor->saveGame();
    int row = -1;
    for (int r = 0; r < save.bytes().listedCount() && row < 0; ++r) {
        const int e = save.bytes().EntryTable(r);
        const ItemCategory category = editor->catalog().item(save.bytes().entryItem(e)).Category;
        const bool plain = (save.bytes().read32(e + 40) & 0x07002000) == 0 && save.bytes().read32(e + 68) == -1 &&
                           save.bytes().read32(e + 76) == 0 && save.bytes().read32(e + 88) == 0;
        if (plain && (category == ItemCategory::DRUG || category == ItemCategory::AMMO))
            row = r;
    }
    ASSERT_GE(row, 0) << "no drug or ammo to stack onto";
    const int entry = save.bytes().EntryTable(row);
    const std::int32_t item = save.bytes().entryItem(entry);
    const std::int32_t count = save.bytes().entryCount(entry);
    const std::size_t rows = view.inventory.size();
    editor->AddItem(item, "3");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.inventory.size(), rows);
    EXPECT_EQ(view.inventorySelection, row);
    const bool ammo = editor->catalog().item(item).Category == ItemCategory::AMMO;
    // Ammo: the added top box of a full box joins the stack's top box; more than a box of rounds makes three boxes.
    EXPECT_GE(save.bytes().entryCount(entry), count + (ammo ? 2 : 3));
    EXPECT_LE(save.bytes().entryCount(entry), count + 3);
    editor->Button2Click();
    EXPECT_EQ(files.bytes(slotPath("01")).size(), m_original.size());
}

} // namespace
} // namespace vrok::test
