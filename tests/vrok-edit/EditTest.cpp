/*
 * Runs the vrok-edit program as a separate process on save files built in temporary folders. It
 * checks the exit code, standard output, standard error and the bytes left in the save and its
 * backup. EditProgramTest gives most tests a catalog file and a save of three top-level entries.
 * The other tests build game folders, Wine prefixes and copies of saves to check how the program
 * finds item data, and one runs vrok-inspect beside it to compare listings. Saves are compared
 * byte for byte with what a WholeSaveBuilder builds, so any change beyond the intended edit fails.
 */
#include <cstdlib>
#include <sstream>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/ProgramRun.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace {

namespace fs = std::filesystem;

// Runs the program at VROK_EDIT in the test folder and gives back its exit code and both outputs.
ProgramRun edit(const TempDir& dir, const std::vector<std::string>& args)
{
    return RunProgram(VROK_EDIT, dir, args);
}

// Each line holds a category, a quoted name and two numbers, and items are numbered by line from
// 1. So item 3 is the Knife and item 5 the Pistol, and the Pistol's 12 and 5 reappear in the
// expected entry after an exchange.
constexpr const char* kCatalog = "ARMOR \"Leather Armor\" 0 0\n"
                                 "CONTAINER \"Bag\" 0 0\n"
                                 "WEAPON \"Knife\" 0 -1\n"
                                 "MISC \"Rope\" 0 0\n"
                                 "WEAPON \"Pistol\" 12 5\n";

class EditProgramTest : public testing::Test {
protected:
    // Each test gets a fresh folder with the catalog and a save of three entries: a weapon of item
    // 3, an item 4 and a container of item 2 holding one more item 4; original keeps the bytes so
    // a test can assert the file was not touched.
    void SetUp() override
    {
        writeTextFile(dir / "items.inf", kCatalog);
        save.add(Entry::of(ItemCategory::WEAPON, 3).word(4, 1).word(40, 0x02000000).weapon(0, -1))
            .add(Entry::of(ItemCategory::MISC, 4, 3).word(4, 2))
            .add(Entry::of(ItemCategory::CONTAINER, 2).word(4, 3).holding({Entry::of(ItemCategory::MISC, 4, 1)}));
        original = save.build();
        writeFile(path, original);
    }

    // The save path and --catalog come before the edits, so every test run reads its items from
    // the test's catalog.
    std::vector<std::string> argsOf(const std::vector<std::string>& edits) const
    {
        std::vector<std::string> args = {path.string(), "--catalog", (dir / "items.inf").string()};
        args.insert(args.end(), edits.begin(), edits.end());
        return args;
    }

    ProgramRun run(std::vector<std::string> edits) { return edit(dir, argsOf(edits)); }

    // Builds the expected standard output: a header line, then for each row its entry offset
    // counted from kHeaderEnd, a tab and the row text; rows may not outnumber the builder's
    // entries, since offsets is indexed by row.
    std::string listing(const WholeSaveBuilder& expected, const std::vector<std::string>& rows) const
    {
        std::string text = "name\tWhole save\n";
        const std::vector<std::size_t> offsets = expected.entryOffsets();
        for (std::size_t r = 0; r < rows.size(); ++r)
            text += std::to_string(offsets[r] - kHeaderEnd) + "\t" + rows[r] + "\n";
        return text;
    }

    TempDir dir;
    fs::path path = dir / "SAVE.DAT";
    WholeSaveBuilder save;
    std::vector<std::uint8_t> original;
};

// Help and version go to standard output with exit code 0. Missing arguments, an unknown edit, an
// edit short of its arguments, or --game together with --catalog give exit code 2 and the usage on
// standard error. The save is never changed.
TEST_F(EditProgramTest, HelpVersionAndWrongCommands)
{
    const ProgramRun help = edit(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: vrok-edit FILE")) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(edit(dir, {"-h"}).out, help.out);
    // The whole usage: every edit and option on a line of its own.
    for (const char* line : {"  add NUMBER [COUNT] ", "  remove ROW ", "  exchange ROW NUMBER ", "  count ROW COUNT ",
                             "  --game PATH ", "  --catalog FILE ", "  --dry-run ", "  -h, --help ", "  --version "})
        EXPECT_NE(help.out.find(std::string("\n") + line), std::string::npos) << line;
    const ProgramRun version = edit(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "vrok-edit 1.01\n");
    // No arguments, a file without edits, an unknown edit, remove without a row, exchange with one
    // number, and --game together with --catalog.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                  {path.string()},
                                                  {path.string(), "drop", "1"},
                                                  {path.string(), "remove"},
                                                  {path.string(), "exchange", "1"},
                                                  {path.string(), "--game", "a", "--catalog", "b", "remove", "1"}}) {
        const ProgramRun r = edit(dir, wrong);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, help.out);
    }
    EXPECT_EQ(readFile(path), original);
}

// The edits in order, each row counted in the listing as that edit finds it; written once, with the backup.
TEST_F(EditProgramTest, EditsApplyInOrderAndTheSaveIsWrittenOnce)
{
    // Each edit counts rows as the one before it left them. exchange 1 5 turns the Knife into the
    // Pistol, remove 2 drops the second original entry, and count 1 7 sets the Pistol's count. So
    // the expected save is the original without entry 1: word 0 holds the count 7, word 48 the
    // item 5, and words 92 and 96 the Pistol's 12 and 5.
    const ProgramRun r = run({"exchange", "1", "5", "remove", "2", "count", "1", "7"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    WholeSaveBuilder expected = save;
    expected.remove(1).capacity(10);
    expected.entry(0).word(0, 7).word(48, 5).word(92, 12).word(96, 5);
    EXPECT_EQ(changedOffsets(expected.build(), readFile(path)), std::set<std::size_t>{});
    // The backup beside the save holds the bytes from before the run.
    EXPECT_EQ(readFile(fs::path(path.string() + ".bak")), original);
    EXPECT_EQ(r.out, listing(expected, {"[2]Pistol (5) x 7", "Bag (2)"}));
}

TEST_F(EditProgramTest, DryRunWritesNothing)
{
    // A dry run still prints the listing as the edit would leave it, but neither the save nor a
    // backup is written.
    const ProgramRun r = run({"--dry-run", "remove", "2"});
    EXPECT_EQ(r.exitCode, 0);
    WholeSaveBuilder expected = save;
    expected.remove(1).capacity(10);
    EXPECT_EQ(r.out, listing(expected, {"[2]Knife (3)", "Bag (2)"}));
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(fs::exists(path.string() + ".bak"));
}

// Any edit that cannot be made leaves the file as it was, the ones before it included.
TEST_F(EditProgramTest, RefusedEditLeavesTheFileUntouched)
{
    struct Case {
        std::vector<std::string> edits;
        std::string message;
    };
    // The first case shows that an earlier valid edit is not written when a later one fails: after
    // removing row 1 only two rows remain. Rows count from 1. With only a catalog there is no game
    // item data, so add is refused.
    const Case cases[] = {
        {{"remove", "1", "remove", "3"}, "No row 3 in the listing\n"},
        {{"remove", "0"}, "No row 0 in the listing\n"},
        {{"exchange", "1", "9"}, "No item 9 in the catalog\n"},
        {{"exchange", "2", "3"}, "Exchange takes an item of the same category\n"},
        {{"exchange", "3", "2"}, "Exchange takes an item of the same category\n"}, // a bag for a bag
        {{"count", "2", "-1"}, "The count is a whole number from 0 to 2147483647\n"},
        {{"count", "2", "x"}, "The count is a whole number from 0 to 2147483647\n"},
        {{"remove", "1", "add", "4", "2"}, "Adding items needs the game's own item data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun r = run(c.edits);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(fs::exists(path.string() + ".bak"));
    }
}

// A capacity below the length overruns the game's memory on load: the save is never written so.
TEST_F(EditProgramTest, CapacityBelowTheLengthRefusesEveryEdit)
{
    // A capacity of 2, below the three entries of the save; each kind of edit must fail on it
    // before anything is written.
    save.capacity(2);
    original = save.build();
    writeFile(path, original);
    for (const std::vector<std::string>& edits :
         {std::vector<std::string>{"count", "1", "2"}, {"remove", "2"}, {"exchange", "1", "5"}}) {
        const ProgramRun r = run(edits);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "Inventory data corrupted\n");
        EXPECT_EQ(readFile(path), original);
    }
}

// Once the save is written the run has done its work: a listing that cannot be printed says so, and the exit code
// stays 0, so a script does not run the edit again. Without a write, the output's failure is the run's.
TEST_F(EditProgramTest, OutputThatCannotBeWrittenAfterTheSave)
{
    // Standard output goes to /dev/full, where every write fails for lack of space; the save is
    // still edited and the exit code stays 0.
    const ProgramRun written = RunProgram(VROK_EDIT, dir, argsOf({"count", "1", "7"}), "", "/dev/full");
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.err, "The save was written; cannot write the output: No space left on device\n");
    WholeSaveBuilder expected = save;
    expected.entry(0).word(0, 7);
    EXPECT_EQ(changedOffsets(expected.build(), readFile(path)), std::set<std::size_t>{});

    // A dry run writes no save, so the failed output is its only result and makes the exit code 1.
    const std::vector<std::uint8_t> before = readFile(path);
    const ProgramRun dry = RunProgram(VROK_EDIT, dir, argsOf({"--dry-run", "count", "1", "8"}), "", "/dev/full");
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_EQ(dry.err, "Cannot write the output: No space left on device\n");
    EXPECT_EQ(readFile(path), before);
}

// Two runs on one save at once: the second waits for the first's write and then finds the file changed, so an
// exit code 0 always means the edit is in the file.
TEST_F(EditProgramTest, TwoRunsAtOnceNeverLoseAnEdit)
{
    // countOf reads the four bytes at a row's entry offset as a big-endian signed count, the word
    // the count edit sets.
    const std::vector<std::size_t> at = save.entryOffsets();
    const auto countOf = [&](const std::vector<std::uint8_t>& bytes, std::size_t row) {
        const std::size_t o = at[row];
        return static_cast<std::int32_t>(std::uint32_t{bytes[o]} << 24 | std::uint32_t{bytes[o + 1]} << 16 |
                                         std::uint32_t{bytes[o + 2]} << 8 | bytes[o + 3]);
    };
    const struct {
        std::vector<std::string> edit;
        std::size_t row;
        std::int32_t count;
    } runs[] = {{{"count", "1", "1111"}, 0, 1111}, {{"count", "2", "22"}, 1, 22}};
    // The script starts both runs in the background, each with its own output and error files,
    // then waits for each and writes its exit code to a file, since std::system reports only the
    // shell's own code.
    std::string script;
    for (std::size_t i = 0; i < 2; ++i) {
        std::string command = ShellQuoted(VROK_EDIT);
        for (const std::string& arg : argsOf(runs[i].edit))
            command += " " + ShellQuoted(arg);
        const std::string n = std::to_string(i);
        script += command + " >" + ShellQuoted((dir / ("out" + n)).string()) + " 2>" +
                  ShellQuoted((dir / ("err" + n)).string()) + " & p" + n + "=$!\n";
    }
    script += "wait $p0; echo $? >" + ShellQuoted((dir / "code0").string()) + "\nwait $p1; echo $? >" +
              ShellQuoted((dir / "code1").string()) + "\n";
    writeTextFile(dir / "race.sh", script);

    // Thirty rounds give the two runs many chances to overlap; each round starts again from the
    // original save.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        writeFile(path, original);
        ASSERT_EQ(std::system(("sh " + ShellQuoted((dir / "race.sh").string())).c_str()), 0);
        const std::vector<std::uint8_t> now = readFile(path);
        int written = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            const std::string code = ReadText(dir / ("code" + n));
            const std::string err = ReadText(dir / ("err" + n));
            // A run that reports success must find its count in the final file. A run that loses
            // must end with code 1 and the changed-file message, and must not overwrite the other
            // run's edit.
            if (code == "0\n") {
                ++written;
                EXPECT_EQ(countOf(now, runs[i].row), runs[i].count) << "run " << i << " said it wrote";
            } else {
                EXPECT_EQ(code, "1\n");
                EXPECT_EQ(err, "Save file was changed by another program; load it again\n");
            }
        }
        // Both succeed only where the second loaded after the first had written; then both edits are in the file.
        EXPECT_GE(written, 1);
    }
}

// Without --catalog or --game the items come from the game folder the save lies in, protos and all, so Add works.
TEST(EditInAGame, ItemsFromTheGameTheFileLiesIn)
{
    // The save's single weapon is item 2, which this game calls Gun. Adding two of item 3 appends
    // a Bullets row, and the file must grow by 96 bytes.
    const TempDir dir;
    const fs::path game = dir / "Fallout2";
    test::WriteThreeItemGame(game, "english", {"Robe", "Gun", "Bullets"});
    WholeSaveBuilder save;
    save.add(Entry::of(ItemCategory::WEAPON, 2).word(4, 7).weapon(8, 3));
    const fs::path path = game / "data/SAVEGAME/SLOT01/SAVE.DAT";
    fs::create_directories(path.parent_path());
    const std::vector<std::uint8_t> original = save.build();
    writeFile(path, original);

    const ProgramRun r = edit(dir, {path.string(), "add", "3", "2"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    const std::size_t first = save.entryOffsets()[0] - kHeaderEnd;
    EXPECT_EQ(r.out, "name\tWhole save\n" + std::to_string(first) + "\tGun (2)\n" + std::to_string(first + 100) +
                         "\tBullets (3) x 2\n");
    EXPECT_EQ(readFile(path).size(), original.size() + 96);
}

// Both tools choose the items of a save alike: on each layout of game folders `vrok-inspect save` and a
// `vrok-edit --dry-run` that changes nothing print the same rows, and the rows are the expected game's items.
TEST(BothTools, ChooseTheSameItemsForASave)
{
    // One save's bytes go to four places: the save folder a registered Wine game names outside its
    // folder, a game folder, a copied data folder, and a folder with the save alone.
    const TempDir dir;
    const std::string robe = "Robe (1)";             // the game's own name of item 1
    const std::string leather = "Leather Armor (1)"; // vrok2.inf's, beside the programs
    WholeSaveBuilder save;
    save.add(Entry::of(ItemCategory::ARMOR, 1).word(4, 7));

    // The game in a Wine prefix's registry, its save folder (master_patches) outside the game folder.
    const fs::path prefix = dir / "prefix";
    // The registered folder holds only fallout2.cfg, whose master_patches names C:\Saves\Fallout2;
    // the game data is moved there from a staging folder, so the items are found only through the
    // cfg.
    const fs::path registered = prefix / "drive_c/Games/Fallout 2";
    const fs::path elsewhere = prefix / "drive_c/Saves/Fallout2";
    test::WriteThreeItemGame(dir / "staged", "english", {"Robe", "Gun", "Bullets"});
    fs::create_directories(registered);
    fs::create_directories(elsewhere.parent_path());
    fs::rename(dir / "staged/data", elsewhere);
    writeTextFile(registered / "fallout2.cfg", "[system]\nlanguage=english\nmaster_patches=C:\\Saves\\Fallout2\n");
    // A Wine registry whose App Paths entry gives the game's folder on drive C:, which lies under
    // the prefix's drive_c.
    writeTextFile(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1700000000\n"
                  "\"Path\"=\"C:\\\\Games\\\\Fallout 2\"\n");
    const fs::path outsideSave = elsewhere / "SAVEGAME/SLOT01/SAVE.DAT";
    // A game folder holding its save, and a copy of the saves alone.
    const fs::path game = dir / "Fallout2";
    test::WriteThreeItemGame(game, "english", {"Robe", "Gun", "Bullets"});
    const fs::path insideSave = game / "data/SAVEGAME/SLOT01/SAVE.DAT";
    const fs::path copiedSave = dir / "copy/data/SAVEGAME/SLOT02/SAVE.DAT";
    const fs::path looseSave = dir / "loose/SAVE.DAT";
    for (const fs::path& path : {outsideSave, insideSave, copiedSave, looseSave}) {
        fs::create_directories(path.parent_path());
        writeFile(path, save.build());
    }

    // HOME points at a folder inside the test folder. withoutGames also sets WINEPREFIX there,
    // where there is no registry, so no registered game can be found.
    const std::string withPrefix =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted(prefix.string());
    const std::string withoutGames =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted((dir / "home").string());
    const struct {
        const char* layout;
        fs::path save;
        std::vector<std::string> options;
        std::string env;
        std::string row;
    } cases[] = {
        {"in the game folder", insideSave, {}, withoutGames, robe},
        {"in the registered game's save folder outside it", outsideSave, {}, withPrefix, robe},
        {"a copy of the saves alone", copiedSave, {}, withoutGames, leather},
        {"a save file alone", looseSave, {}, withoutGames, leather},
        {"alone, the game named", looseSave, {"--game", game.string()}, withoutGames, robe},
        {"in a game, another game named", insideSave, {"--game", registered.string()}, withPrefix, robe},
        {"in a game, the item info file named", insideSave, {"--catalog", VROK_ITEM_INFO}, withoutGames, leather},
    };
    // Both programs run with the same options and environment. A count of 1 on row 1 leaves the
    // save as it is, so the dry run's listing must equal inspect's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        std::vector<std::string> inspectArgs = {"save", c.save.string()};
        inspectArgs.insert(inspectArgs.end(), c.options.begin(), c.options.end());
        std::vector<std::string> editArgs = {c.save.string()};
        editArgs.insert(editArgs.end(), c.options.begin(), c.options.end());
        editArgs.insert(editArgs.end(), {"--dry-run", "count", "1", "1"});
        const ProgramRun inspected = RunProgram(VROK_INSPECT, dir, inspectArgs, c.env);
        const ProgramRun edited = RunProgram(VROK_EDIT, dir, editArgs, c.env);
        EXPECT_EQ(inspected.exitCode, 0) << inspected.err;
        EXPECT_EQ(edited.exitCode, 0) << edited.err;
        EXPECT_EQ(inspected.out, edited.out);
        EXPECT_EQ(inspected.out,
                  "name\tWhole save\n" + std::to_string(save.entryOffsets()[0] - kHeaderEnd) + "\t" + c.row + "\n");
    }
}

// An Add with the game's save folder outside the game folder finds the game as the window does; with no game at
// all the message names --game.
TEST(EditOutsideTheGame, AddFindsTheGameOrNamesGame)
{
    // The game is registered in the prefix, but its data and saves lie outside the prefix.
    // fallout2.cfg names them with a Z: path.
    const TempDir dir;
    const fs::path prefix = dir / "prefix";
    const fs::path game = prefix / "drive_c/Games/Fallout 2";
    const fs::path saves = dir / "saves";
    test::WriteThreeItemGame(dir / "staged", "english", {"Robe", "Gun", "Bullets"});
    fs::create_directories(game);
    fs::rename(dir / "staged/data", saves);
    // An absolute path of this system reaches Wine as drive Z:.
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("/", prefix / "dosdevices/z:");
    writeTextFile(game / "fallout2.cfg", "[system]\nmaster_patches=Z:" + saves.string() + "\n");
    writeTextFile(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1700000000\n"
                  "\"Path\"=\"C:\\\\Games\\\\Fallout 2\"\n");
    WholeSaveBuilder save;
    save.add(Entry::of(ItemCategory::ARMOR, 1).word(4, 7));
    const fs::path path = saves / "SAVEGAME/SLOT01/SAVE.DAT";
    fs::create_directories(path.parent_path());
    writeFile(path, save.build());
    const std::string home = "HOME=" + ShellQuoted((dir / "home").string());

    // With the prefix set, the editor finds the game through the registry and its cfg, so add 3 2
    // can use the game's items and appends the Bullets.
    const ProgramRun found = RunProgram(VROK_EDIT, dir, {path.string(), "add", "3", "2"},
                                        home + " WINEPREFIX=" + ShellQuoted(prefix.string()));
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_TRUE(found.out.ends_with("\tBullets (3) x 2\n")) << found.out;

    const std::vector<std::uint8_t> added = readFile(path);
    // With WINEPREFIX on a folder without a registry no game is found. The add fails, the message
    // names --game, and the file keeps the bytes of the first run.
    const ProgramRun none = RunProgram(VROK_EDIT, dir, {path.string(), "add", "3"},
                                       home + " WINEPREFIX=" + ShellQuoted((dir / "home").string()));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "Adding items needs the game's own item data\nNo game with its item data was found for " +
                            path.string() + "; name the game's folder with --game PATH\n");
    EXPECT_EQ(readFile(path), added);
}

} // namespace
} // namespace vrok::test
