#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/ItemCatalog.h"
#include "savegame/InventoryEdits.h"
#include "savegame/SaveGame.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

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
            EXPECT_EQ(outcome.failure, Failure(Failure::Kind::NoInventory));
            EXPECT_TRUE(outcome.rows.empty());
            continue;
        }
        // The walk from the player's record meets the item it has no length for; the window's search would pass
        // over it and list what lies after the inventory.
        if (real.modItem) {
            EXPECT_EQ(outcome.failure, Failure(Failure::Kind::InventoryCorrupted));
            EXPECT_TRUE(outcome.rows.empty());
            continue;
        }
        EXPECT_EQ(outcome.failure, Failure{});
        const int count = inventoryCountByte(bytes);
        ASSERT_GT(count, 0);
        EXPECT_EQ(static_cast<int>(outcome.rows.size()), count);
        EXPECT_EQ(save.bytes().listedCount(), count);
        for (const std::string& row : outcome.rows)
            EXPECT_FALSE(row.empty());

        // Saving without an edit leaves the file as it was.
        EXPECT_EQ(save.WriteSaveWindow(), Failure());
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

// The game's item facts as protos: the type, a weapon's magazine and ammo; nothing else the facts know.
ItemCatalog catalogWithFactProtos()
{
    ItemCatalog catalog = catalogFromTsv(itemsTsv());
    std::vector<ItemProto> protos(static_cast<std::size_t>(catalog.ItemCount()));
    for (int k = 1; k <= catalog.ItemCount(); ++k) {
        ItemProto& proto = protos[static_cast<std::size_t>(k - 1)];
        proto.fid = 0x00000100 + k;
        proto.type = static_cast<std::int32_t>(catalog.item(k).Category);
        proto.magazine = catalog.item(k).Number1;
        proto.ammoPid = catalog.item(k).Number2;
        proto.boxSize = 20;
    }
    catalog.setProtos(std::move(protos));
    return catalog;
}

struct Listing {
    Failure failure;
    std::vector<std::string> rows;
    std::vector<int> table;
    int player = 0;
};

Listing listed(SaveBytes& bytes, const LocateResult& located, const ItemCatalog& catalog)
{
    Listing listing;
    listing.failure = bytes.ListInventory(located, catalog, listing.rows);
    for (int r = 0; r < bytes.listedCount(); ++r)
        listing.table.push_back(bytes.EntryTable(r));
    listing.player = located.player;
    return listing;
}

bool operator==(const Listing& a, const Listing& b)
{
    return a.failure == b.failure && a.rows == b.rows && a.table == b.table && a.player == b.player;
}

// The player's record found from the save's structure is the one the window's search finds, row for row.
TEST_F(RealSaves, StructureAndWindowSearchAgree)
{
    for (const RealSave& real : saves) {
        SCOPED_TRACE(real.path.string());
        SaveBytes bytes;
        bytes.assignFile(readFile(real.path));
        const LocateResult byStructure = bytes.LocateInventory(catalog);
        if (real.fallout1) {
            EXPECT_FALSE(bytes.LocatePlayerByStructure());
            EXPECT_FALSE(byStructure.structural);
            EXPECT_EQ(byStructure.status, LocateStatus::NotFound);
            continue;
        }
        ASSERT_TRUE(byStructure.structural);
        EXPECT_EQ(byStructure.player + kWindowOffset, FindRealPlayer(bytes.bytes()).offset);
        const LocateResult byWindow = bytes.LocateInventoryInWindow(catalog);
        EXPECT_FALSE(byWindow.structural);
        const Listing structure = listed(bytes, byStructure, catalog);
        const Listing window = listed(bytes, byWindow, catalog);
        if (real.modItem) {
            // The search passes over the first entry it has no item for and lists past the inventory's end.
            EXPECT_EQ(structure.failure, Failure(Failure::Kind::InventoryCorrupted));
            EXPECT_NE(byWindow.first, byStructure.first);
            continue;
        }
        EXPECT_EQ(structure.failure, Failure{});
        EXPECT_FALSE(structure.rows.empty());
        EXPECT_TRUE(structure == window);
    }
}

// `extra` globals more in both copies, as a mod with more global variables writes them; the player moves on.
std::vector<std::uint8_t> withMoreGlobals(const std::vector<std::uint8_t>& file, std::size_t extra)
{
    const RealPlayer player = FindRealPlayer(file);
    const std::size_t firstEnd = 30055 + 4 * player.globals;
    const std::size_t secondEnd = player.offset;
    std::vector<std::uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(firstEnd));
    out.insert(out.end(), 4 * extra, 0);
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(firstEnd),
               file.begin() + static_cast<std::ptrdiff_t>(secondEnd));
    out.insert(out.end(), 4 * extra, 0);
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(secondEnd), file.end());
    return out;
}

TEST_F(RealSaves, PlayerPastTheWindowIsListed)
{
    for (const RealSave& real : saves) {
        if (real.fallout1 || real.modItem)
            continue;
        SCOPED_TRACE(real.path.string());
        const std::vector<std::uint8_t> original = readFile(real.path);
        const std::vector<std::uint8_t> moved = withMoreGlobals(original, 3000);
        const std::size_t movedPlayer = FindRealPlayer(original).offset + 2 * 4 * 3000;
        ASSERT_GT(movedPlayer, kWindowOffset + kWindowCapacity);
        ASSERT_EQ(moved[movedPlayer + 2], 0x46);
        FakeFileSystem files;
        files.addFile("a.dat", original);
        files.addFile("b.dat", moved);
        SaveGame before(files);
        SaveGame after(files);
        const LoadOutcome expected = before.LoadSaveFile("a.dat", catalog);
        const LoadOutcome outcome = after.LoadSaveFile("b.dat", catalog);
        EXPECT_EQ(outcome.failure, Failure{});
        EXPECT_EQ(outcome.rows, expected.rows);

        // A change there is written where it lies, and nothing else.
        ASSERT_TRUE(after.bytes().write32(after.bytes().EntryTable(0),
                                          after.bytes().entryCount(after.bytes().EntryTable(0)) + 1));
        EXPECT_EQ(after.WriteSaveWindow(), Failure());
        const std::size_t count = kWindowOffset + static_cast<std::size_t>(after.bytes().EntryTable(0));
        EXPECT_EQ(changedOffsets(moved, files.bytes("b.dat")), (std::set<std::size_t>{count + 3}));
    }
}

// 96 entries, as many as the inventory holds: they run past the window's 10,000 bytes and all list.
TEST_F(RealSaves, InventoryPastTheWindowIsListed)
{
    const auto real =
        std::find_if(saves.begin(), saves.end(), [](const RealSave& r) { return !r.fallout1 && !r.modItem; });
    ASSERT_NE(real, saves.end());
    std::vector<std::uint8_t> file = readFile(real->path);
    FakeFileSystem files;
    files.addFile("a.dat", file);
    SaveGame original(files);
    const LoadOutcome before = original.LoadSaveFile("a.dat", catalog);
    ASSERT_EQ(before.failure, Failure{});

    const std::size_t player = FindRealPlayer(file).offset;
    const auto had = static_cast<std::int32_t>(before.rows.size());
    const std::size_t end = kWindowOffset + static_cast<std::size_t>(original.bytes().inventoryEnd());
    std::vector<std::uint8_t> added;
    for (std::int32_t i = had; i < 96; ++i) {
        const std::vector<std::uint8_t> entry = Entry::of(ItemCategory::WEAPON, 8, 1).weapon(12, 29).bytes();
        added.insert(added.end(), entry.begin(), entry.end());
    }
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(end), added.begin(), added.end());
    auto put = [&](std::size_t at, std::int32_t value) {
        const std::vector<std::uint8_t> b = bigEndian(value);
        std::copy(b.begin(), b.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(player + 72, 96);
    put(player + 76, 100);
    ASSERT_GT(end + added.size(), kWindowOffset + kWindowCapacity);
    files.addFile("b.dat", file);
    SaveGame save(files);
    const LoadOutcome outcome = save.LoadSaveFile("b.dat", catalog);
    EXPECT_EQ(outcome.failure, Failure{});
    ASSERT_EQ(outcome.rows.size(), 96u);
    EXPECT_TRUE(std::equal(before.rows.begin(), before.rows.end(), outcome.rows.begin()));
    EXPECT_EQ(outcome.rows.back(), "10mm Pistol (8)");
}

// What an edit may change of a real save: everything before the player and after the critter data stays, the
// player's record changes only in its fid, length and capacity, the critter data only in the bonus stats.
void expectOnlyTheInventoryChanged(const std::vector<std::uint8_t>& before, int beforeEnd,
                                   const std::vector<std::uint8_t>& after, int afterEnd, int player)
{
    const auto p = static_cast<std::size_t>(static_cast<int>(kWindowOffset) + player);
    const auto c0 = static_cast<std::size_t>(static_cast<int>(kWindowOffset) + beforeEnd + 4);
    const auto c1 = static_cast<std::size_t>(static_cast<int>(kWindowOffset) + afterEnd + 4);
    ASSERT_EQ(before.size() - c0, after.size() - c1);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(p), after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(c0 + 376), before.end(),
                           after.begin() + static_cast<std::ptrdiff_t>(c1 + 376)));
    for (std::size_t i = 0; i < 128; ++i) {
        const bool allowed = (i >= 32 && i < 36) || (i >= 72 && i < 80);
        if (!allowed) {
            EXPECT_EQ(before[p + i], after[p + i]) << "player record byte " << i;
        }
    }
    for (std::size_t i = 0; i < 376; ++i) {
        const bool bonus = i >= 148 && i < 148 + 4 * 35;
        if (!bonus) {
            EXPECT_EQ(before[c0 + i], after[c1 + i]) << "critter data byte " << i;
        }
    }
}

TEST_F(RealSaves, EveryRealSaveTakesAnAddARemoveAndAnExchange)
{
    const ItemCatalog game = catalogWithFactProtos();
    for (const RealSave& real : saves) {
        if (real.fallout1 || real.modItem)
            continue;
        SCOPED_TRACE(real.path.string());
        const std::vector<std::uint8_t> original = readFile(real.path);
        auto fresh = [&](SaveBytes& bytes) {
            bytes.assignFile(original);
            std::vector<std::string> rows;
            const LocateResult located = bytes.LocateInventory(game);
            EXPECT_EQ(bytes.ListInventory(located, game, rows), Failure{});
            return located.player;
        };
        SaveBytes start;
        const int player = fresh(start);
        const int end = start.inventoryEnd();
        const int count = start.listedCount();

        for (const ItemCategory category :
             {ItemCategory::ARMOR, ItemCategory::CONTAINER, ItemCategory::DRUG, ItemCategory::WEAPON,
              ItemCategory::AMMO, ItemCategory::MISC, ItemCategory::KEY}) {
            SCOPED_TRACE(std::string(CategoryWord(category)));
            SaveBytes bytes;
            fresh(bytes);
            std::int32_t item = 1;
            while (game.item(item).Category != category)
                ++item;
            EditDone done;
            ASSERT_EQ(Add(bytes, item, 1, game, done), Failure{});
            EXPECT_GE(bytes.listedCount(), count);
            expectOnlyTheInventoryChanged(original, end, bytes.bytes(), bytes.inventoryEnd(), player);
        }

        SaveBytes removed;
        fresh(removed);
        Failure failure = Failure::Kind::NoSuchRow; // none removed
        EditDone done;
        for (int row = 0; row < count && failure; ++row)
            failure = Remove(removed, row, game, done);
        EXPECT_EQ(failure, Failure{});
        EXPECT_EQ(removed.listedCount(), count - 1);
        expectOnlyTheInventoryChanged(original, end, removed.bytes(), removed.inventoryEnd(), player);

        SaveBytes exchanged;
        fresh(exchanged);
        failure = Failure::Kind::NoSuchRow; // none exchanged
        for (int row = 0; row < count && failure; ++row) {
            const ItemCategory category =
                game.item(exchanged.read32(exchanged.EntryTable(row) + kItemNumberOffset)).Category;
            const ExchangeList* list = game.exchangeList(category);
            if (list != nullptr && !list->ItemNumbers.empty())
                failure = Exchange(exchanged, row, list->ItemNumbers.back(), game, done);
        }
        EXPECT_EQ(failure, Failure{});
        EXPECT_EQ(exchanged.bytes().size(), original.size());
        EXPECT_EQ(exchanged.inventoryEnd(), end);
        expectOnlyTheInventoryChanged(original, end, exchanged.bytes(), exchanged.inventoryEnd(), player);
    }
}

} // namespace
} // namespace vrok::test
