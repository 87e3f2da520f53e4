/*
 * Runs the inspect tool as a separate program against save slots built on disk, and checks its
 * exact stdout, stderr and exit code. The fixture writes a SAVE.DAT that names the current map and
 * a party, plus the gzipped map. Its run() adds the test catalog to each command line, and tests
 * that change the save or the map call write() again before running. `party` prints a map line and
 * one row per member. `save --member` prints one member's inventory rows at their byte offsets in
 * the map. Two more tests use a game folder with its own texts, and a real slot from the shared
 * directory.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/MapBuilder.h"
#include "testkit/ProgramRun.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace {

namespace fs = std::filesystem;

// Runs the built tool named by VROK_INSPECT for `dir` with `args`; the result holds both output
// streams and the exit code.
ProgramRun inspect(const TempDir& dir, const std::vector<std::string>& args)
{
    return RunProgram(VROK_INSPECT, dir, args);
}

// The expected rows number these items by their line order: Rope is 1, Car Trunk 2 and Knife 3, as
// "Rope (1)" and "Knife (3)" show.
constexpr const char* kCatalog = "MISC \"Rope\" 0 0\n"
                                 "CONTAINER \"Car Trunk\" 0 0\n"
                                 "WEAPON \"Knife\" 0 -1\n";

// A slot: SAVE.DAT naming TESTMAP.sav and a party of Sulik and Vic (not on the map); the map file as the game
// writes it, gzip.
class PartyInspectTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeTextFile(catalog, kCatalog);
        // Only the first pid, 18097, is placed on the map below. The second, 18062, is not, which
        // is why member 2 prints "-" and `save --member 2` fails.
        save.currentMap("TESTMAP.sav").party({18097, 18062});
        // Object 0 is a loose item and object 1 the critter, so the member's offsets come from
        // entryOffsets(1). Its two entries are weapon 3 (the knife) and three of misc 1 (rope).
        map.add(MapObject::item(5, 1, 1))
            .add(MapObject::critter(18097, 97).holding(
                {Entry::of(ItemCategory::WEAPON, 3).word(40, 0x02000000), Entry::of(ItemCategory::MISC, 1, 3)}));
        write();
    }
    void write()
    {
        // The map is written as TESTMAP.SAV while SAVE.DAT names TESTMAP.sav. The tool reports the
        // name it found on disk, and the stored spelling when nothing is found.
        writeFile(dir / "SAVE.DAT", save.build());
        writeFile(dir / "TESTMAP.SAV", GzipBytes(map.build()));
    }
    ProgramRun run(std::vector<std::string> args)
    {
        // Puts `--catalog <path>` after the command and the save path, so every caller must pass
        // at least those two arguments.
        args.insert(args.begin() + 2, {"--catalog", catalog.string()});
        return inspect(dir, args);
    }

    TempDir dir;
    // Built from `dir`, which works only because `dir` is declared first and so is constructed
    // first.
    fs::path catalog = dir / "items.inf";
    WholeSaveBuilder save;
    MapBuilder map;
};

TEST_F(PartyInspectTest, PartyListsTheMapAndEveryMember)
{
    const ProgramRun r = run({"party", (dir / "SAVE.DAT").string()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    // The last column counts the member's inventory rows: 2 for member 97, who holds the knife and
    // the ropes, and "-" for member 62, who is off the map. Without game texts a member is named
    // "Party member" plus the number that also names its proto file.
    EXPECT_EQ(r.out, "map\tTESTMAP.SAV\nmember\t1\tParty member 97\t2\nmember\t2\tParty member 62\t-\n");
}

TEST_F(PartyInspectTest, SaveOfAMemberListsItsRowsAtTheirMapOffsets)
{
    // Byte offsets of the critter's inventory entries in the built map; the tool prints them as
    // each row's first column.
    const std::vector<std::size_t> entries = map.entryOffsets(1);
    const std::string want = "name\tParty member 97\n" + std::to_string(entries[0]) + "\t[2]Knife (3)\n" +
                             std::to_string(entries[1]) + "\tRope (1) x 3\n";
    // A member is picked by its party index or by its name in any letter case.
    for (const char* member : {"1", "party member 97", "PARTY MEMBER 97"}) {
        SCOPED_TRACE(member);
        const ProgramRun r = run({"save", (dir / "SAVE.DAT").string(), "--member", member});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, want);
    }
    // 0 is the player, as `save` alone.
    const ProgramRun player = run({"save", (dir / "SAVE.DAT").string(), "--member", "0"});
    EXPECT_EQ(player.out, run({"save", (dir / "SAVE.DAT").string()}).out);

    const ProgramRun away = run({"save", (dir / "SAVE.DAT").string(), "--member", "2"});
    EXPECT_EQ(away.exitCode, 1);
    // A member off the map still prints its name line before failing with exit code 1.
    EXPECT_EQ(away.out, "name\tParty member 62\n");
    EXPECT_EQ(away.err, "Party member 62 is not on the current map\n");
    const ProgramRun none = run({"save", (dir / "SAVE.DAT").string(), "--member", "3"});
    EXPECT_EQ(none.exitCode, 1);
    // The party has two members, so index 3 is out of range.
    EXPECT_EQ(none.err, "No party member 3 in this save\n");
}

TEST_F(PartyInspectTest, NoPartyNoMapAndABrokenMap)
{
    save.party({});
    write();
    // With no members, only the map line is printed.
    EXPECT_EQ(run({"party", (dir / "SAVE.DAT").string()}).out, "map\tTESTMAP.SAV\n");

    fs::remove(dir / "TESTMAP.SAV");
    ProgramRun r = run({"party", (dir / "SAVE.DAT").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // With the map file gone, nothing goes to stdout, and the error names the map as SAVE.DAT
    // spells it.
    EXPECT_EQ(r.err, "Cannot open file " + (dir / "TESTMAP.sav").string() + "\n");

    // A five-byte file that exists but can't be read as a map; this time the error names the file
    // as found on disk.
    writeFile(dir / "TESTMAP.SAV", {0x1F, 0x8B, 8, 0, 0});
    r = run({"party", (dir / "SAVE.DAT").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Cannot read the map file " + (dir / "TESTMAP.SAV").string() + "\n");
}

// In a game, a member is named by its proto in the slot and the game's pro_crit.msg in the game's language and
// code page; a name matches without its diacritics.
TEST(PartyInspectInAGame, NamesFromTheSlotsProtoAndTheGamesTexts)
{
    const TempDir dir;
    const fs::path game = dir / "Fallout2";
    // The game uses its czech texts, and its three items give the item names, so ammo 3 below
    // shows as Naboje.
    test::WriteThreeItemGame(game, "czech", {"Roba", "Puska", "Naboje"});
    test::WriteFileBytes(game / "data/text/czech/game/pro_crit.msg", "{9700}{}{Sul\xEDk}\n"); // í
    const fs::path slot = game / "data/SAVEGAME/SLOT01";
    fs::create_directories(slot / "proto/critters");
    WholeSaveBuilder save;
    save.currentMap("TESTMAP.sav").party({18097});
    writeFile(slot / "SAVE.DAT", save.build());
    MapBuilder map;
    map.add(MapObject::critter(18097, 97).holding({Entry::of(ItemCategory::AMMO, 3, 2)}));
    writeFile(slot / "TESTMAP.SAV", GzipBytes(map.build()));
    // A zeroed critter proto whose only set bytes, at offsets 6 and 7, hold 9700 high byte first,
    // matching the {9700} line of pro_crit.msg. It sits in the slot as 00000097.pro for pid 18097.
    std::vector<std::uint8_t> proto(416, 0);
    proto[4 + 2] = 0x25; // 9700 = 0x25E4
    proto[4 + 3] = 0xE4;
    writeFile(slot / "proto/critters/00000097.pro", GzipBytes(proto));

    // There is no --catalog here; item names and member names come from the folder given by
    // --game.
    const ProgramRun r = inspect(dir, {"party", (slot / "SAVE.DAT").string(), "--game", game.string()});
    EXPECT_EQ(r.err, "");
    // The name from the message file comes out as UTF-8, and the member has one inventory row.
    EXPECT_EQ(r.out, "map\tTESTMAP.SAV\nmember\t1\tSul\xC3\xADk\t1\n");
    const ProgramRun member =
        inspect(dir, {"save", (slot / "SAVE.DAT").string(), "--member", "SULIK", "--game", game.string()});
    // Here the critter is object 0, so its offsets come from entryOffsets(0).
    EXPECT_EQ(member.out, "name\tSul\xC3\xADk\n" + std::to_string(map.entryOffsets(0)[0]) + "\tNaboje (3) x 2\n");
}

// A real slot: the party section's order, the trunk named by the catalog, the members by their pids without the
// game's texts.
TEST(PartyInspectRealSlot, ListsTheSlotsParty)
{
    const fs::path slot = sharedDir() / "slots/jnovax/SLOT05_f9f893c8";
    // The real slot is optional; when it is absent the test is skipped rather than failed.
    if (!fs::exists(slot))
        GTEST_SKIP() << "no real slots";
    const TempDir dir;
    const ProgramRun r = inspect(dir, {"party", (slot / "SAVE.DAT").string()});
    EXPECT_EQ(r.err, "");
    // Members 3 and 4 show 0, so they are on the map with no inventory rows, unlike "-" for a
    // member who is off it.
    EXPECT_EQ(r.out, "map\tGECKSETL.SAV\n"
                     "member\t1\tParty member 97\t21\n"
                     "member\t2\tParty member 62\t9\n"
                     "member\t3\tParty member 191\t0\n"
                     "member\t4\tParty member 384\t0\n"
                     "member\t5\tCar Trunk\t7\n");
}

} // namespace
} // namespace vrok::test
