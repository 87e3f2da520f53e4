#include <filesystem>

#include <gtest/gtest.h>

#include "savegame/PartyMap.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/MapBuilder.h"
#include "testkit/ProgramRun.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalog = "MISC \"Rope\" 0 0\n"
                                 "ARMOR \"Leather Armor\" 0 0\n"
                                 "WEAPON \"Knife\" 0 -1\n"
                                 "WEAPON \"Pistol\" 12 1\n";

std::int32_t readBig32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                                     (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]});
}

std::vector<std::uint8_t> inflated(const fs::path& path)
{
    std::vector<std::uint8_t> map;
    EXPECT_TRUE(InflateMapFile(readFile(path), map));
    return map;
}

// A slot with Sulik (a knife in his right hand, rope, worn armor) on the current map and Vic elsewhere.
class PartyEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeTextFile(catalog, kCatalog);
        save.currentMap("TESTMAP.sav").party({18097, 18062});
        map.add(MapObject::item(5, 1, 1))
            .add(MapObject::critter(18097, 97).holding(
                {Entry::of(ItemCategory::WEAPON, 3).word(4, 8).word(40, 0x02000000),
                 Entry::of(ItemCategory::MISC, 1, 3).word(4, 9),
                 Entry::of(ItemCategory::ARMOR, 2).word(4, 10).word(40, 0x04000000)}))
            .add(MapObject::item(6, 1, 1).on(2));
        map.object(1).fid = 0x01001061;
        saveFile = save.build();
        writeFile(dir / "SAVE.DAT", saveFile);
        writeFile(dir / "TESTMAP.SAV", GzipBytes(map.build()));
    }
    ProgramRun run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {(dir / "SAVE.DAT").string(), "--catalog", catalog.string()});
        return RunProgram(VROK_EDIT, dir, args);
    }

    TempDir dir;
    fs::path catalog = dir / "items.inf";
    WholeSaveBuilder save;
    std::vector<std::uint8_t> saveFile;
    MapBuilder map;
};

// The member's edits go to the map file, gzip, its backup first; SAVE.DAT stays as it was.
TEST_F(PartyEditTest, MemberEditsWriteTheMapFileOnly)
{
    const std::vector<std::uint8_t> mapFile = readFile(dir / "TESTMAP.SAV");
    const ProgramRun r = run({"--member", "party member 97", "exchange", "1", "4", "count", "2", "7"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    MapBuilder expected = map;
    Entry& knife = expected.object(1).inventory[0];
    knife.item = 4;
    knife.words = {{4, 8}, {40, 0x02000000}, {92, 12}, {96, 1}}; // without protos: the number and the catalog's
    expected.object(1).inventory[1].word(0, 7);
    EXPECT_EQ(changedOffsets(expected.build(), inflated(dir / "TESTMAP.SAV")), std::set<std::size_t>{});
    EXPECT_EQ(readFile(dir / "TESTMAP.SAV.bak"), mapFile);
    EXPECT_EQ(readFile(dir / "SAVE.DAT"), saveFile);
    EXPECT_FALSE(fs::exists(dir / "SAVE.DAT.bak"));
    const std::vector<std::size_t> entries = expected.entryOffsets(1);
    EXPECT_EQ(r.out, "name\tParty member 97\n" + std::to_string(entries[0]) + "\t[2]Pistol (4)\n" +
                         std::to_string(entries[1]) + "\tRope (1) x 7\n" + std::to_string(entries[2]) +
                         "\t[w]Leather Armor (2)\n");

    const ProgramRun removed = run({"--member", "1", "--dry-run", "remove", "2"});
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(changedOffsets(expected.build(), inflated(dir / "TESTMAP.SAV")), std::set<std::size_t>{});
}

TEST_F(PartyEditTest, RefusalsWriteNothing)
{
    const std::vector<std::uint8_t> mapFile = readFile(dir / "TESTMAP.SAV");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--member", "1", "remove", "3"}, "Take the armor off in the game before changing it\n"},
        {{"--member", "1", "exchange", "3", "2"}, "Take the armor off in the game before changing it\n"},
        {{"--member", "2", "remove", "1"}, "Party member 62 is not on the current map\n"},
        {{"--member", "Marcus", "remove", "1"}, "No party member Marcus in this save\n"},
        {{"--member", "1", "remove", "4"}, "No row 4 in the listing\n"},
        {{"--member", "1", "remove", "1", "exchange", "2", "2"}, "Take the armor off in the game before changing it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(readFile(dir / "TESTMAP.SAV"), mapFile);
        EXPECT_FALSE(fs::exists(dir / "TESTMAP.SAV.bak"));
    }
    fs::remove(dir / "TESTMAP.SAV");
    const ProgramRun r = run({"--member", "1", "remove", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Cannot open file " + (dir / "TESTMAP.sav").string() + "\n");
}

// A real slot: a member's remove, exchange and count change only that member's record and inventory, the rest of
// the map shifted byte for byte; the map walks again and SAVE.DAT is untouched.
TEST(PartyEditRealSlot, OnlyTheMembersInventoryChanges)
{
    const fs::path slot = sharedDir() / "slots/jnovax/SLOT05_f9f893c8";
    if (!fs::exists(slot))
        GTEST_SKIP() << "no real slots";
    const TempDir dir;
    for (const char* name : {"SAVE.DAT", "GECKSETL.SAV"}) {
        fs::copy_file(slot / name, dir / name);
        fs::permissions(dir / name, fs::perms::owner_write, fs::perm_options::add);
    }
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(InflateMapFile(readFile(dir / "GECKSETL.SAV"), before));
    const ProgramRun listed = RunProgram(VROK_INSPECT, dir, {"save", (dir / "SAVE.DAT").string(), "--member", "1"});
    ASSERT_EQ(listed.exitCode, 0);
    // Sulik's record (PARTY.md: id 18097, pid 0x01000061) and his first entry.
    const std::size_t record = 186712;
    const std::size_t first = std::stoul(listed.out.substr(listed.out.find('\n') + 1));
    ASSERT_EQ(first, record + 128);

    const ProgramRun r =
        RunProgram(VROK_EDIT, dir, {(dir / "SAVE.DAT").string(), "--member", "1", "remove", "1", "count", "1", "3"});
    ASSERT_EQ(r.err, "");
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(InflateMapFile(readFile(dir / "GECKSETL.SAV"), after));
    // Before the member's entries only its length changed (its record's +72), after them the bytes are the same.
    const std::size_t removed = before.size() - after.size();
    ASSERT_GT(removed, 0U);
    std::set<std::size_t> changed;
    for (std::size_t i = 0; i < first; ++i)
        if (before[i] != after[i])
            changed.insert(i);
    EXPECT_EQ(changed, (std::set<std::size_t>{record + 75}));
    EXPECT_EQ(after[record + 75], before[record + 75] - 1);
    // From the first entry on: the second entry's bytes with its count 3, then everything after, shifted.
    EXPECT_EQ(readBig32(after, first), 3);
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(first + removed + 4), before.end(),
                           after.begin() + static_cast<std::ptrdiff_t>(first + 4)));
    EXPECT_EQ(readFile(dir / "SAVE.DAT"), readFile(slot / "SAVE.DAT"));
    const ProgramRun again = RunProgram(VROK_INSPECT, dir, {"party", (dir / "SAVE.DAT").string()});
    EXPECT_NE(again.out.find("member\t1\tParty member 97\t20\n"), std::string::npos) << again.out;
}

// A game folder with its scenery in master.dat and its items as loose files: a member's Add writes the map file with
// the new record as the game makes it, on the member's elevation, its id past every id of the map, which the walk
// reaches only by sizing each scenery by the game's proto.
TEST(PartyEditGame, MemberAddWithTheGamesFiles)
{
    const TempDir dir;
    const fs::path game = dir / "game";
    WriteThreeItemGame(game, "english", {"Armor", "Pistol", "Ammo"});
    WriteFileBytes(game / "master.dat", Dat2Bytes(SceneryFiles({0, 1, 2, 3, 4, 5}, true)));
    WholeSaveBuilder save;
    save.currentMap("TESTMAP.sav").party({18097}).add(Entry::of(ItemCategory::AMMO, 3).word(4, 50));
    const std::vector<std::uint8_t> saveFile = save.build();
    MapBuilder map;
    for (int type = 0; type <= 5; ++type)
        map.add(MapObject::scenery(10 + type, type + 1, type).on(type % 3));
    map.add(MapObject::critter(18097, 97).on(1).holding({Entry::of(ItemCategory::WEAPON, 2).word(4, 8)}))
        .add(MapObject::item(70, 3, 1).on(2));
    writeFile(dir / "SAVE.DAT", saveFile);
    writeFile(dir / "TESTMAP.SAV", GzipBytes(map.build()));

    const ProgramRun r =
        RunProgram(VROK_EDIT, dir, {(dir / "SAVE.DAT").string(), "--game", game.string(), "--member", "1", "add", "1"});
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.exitCode, 0);
    MapBuilder expected = map;
    // EDITING.md §3 from the armor's proto (fid, flags and light 0): no tile, no cid, no script.
    expected.object(6).inventory.push_back(Entry::of(ItemCategory::ARMOR, 1)
                                               .withoutPattern()
                                               .word(4, 71)
                                               .word(8, -1)
                                               .word(44, 1)
                                               .word(52, -1)
                                               .word(68, -1)
                                               .word(72, -1));
    EXPECT_EQ(changedOffsets(expected.build(), inflated(dir / "TESTMAP.SAV")), std::set<std::size_t>{});
    EXPECT_EQ(readFile(dir / "SAVE.DAT"), saveFile);
    EXPECT_NE(r.out.find("\tArmor (1)\n"), std::string::npos) << r.out;
}

// A real slot with the game's items but without its scenery protos: a member's Add is refused in words, and
// nothing is written.
TEST(PartyEditRealSlot, MemberAddWithoutTheGamesSceneryIsRefused)
{
    const fs::path slot = sharedDir() / "slots/jnovax/SLOT05_f9f893c8";
    if (!fs::exists(slot) || !fs::exists(itemsTsv()))
        GTEST_SKIP() << "no real slots";
    const TempDir dir;
    for (const char* name : {"SAVE.DAT", "GECKSETL.SAV"}) {
        fs::copy_file(slot / name, dir / name);
        fs::permissions(dir / name, fs::perms::owner_write, fs::perm_options::add);
    }
    const fs::path game = dir / "game";
    WriteFileBytes(game / "fallout2.cfg", "[system]\n");
    WriteUnmoddedItemsAsLooseFiles(game / "data", ReadUnmoddedItems(itemsTsv()));

    // A bag: a container never stacks, so it needs a new id.
    const ProgramRun r = RunProgram(
        VROK_EDIT, dir, {(dir / "SAVE.DAT").string(), "--game", game.string(), "--member", "1", "add", "46"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Adding items to a party member needs the game's own files, to give the new item an id that "
                     "nothing else on the map has\n");
    EXPECT_EQ(readFile(dir / "GECKSETL.SAV"), readFile(slot / "GECKSETL.SAV"));
    EXPECT_FALSE(fs::exists(dir / "GECKSETL.SAV.bak"));
    EXPECT_EQ(readFile(dir / "SAVE.DAT"), readFile(slot / "SAVE.DAT"));
}

} // namespace
} // namespace vrok::test
