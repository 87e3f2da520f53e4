#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "EditorFixture.h"
#include "savegame/PartyMap.h"
#include "testkit/MapBuilder.h"

namespace vrok::test {
namespace {

const std::string kSlotFolder = kInstallPath + "\\data\\savegame\\slot01";
const std::string kMapPath = kSlotFolder + "\\TESTMAP.SAV";

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> map;
    EXPECT_TRUE(InflateMapFile(file, map));
    return map;
}

// Slot 01: the player with a rope; Sulik on the current map with a knife and red pills, Vic elsewhere.
class PartyOwnersTest : public EditorTest {
protected:
    void SetUp() override
    {
        WholeSaveBuilder save;
        save.currentMap("TESTMAP.sav").party({18097, 18062}).add(Entry::of(ItemCategory::MISC, 8, 3).word(4, 3));
        saveFile = save.build();
        files.addFile(slotPath("01"), saveFile);
        map.add(MapObject::item(5, 8, 1))
            .add(MapObject::critter(18097, 97).holding(
                {Entry::of(ItemCategory::WEAPON, 11).word(4, 6), Entry::of(ItemCategory::DRUG, 4, 5).word(4, 7)}));
        mapFile = GzipBytes(map.build());
        files.addFile(kMapPath, mapFile);
        start();
        load("01");
    }

    void choose(int owner)
    {
        view.ownerSelection = owner;
        editor->ComboBox2Change();
    }

    std::vector<std::uint8_t> saveFile;
    std::vector<std::uint8_t> mapFile;
    MapBuilder map;
};

TEST_F(PartyOwnersTest, OwnersAreThePlayerThenThePartyInItsOrder)
{
    ASSERT_EQ(view.owners.size(), 3U);
    EXPECT_TRUE(view.owners[0].player);
    EXPECT_EQ(view.owners[1].name, "Party member 97");
    EXPECT_TRUE(view.owners[1].onMap);
    EXPECT_EQ(view.owners[2].name, "Party member 62");
    EXPECT_FALSE(view.owners[2].onMap);
    EXPECT_EQ(view.inventory, std::vector<std::string>{"Rope (8) x 3"});

    choose(1);
    EXPECT_EQ(editor->ShownOwner(), 1);
    EXPECT_EQ(view.inventory, (std::vector<std::string>{"Knife (11)", "Red Pill (4) x 5"}));
    choose(2); // not on the map: the box goes back
    EXPECT_EQ(editor->ShownOwner(), 1);
    EXPECT_EQ(view.ownerSelection, 1);
    choose(0);
    EXPECT_EQ(view.inventory, std::vector<std::string>{"Rope (8) x 3"});
}

// The edits of several owners are kept until one Save, which writes every changed file, each whole.
TEST_F(PartyOwnersTest, SaveWritesEveryChangedFile)
{
    choose(1);
    select(1);
    change("9");
    EXPECT_EQ(view.inventory[1], "Red Pill (4) x 9");
    choose(0);
    EXPECT_EQ(view.inventory, std::vector<std::string>{"Rope (8) x 3"});
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    MapBuilder expected = map;
    expected.object(1).inventory[1].word(0, 9);
    EXPECT_EQ(changedOffsets(expected.build(), inflated(files.bytes(kMapPath))), std::set<std::size_t>{});
    EXPECT_EQ(files.bytes(kMapPath + ".bak"), mapFile);
    EXPECT_EQ(files.bytes(slotPath("01")), saveFile); // the player's file had no edit
    EXPECT_FALSE(files.exists(slotPath("01") + ".bak"));

    // Then the player's and a member's edit: both files.
    select(0);
    change("4");
    choose(1);
    select(0);
    change("2");
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    expected.object(1).inventory[0].word(0, 2);
    EXPECT_EQ(changedOffsets(expected.build(), inflated(files.bytes(kMapPath))), std::set<std::size_t>{});
    EXPECT_NE(files.bytes(slotPath("01")), saveFile);
    EXPECT_EQ(files.bytes(kMapPath + ".bak"), mapFile); // the map as loaded, not the first Save's
}

// A map file that is there but cannot be read is said at the Load; one that is not there is a slot without a party.
TEST_F(PartyOwnersTest, AMapThatCannotBeReadIsSaidAtTheLoad)
{
    std::vector<std::uint8_t> cut = mapFile;
    cut.resize(cut.size() / 2);
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> map;
        std::vector<std::string> messages;
    } cases[] = {
        {"gzip cut short", cut, {"Cannot read the map file " + kMapPath}},
        {"not a map", std::vector<std::uint8_t>(300, 0xFF), {"Cannot read the map file " + kMapPath}},
        {"no map file", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.map)
            files.replaceFile(kMapPath, *c.map);
        else
            files.removeFile(kMapPath);
        view.messages.clear();
        load("01");
        EXPECT_EQ(view.messages, c.messages);
        ASSERT_EQ(view.owners.size(), 1U);
        EXPECT_TRUE(view.owners[0].player);
        EXPECT_EQ(view.inventory, std::vector<std::string>{"Rope (8) x 3"});
    }
}

// When SAVE.DAT is written and the map file is not, the message names both, and the map's edits wait for a retry.
TEST_F(PartyOwnersTest, ASaveWrittenHalfSaysWhichFileWasWritten)
{
    select(0);
    change("4");
    choose(1);
    select(1);
    change("9");
    files.faults.newFilesFor = kMapPath;
    files.faults.failRename = true;
    editor->Button2Click();
    ASSERT_EQ(view.messages.size(), 1U);
    EXPECT_EQ(view.messages[0], "Cannot write file " + kMapPath + "\n" + slotPath("01") + " was saved; " + kMapPath +
                                    " was not: its changes are kept, Save again to write them");
    EXPECT_TRUE(editor->Modified());
    EXPECT_NE(files.bytes(slotPath("01")), saveFile);
    EXPECT_EQ(files.bytes(kMapPath), mapFile);

    // The retry writes the map alone.
    files.faults = {};
    const std::vector<std::uint8_t> saved = files.bytes(slotPath("01"));
    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(files.bytes(slotPath("01")), saved);
    MapBuilder expected = map;
    expected.object(1).inventory[1].word(0, 9);
    EXPECT_EQ(changedOffsets(expected.build(), inflated(files.bytes(kMapPath))), std::set<std::size_t>{});
}

// Slot 01 with the game's item data: the player with a rope of id 3; Sulik holding a knife of id 6 between a door
// and a generic scenery, an item of id 40 after them; the game's scenery types counted as they are read.
class PartyAddTest : public EditorTest {
protected:
    void startWith(std::function<std::optional<std::int32_t>(std::int32_t)> types)
    {
        WholeSaveBuilder save;
        save.currentMap("TESTMAP.sav").party({18097}).add(Entry::of(ItemCategory::MISC, 8, 3).word(4, 3));
        files.addFile(slotPath("01"), save.build());
        MapBuilder map;
        map.add(MapObject::scenery(20, 1, 0))
            .add(MapObject::critter(18097, 97).holding({Entry::of(ItemCategory::WEAPON, 11).word(4, 6)}))
            .add(MapObject::scenery(21, 2, 5))
            .add(MapObject::item(40, 8, 1).on(1));
        mapFile = GzipBytes(map.build());
        files.addFile(kMapPath, mapFile);
        EditorPlatform platform = StartUpPlatform(files, AppPathsLookup(kInstallPath, '\\'), kCatalogPath, '\\');
        platform.loadCatalog = [](const FoundGame&, ItemCatalog& catalog) {
            EXPECT_EQ(catalog.parse(kTestCatalog), 0);
            EXPECT_TRUE(catalog.setProtos(std::vector<ItemProto>(static_cast<std::size_t>(catalog.ItemCount()))));
            return CatalogStart{"test", {}, true};
        };
        platform.sceneryTypes = [this, types](const FoundGame& game) -> SceneryTypes {
            ++gamesRead;
            EXPECT_EQ(game.gameFolder, kInstallPath);
            if (!types)
                return nullptr;
            return [this, types](std::int32_t pid) {
                ++typesAsked;
                return types(pid);
            };
        };
        editor = std::make_unique<Editor>(view, std::move(platform));
        editor->FormCreate();
        load("01");
    }
    void choose(int owner)
    {
        view.ownerSelection = owner;
        editor->ComboBox2Change();
    }
    // Adds an Old Crate (a container: it never stacks) to the owner shown; the new entry's id.
    std::int32_t addCrate()
    {
        editor->AddItem(2, "1");
        const SaveBytes& bytes = std::as_const(*editor).shownBytes();
        return bytes.read32(bytes.EntryTable(bytes.listedCount() - 1) + 4);
    }

    std::vector<std::uint8_t> mapFile;
    int gamesRead = 0;
    int typesAsked = 0;
};

// The game's scenery types are read at the first Add and the map walked then, once: the ids of every Add after it
// pass those of the Adds before, the player's and the member's alike.
TEST_F(PartyAddTest, MemberAddsGetIdsPastTheWholeMapInTurn)
{
    startWith([](std::int32_t pid) {
        return pid == 0x02000001 ? 0 : pid == 0x02000002 ? std::optional<std::int32_t>(5) : std::nullopt;
    });
    choose(1);
    EXPECT_EQ(gamesRead, 0);
    EXPECT_EQ(addCrate(), 41);
    EXPECT_EQ(view.inventory, (std::vector<std::string>{"Knife (11)", "Old Crate (2)"}));
    choose(0);
    EXPECT_EQ(addCrate(), 42);
    choose(1);
    EXPECT_EQ(addCrate(), 43);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(gamesRead, 1);
    EXPECT_EQ(typesAsked, 2);
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(files.bytes(kMapPath + ".bak"), mapFile);
}

// Without the game's scenery types a member's Add says so in words; with a scenery the game does not know, the map
// file cannot be read. Nothing changes; the player's Add goes on with the ids of the player's own inventory.
TEST_F(PartyAddTest, MemberAddRefusedWithoutAWalkOfTheMap)
{
    const struct {
        const char* name;
        std::function<std::optional<std::int32_t>(std::int32_t)> types;
        std::string message;
    } cases[] = {
        {"no scenery types", nullptr,
         "Adding items to a party member needs the game's own files, to give the new item an id that nothing else on "
         "the map has"},
        {"an unknown scenery",
         [](std::int32_t pid) { return pid == 0x02000001 ? std::optional<std::int32_t>(0) : std::nullopt; },
         "Cannot read the map file " + kMapPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.reset();
        view = FakeView();
        startWith(c.types);
        choose(1);
        editor->AddItem(2, "1");
        EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(view.inventory, std::vector<std::string>{"Knife (11)"});
        EXPECT_FALSE(editor->Modified());
        view.messages.clear();
        choose(0);
        EXPECT_EQ(addCrate(), 4);
        EXPECT_TRUE(view.messages.empty());
    }
}

} // namespace
} // namespace vrok::test
