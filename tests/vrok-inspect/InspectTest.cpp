/*
 * Tests the vrok-inspect program by running it as a child process in a fresh temporary folder and
 * checking its stdout, stderr and exit code, never its internals. Each test first writes what the
 * program reads: item catalogs, saves from SaveBuilder, small game folders, Wine prefixes and home
 * folders with store files, then passes HOME and WINEPREFIX through `env` so that the game lookup
 * sees only those. The fixture writes a six-item catalog in code page 1250 whose rows become item
 * numbers 1 to 6. Exit code 0 is success, 1 is a failure with a message on stderr, and 2 is a
 * usage error. Two tests also bound the memory and time the children take, using getrusage over
 * all finished children.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/ProgramRun.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

namespace {

namespace fs = std::filesystem;

// vrok-inspect with the arguments; see RunProgram for `env` and `outTo`.
ProgramRun inspect(const TempDir& dir, const std::vector<std::string>& args, const std::string& env = "",
                   const std::string& outTo = "")
{
    return RunProgram(VROK_INSPECT, dir, args, env, outTo);
}

// Splits output on '\n' with getline, so a trailing newline adds no empty element: "a\nb\n" gives
// two lines and an empty text gives none. The tests count rows this way.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Item numbers come from row order: Leather Armor is 1 and Pistol 5. The two numbers after each
// name are printed back as they are, except the key's 65535, which the catalog listing shows as
// -1. The key's name is kept in UTF-8 here only so that SetUp can recode it.
constexpr const char* kCatalog = "ARMOR \"Leather Armor\" 0 0\n"
                                 "CONTAINER \"Bag\" 0 0\n"
                                 "WEAPON \"Knife\" 0 -1\n"
                                 "MISC \"Rope\" 0 0\n"
                                 "WEAPON \"Pistol\" 12 357\n"
                                 "KEY \"Klíč\" 65535 2\n";

// Each test gets its own TempDir, so saves, catalogs and permission changes never leak between
// tests.
class InspectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogPath = (dir / "items.inf").string();
        // The catalog in code page 1250, as the editor reads it.
        std::string text = kCatalog;
        const std::string utf8 = "\xC3\xAD\xC4\x8D"; // í č
        // Swaps the key name's two UTF-8 letters for their single code page 1250 bytes, which are
        // the only occurrence in the text. The listings expect UTF-8 back, so the round trip shows
        // that the program decodes code page 1250.
        text.replace(text.find(utf8), utf8.size(), "\xED\xE8");
        writeTextFile(catalogPath, text);
    }

    TempDir dir;
    std::string catalogPath;
};

// A row per item gives its number, category, name with the number in parentheses and its two
// numbers. Then comes a "list" row per category in a fixed order, with the item numbers joined by
// commas (WEAPON is "3,5") or empty, and a final item count.
TEST_F(InspectTest, CatalogListsItemsListsAndCount)
{
    ProgramRun run = inspect(dir, {"catalog", catalogPath});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "1\tARMOR\tLeather Armor (1)\t0\t0\n"
                       "2\tCONTAINER\tBag (2)\t0\t0\n"
                       "3\tWEAPON\tKnife (3)\t0\t-1\n"
                       "4\tMISC\tRope (4)\t0\t0\n"
                       "5\tWEAPON\tPistol (5)\t12\t357\n"
                       "6\tKEY\tKl\xC3\xAD\xC4\x8D (6)\t-1\t2\n"
                       "list\tARMOR\t1\n"
                       "list\tCONTAINER\t\n"
                       "list\tDRUG\t\n"
                       "list\tWEAPON\t3,5\n"
                       "list\tAMMO\t\n"
                       "list\tMISC\t4\n"
                       "list\tKEY\t6\n"
                       "items\t6\n");
}

TEST_F(InspectTest, CatalogFailuresPrintTheEditorsMessage)
{
    const std::string missing = (dir / "missing.inf").string();
    const std::string broken = (dir / "broken.inf").string();
    // The first line parses and the second has a category the program does not accept, so the
    // message names line #2 rather than the file as a whole.
    writeTextFile(broken, "ARMOR \"Coat\" 0 0\nCLOTH \"Shirt\" 0 0\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // In the last two cases the save argument is the catalog's own path, yet the message is about
    // the --catalog file: a bad catalog is what gets reported.
    const Case cases[] = {
        {{"catalog", missing}, "Cannot open file " + missing + "\n"},
        {{"catalog", broken}, "Item info file parse error on line #2\n"},
        {{"save", catalogPath, "--catalog", broken}, "Item info file parse error on line #2\n"},
        {{"save", catalogPath, "--catalog", missing}, "Cannot open file " + missing + "\n"},
    };
    // Every failure must leave stdout empty, so no partial listing can look like a result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ProgramRun run = inspect(dir, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
}

TEST_F(InspectTest, SaveShowsNameAndEveryListedEntry)
{
    SaveBuilder builder;
    // The name is in code page 1250 bytes, and the expected row is their UTF-8 form.
    builder.name("Brno \x8A\xE8")
        .marker(777)
        .add(Entry::of(ItemCategory::WEAPON, 5).placed(0xA1))
        .add(Entry::of(ItemCategory::CONTAINER, 2).holding({Entry::of(ItemCategory::MISC, 4, 3)}))
        .add(Entry::of(ItemCategory::KEY, 6, 2).placed(0x04));
    const std::string path = (dir / "save.dat").string();
    builder.writeTo(path);
    // Each row starts with its entry's byte offset in the save, so the expected text is built from
    // these offsets and not from fixed numbers.
    const std::vector<int> at = builder.entryOffsets();

    ProgramRun run = inspect(dir, {"save", path, "--catalog", catalogPath});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The placement values given to placed() appear as the "[1]" and "[w]" prefixes, and " x 2" is
    // shown only for the key's count of 2. The pistol has no count suffix.
    EXPECT_EQ(run.out, "name\tBrno \xC5\xA0\xC4\x8D\n" + std::to_string(at[0]) + "\t[1]Pistol (5)\n" +
                           std::to_string(at[1]) + "\tBag (2)\n" + std::to_string(at[2]) +
                           "\t[w]Kl\xC3\xAD\xC4\x8D (6) x 2\n");
}

TEST_F(InspectTest, SaveIsOnlyRead)
{
    const fs::path path = dir / "save.dat";
    SaveBuilder().name("Kept").add(Entry::of(ItemCategory::MISC, 4, 2)).writeTo(path.string());
    const std::vector<std::uint8_t> before = readFile(path);
    // Removing every write bit makes any attempt to open the save for writing fail, so a zero exit
    // code shows that `save` only reads.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ProgramRun run = inspect(dir, {"save", path.string(), "--catalog", catalogPath});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The name row plus one entry row.
    EXPECT_EQ(lines(run.out).size(), 2u);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(InspectTest, SaveLoadsThatEndWithAMessage)
{
    struct Case {
        const char* what;
        SaveBuilder builder;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"count 0", SaveBuilder().name("Nothing").add(Entry::of(ItemCategory::MISC, 4)).countByte(0), 0,
         "name\tNothing\n", ""},
        {"no inventory", SaveBuilder().name("Lost").noMarker(), 1, "name\tLost\n", "Cannot locate inventory data\n"},
        {"corrupt second entry",
         SaveBuilder().name("Bad").add(Entry::of(ItemCategory::MISC, 4)).add(Entry::of(ItemCategory::MISC, 7)), 1,
         "name\tBad\n", "Inventory data corrupted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, so each run sees only its own builder's save.
        const std::string path = (dir / "save.dat").string();
        c.builder.writeTo(path);
        ProgramRun run = inspect(dir, {"save", path, "--catalog", catalogPath});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }

    const std::string missing = (dir / "none.dat").string();
    // A save that cannot be opened prints nothing at all, not even a name row.
    ProgramRun run = inspect(dir, {"save", missing, "--catalog", catalogPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Cannot open file " + missing + "\n");
}

TEST_F(InspectTest, BadArgumentsShowUsage)
{
    // The cases are: no command, `save` without a file, an extra positional, --catalog without its
    // value, an unknown command, a file or a catalog given together with --game, make-catalog
    // without its path, and slots with --game. Each one exits 2 and not 1.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"save"},
                                               {"save", "a", "b"},
                                               {"save", "a", "--catalog"},
                                               {"frobnicate"},
                                               {"catalog", "a", "b"},
                                               {"catalog", "a", "--game", "g"},
                                               {"save", "a", "--catalog", "c", "--game", "g"},
                                               {"make-catalog"},
                                               {"slots", "--game", "g"}}) {
        ProgramRun run = inspect(dir, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: vrok-inspect"), std::string::npos);
    }
}

TEST_F(InspectTest, SlotsShowWhatTheEditorsLoadWould)
{
    // A Wine prefix whose registry names the game's folder on drive C:, with a name beyond ASCII as Wine escapes it.
    const fs::path prefix = dir / "prefix";
    const fs::path game = prefix / "drive_c" / "Hry" / fs::path(u8"Fallout 2 \u010ce\u0161tina");
    const fs::path saves = game / "data" / "savegame";
    fs::create_directories(saves / "slot01");
    fs::create_directories(saves / "slot02");
    fs::create_directories(saves / "slot03");
    // In the file, each backslash of the key and of the value is doubled. The program must map C:
    // to prefix/drive_c and unescape the name to reach `game`.
    writeTextFile(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1700000000\n"
                  "\"Path\"=\"C:\\\\Hry\\\\Fallout 2 \\x010ce\\x0161tina\"\n");
    // Slot 1 is readable, slot 2 read-only and slot 3 lacks the inventory marker. Slots 4 to 10
    // have no folder.
    SaveBuilder().name("First").add(Entry::of(ItemCategory::MISC, 4)).writeTo((saves / "slot01/save.dat").string());
    // The editor opens no save it cannot write into; `save` still reads it (SaveIsOnlyRead).
    const fs::path readOnly = saves / "slot02/save.dat";
    SaveBuilder().name("Read-only").add(Entry::of(ItemCategory::MISC, 4)).writeTo(readOnly.string());
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::uint8_t> before = readFile(readOnly);
    SaveBuilder().name("Third").noMarker().writeTo((saves / "slot03/save.dat").string());

    // HOME points to a folder that does not exist, so the registry in the prefix is the only
    // source of a game folder.
    ProgramRun run =
        inspect(dir, {"slots", "--catalog", catalogPath},
                "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted(prefix.string()));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> out = lines(run.out);
    // Ten rows, one per standard slot, whether its folder exists or not.
    ASSERT_EQ(out.size(), 10u);
    const std::string base = (saves / "slot").string();
    for (int slot = 1; slot <= 10; ++slot) {
        // Pads to two digits: slot 1 gives "01" and slot 10 gives "10".
        const std::string text = (slot < 10 ? "0" : "") + std::to_string(slot);
        const std::string path = base + text + "/save.dat";
        // The read-only slot 2 shows "Cannot open file" just as the missing slots 4 to 10 do,
        // while slot 3 shows its load error in place of a name.
        std::string shown = slot == 1   ? "First"
                            : slot == 3 ? "Cannot locate inventory data"
                                        : "Cannot open file " + path;
        EXPECT_EQ(out[static_cast<std::size_t>(slot - 1)], "slot\t" + path + "\t" + shown);
    }
    // Listing slots must not touch the read-only save either.
    EXPECT_EQ(readFile(readOnly), before);
}

// Like the editor, vrok-inspect reads no more of a file than a save could be: a gigabyte is not read whole.
TEST_F(InspectTest, SaveOfAHugeFileReadsOnlyWhatASaveCouldBe)
{
    const fs::path path = dir / "save.dat";
    SaveBuilder().name("Huge").add(Entry::of(ItemCategory::MISC, 4, 2)).writeTo(path.string());
    // A 1 GiB file whose first bytes are a valid save: the listing must still be the name and one
    // entry.
    fs::resize_file(path, std::uintmax_t{1} << 30); // sparse: no disk taken

    ProgramRun run = inspect(dir, {"save", path.string(), "--catalog", catalogPath});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines(run.out).size(), 2u);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // On Linux ru_maxrss is in kilobytes, and RUSAGE_CHILDREN reports the largest of every
    // waited-for child so far. Earlier runs in this test process count as well, hence a limit of
    // 256 MiB for any run.
    EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kB at most in any program run so far";
}

// A small game of three items: Czech names in UTF-8, one of them in letters code page 1250 lacks.
fs::path writeGame(const TempDir& dir)
{
    const fs::path game = dir / "game";
    // The three names are in UTF-8. The third is in Cyrillic letters, which code page 1250 lacks,
    // so make-catalog must replace it.
    test::WriteThreeItemGame(game, "czech", {"Kožená zbroj", "Nůž", "Патрон"});
    return game;
}

TEST_F(InspectTest, GameDataGivesTheCatalog)
{
    const std::string game = writeGame(dir).string();
    ProgramRun run = inspect(dir, {"catalog", "--game", game});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "1\tARMOR\tKožená zbroj (1)\t0\t0\n"
                       "2\tWEAPON\tNůž (2)\t8\t3\n"
                       "3\tAMMO\tПатрон (3)\t0\t0\n"
                       "list\tARMOR\t1\nlist\tCONTAINER\t\nlist\tDRUG\t\nlist\tWEAPON\t2\nlist\tAMMO\t3\n"
                       "list\tMISC\t\nlist\tKEY\t\nitems\t3\n");

    // The same game's items name the save's entry: item 2 shows as the game's knife.
    const fs::path save = dir / "save.dat";
    SaveBuilder().name("Arroyo").add(Entry::of(ItemCategory::WEAPON, 2)).writeTo(save.string());
    run = inspect(dir, {"save", save.string(), "--game", game});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[1].find("\tNůž (2)"), std::string::npos) << out[1];

    // As a vrok2.inf: code page 1250, CR LF; what it cannot hold is a question mark, and said.
    run = inspect(dir, {"make-catalog", game});
    EXPECT_EQ(run.exitCode, 0);
    // Each of the six Cyrillic letters becomes a question mark. Rows end in CR LF, and the only
    // warning names item 3, in one stderr line.
    EXPECT_EQ(run.out, "ARMOR \"Ko\x9E"
                       "en\xE1 zbroj\" 0 0\r\nWEAPON \"N\xF9\x9E\" 8 3\r\nAMMO \"??????\" 0 0\r\n");
    EXPECT_NE(run.err.find("item 3"), std::string::npos) << run.err;
    EXPECT_EQ(lines(run.err).size(), 1u);
}

TEST_F(InspectTest, GameWithoutUsableItemDataSaysSo)
{
    const fs::path game = writeGame(dir);
    // The game folder from writeGame gets a master.dat that is not an archive, and an empty folder
    // is added beside it. The two differ in their message: a broken archive against no item data.
    test::WriteFileBytes(game / "master.dat", "not an archive");
    const fs::path empty = dir / "empty";
    fs::create_directories(empty);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"catalog", "--game", game.string()}, "Cannot read the game's item data: the archive "},
        {{"make-catalog", game.string()}, "Cannot read the game's item data: the archive "},
        {{"catalog", "--game", empty.string()}, "No item data in the game folder " + empty.string()},
        {{"make-catalog", empty.string()}, "No item data in the game folder " + empty.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ProgramRun run = inspect(dir, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // Only the start is fixed, since the archive message goes on with details that are not
        // checked here.
        EXPECT_TRUE(run.err.starts_with(c.says)) << run.err;
    }
}

// A Russian game's save name in its own letters, in the slots listing and with the game's catalog.
TEST_F(InspectTest, SaveNameInTheGamesCodePage)
{
    const fs::path game = writeGame(dir);
    // The language setting and a message file with three names in that language's folder make the
    // game a Russian one for the program.
    test::WriteFileBytes(game / "fallout2.cfg", "[system]\nlanguage=russian\n");
    test::WriteFileBytes(game / "data/text/russian/game/pro_item.msg", "{100}{}{A}\n{200}{}{B}\n{300}{}{C}\n");
    const fs::path save = game / "data/savegame/slot01/save.dat";
    fs::create_directories(save.parent_path());
    // The name is bytes in the game's code page. `shown` is the UTF-8 text that both the slots
    // listing and `save` must print for them.
    SaveBuilder().name("\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5").writeTo(save.string());
    const std::string shown = "\u0421\u043E\u0445\u0440\u0430\u043D\u0435\u043D\u0438\u0435";
    // HOME and WINEPREFIX point at one folder that does not exist, so no other game can be found.
    const std::string home =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted((dir / "home").string());

    ProgramRun slots = inspect(dir, {"slots", game.string()}, home);
    EXPECT_EQ(slots.exitCode, 0) << slots.err;
    ASSERT_FALSE(lines(slots.out).empty());
    EXPECT_EQ(lines(slots.out)[0], "slot\t" + save.string() + "\t" + shown);

    ProgramRun withGame = inspect(dir, {"save", save.string(), "--game", game.string()});
    EXPECT_EQ(lines(withGame.out).at(0), "name\t" + shown);
    // The items from a file do not change the game the save lies in.
    ProgramRun withFile = inspect(dir, {"save", save.string(), "--catalog", catalogPath}, home);
    EXPECT_EQ(lines(withFile.out).at(0), "name\t" + shown);
    // Without a game, code page 1250 as ever.
    const fs::path outside = dir / "save.dat";
    fs::copy_file(save, outside);
    ProgramRun alone = inspect(dir, {"save", outside.string(), "--catalog", catalogPath}, home);
    // The same bytes outside any game folder are decoded as code page 1250, which gives a
    // different string.
    EXPECT_EQ(lines(alone.out).at(0), "name\t\u0143\u00EE\u0151\u0111\u0155\u00ED\u013A\u00ED\u010D\u013A");
}

// Hostile store files within what a real disk holds: the lookup passes over them in a moment, in little memory.
TEST_F(InspectTest, HostileStoreFilesDoNotStallTheLookup)
{
    const fs::path home = dir / "home";
    for (const char* folder : {".config/heroic/gog_store", ".config/lutris/games", ".local/share/Steam/steamapps"})
        fs::create_directories(home / folder);
    // Written piece by piece: the test's own memory counts in what its children are measured by.
    const auto writeRepeated = [](const fs::path& path, const std::string& head, const std::string& piece,
                                  std::size_t size, const std::string& tail) {
        std::ofstream out(path, std::ios::binary);
        out << head;
        // Writes whole pieces until at least `size` bytes are out, so a file is head plus `size`
        // rounded up to whole pieces plus tail. For system.reg, 40 MiB in 64 KiB pieces makes 640
        // pieces inside one quoted path.
        for (std::size_t written = 0; written < size; written += piece.size())
            out << piece;
        out << tail;
    };
    // An 8 MiB installed list whose every entry points at /nowhere.
    writeRepeated(home / ".config/heroic/gog_store/installed.json", "{\"installed\": [",
                  "{\"appName\": \"1207658001\", \"install_path\": \"/nowhere\", \"platform\": \"windows\"},",
                  std::size_t{8} * 1024 * 1024, "{}]}");
    // A Steam library whose app list runs to 8 MiB.
    writeRepeated(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/nowhere\"\n\t\t\"apps\"\n\t\t{\n",
                  "\t\t\t\"12345\"\t\t\"1000\"\n", std::size_t{8} * 1024 * 1024, "\t\t}\n\t}\n}\n");
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "drive_c");
    writeRepeated(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n[Software\\\\GOG.com\\\\Games\\\\1440151285] 1\n\"path\"=\"C:\\\\",
                  std::string(std::size_t{64} * 1024, 'a'), std::size_t{40} * 1024 * 1024, "\"\n");
    const fs::path game = dir / "Games" / "fallout-2";
    fs::create_directories(game);
    writeTextFile(game / "fallout2.exe", "MZ");
    // The only real game, given by a Lutris game file that names its executable. It must be the
    // only row of the output.
    writeTextFile(home / ".config/lutris/games/fallout-2.yml",
                  "game:\n  exe: " + (game / "fallout2.exe").string() + "\n");

    const auto started = std::chrono::steady_clock::now();
    ProgramRun run =
        inspect(dir, {"games"}, "HOME=" + ShellQuoted(home.string()) + " WINEPREFIX=" + ShellQuoted(prefix.string()));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "game\tLutris\t" + game.string() + "\t" + (game / "data/savegame").string() + "\n");
    // Measured around this one run, on the steady clock, so changes to the wall clock cannot
    // affect it.
    EXPECT_LT(took, std::chrono::seconds(2));
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // This limit is lower than the huge-save test's, and it still covers every child this process
    // has waited for.
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kB at most in any program run of this test";
}

// A path that names no game says so and fails, rather than listing the next game found; a save alone is listed.
TEST_F(InspectTest, SlotsOfAPathThatNamesNoGameOrALoneSave)
{
    const fs::path steam = dir / "home" / ".local" / "share" / "Steam";
    fs::create_directories(steam / "steamapps" / "common" / "Fallout 2");
    // A Steam game that the lookup would find, so a failure with the wrong path proves that the
    // path is not passed over for the next game found.
    writeTextFile(steam / "steamapps" / "appmanifest_38410.acf", "\"AppState\" { \"installdir\" \"Fallout 2\" }");
    writeTextFile(steam / "steamapps" / "common" / "Fallout 2" / "fallout2.exe", "MZ");
    const std::string env =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted((dir / "home").string());
    const std::string typo = (dir / "Games" / "Fallout2-typo").string();
    for (const char* command : {"slots", "games"}) {
        ProgramRun run = inspect(dir, {command, typo, "--catalog", catalogPath}, env);
        // For `games` the run checked is the one without --catalog.
        if (std::string(command) == "games")
            run = inspect(dir, {command, typo}, env);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, "No game folder at " + typo + "\n") << command;
    }

    // A lone SAVE.DAT outside any game folder is listed as one slot row with its name.
    const fs::path save = dir / "Desktop" / "backup of slot 3" / "SAVE.DAT";
    fs::create_directories(save.parent_path());
    SaveBuilder().name("Third").add(Entry::of(ItemCategory::MISC, 4)).writeTo(save.string());
    ProgramRun run = inspect(dir, {"slots", save.string(), "--catalog", catalogPath}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "slot\t" + save.string() + "\tThird\n");
}

// The usage asked for goes where a pager reads it; only a wrong command is an error.
TEST_F(InspectTest, HelpAndVersionOnStdout)
{
    for (const char* option : {"--help", "-h"}) {
        ProgramRun run = inspect(dir, {option});
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.err, "") << option;
        EXPECT_TRUE(run.out.starts_with("usage: vrok-inspect catalog")) << option << ": " << run.out;
        // The help text is exactly the usage that a wrong command prints on stderr.
        EXPECT_EQ(run.out, inspect(dir, {"frobnicate"}).err) << option;
    }
    // The whole usage: every command and option on a line of its own.
    const std::string help = inspect(dir, {"--help"}).out;
    // Each one must start a line, with a two-space indent and a trailing space, so a line matches
    // only as its own entry.
    for (const char* line :
         {"  catalog [FILE] ", "  save FILE ", "  slots [PATH] ", "  games [PATH] ", "  make-catalog PATH ",
          "  --catalog FILE ", "  --game PATH ", "  -v, --verbose ", "  -h, --help ", "  --version "})
        EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line;
    ProgramRun version = inspect(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    // The version is printed as "vrok-inspect 1.01" on stdout with exit code 0.
    EXPECT_EQ(version.out, "vrok-inspect 1.01\n");
}

// Output that cannot be written is a failure, never a cut listing or catalog that looks whole.
TEST_F(InspectTest, FailedWriteOfTheOutputIsReported)
{
    const std::string game = writeGame(dir).string();
    const fs::path save = dir / "save.dat";
    SaveBuilder().name("Arroyo").add(Entry::of(ItemCategory::WEAPON, 2)).writeTo(save.string());
    const std::string home =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted((dir / "home").string());
    // Every command that writes to stdout, help and version included, fails the same way.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"make-catalog", game},
                                                                                      {"catalog", catalogPath},
                                                                                      {"save", save.string()},
                                                                                      {"slots", game},
                                                                                      {"games", game},
                                                                                      {"--help"},
                                                                                      {"--version"}}) {
        SCOPED_TRACE(args[0]);
        // On /dev/full every write fails with ENOSPC, so each run must exit 1 and end stderr with
        // the strerror text of that error.
        ProgramRun run = inspect(dir, args, home, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.ends_with("Cannot write the output: " + std::string(std::strerror(ENOSPC)) + "\n"))
            << run.err;
    }
}

// A real save under a total conversion's items shows that game's names for its item numbers, as the game would.
TEST_F(InspectTest, RealSaveShowsOlympusNames)
{
    const fs::path save = sharedDir() / "saves" / "ali-raheem" / "SLOT02_b2d5c3d0.DAT";
    const fs::path olympus = sharedDir() / "gamedata" / "olympus-2207";
    if (!fs::exists(save) || !fs::exists(olympus))
        GTEST_SKIP() << save << " or " << olympus << " is absent";
    ProgramRun catalog = inspect(dir, {"catalog", "--game", olympus.string()});
    ASSERT_EQ(catalog.exitCode, 0) << catalog.err;
    const std::vector<std::string> items = lines(catalog.out);
    ASSERT_GE(items.size(), 7u);
    // Row 7 is item 7. Searching for a tab from index 2 skips the tab after the one-digit number.
    // In "5\tWEAPON\tPistol (5)\t12\t357" the search finds index 8, and the name that is cut out
    // is "Pistol (5)".
    const std::string seventh = items[6].substr(items[6].find('\t', 2) + 1);
    const std::string name = seventh.substr(0, seventh.find('\t'));

    ProgramRun run = inspect(dir, {"save", save.string(), "--game", olympus.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The save's single entry, at offset 948, is item 7 and must show the catalog's name for it.
    EXPECT_EQ(run.out, "name\tJimbo\n948\t" + name + "\n");
    EXPECT_EQ(name, ".38 \u00AA\u00E3\u00E1\u00E2 (7)"); // where the unmodded game has its Spear
}

TEST_F(InspectTest, GamesListsEveryGameFolderAndSlotsTakeAPath)
{
    // A Wine prefix with GOG's key, and a Steam library in the home with sfall's extra slots.
    const fs::path prefix = dir / "prefix";
    const fs::path gog = prefix / "drive_c" / "GOG Games" / "Fallout 2";
    fs::create_directories(gog);
    writeTextFile(gog / "fallout2.exe", "MZ");
    // The GOG key's path maps through drive_c to `gog`, which holds fallout2.exe.
    writeTextFile(prefix / "system.reg", "WINE REGISTRY Version 2\n\n"
                                         "[Software\\\\GOG.com\\\\Games\\\\1440151285] 1700000000\n"
                                         "\"path\"=\"C:\\\\GOG Games\\\\Fallout 2\"\n");
    const fs::path steam = dir / "home" / ".local" / "share" / "Steam";
    const fs::path game = steam / "steamapps" / "common" / "Fallout 2";
    fs::create_directories(game);
    writeTextFile(steam / "steamapps" / "appmanifest_38410.acf", "\"AppState\" { \"installdir\" \"Fallout 2\" }");
    // master_patches moves the saves, so this game's slots lie under patches/SAVEGAME and not
    // data/savegame.
    writeTextFile(game / "fallout2.cfg", "[system]\nmaster_patches=patches\n");
    for (const char* slot : {"SLOT01", "SLOT250", "SLOT11"})
        fs::create_directories(game / "patches" / "SAVEGAME" / slot);
    // Only SLOT11 holds a save. The SLOT01 and SLOT250 folders are empty.
    SaveBuilder().name("Eleventh").writeTo((game / "patches/SAVEGAME/SLOT11/SAVE.DAT").string());
    // A library on an SD card that is not in.
    const fs::path sd = dir / "run" / "media" / "sd";
    writeTextFile(steam / "steamapps" / "libraryfolders.vdf",
                  "\"libraryfolders\" { \"1\" { \"path\" \"" + sd.string() + "\" } }");
    const std::string env =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted(prefix.string());

    ProgramRun games = inspect(dir, {"games"}, env);
    EXPECT_EQ(games.exitCode, 0) << games.err;
    // The Wine GOG game comes first and the Steam library second. The SD card's library, which
    // does not exist, is not listed.
    const std::vector<std::string> found{"game\tWine GOG\t" + gog.string() + "\t" + (gog / "data/savegame").string(),
                                         "game\tSteam library\t" + game.string() + "\t" +
                                             (game / "patches/SAVEGAME").string()};
    EXPECT_EQ(lines(games.out), found);
    // Told, each with why, only when asked.
    for (const char* verbose : {"-v", "--verbose"}) {
        ProgramRun told = inspect(dir, {"games", verbose}, env);
        EXPECT_EQ(told.exitCode, 0) << told.err;
        std::vector<std::string> expected = found;
        // The missing library appears only with -v or --verbose, as a "skipped" row giving the
        // reason.
        expected.push_back("skipped\tSteam library\tNo folder " + sd.string());
        EXPECT_EQ(lines(told.out), expected) << verbose;
    }

    ProgramRun slots =
        inspect(dir, {"slots", (game / "patches/SAVEGAME/SLOT11/SAVE.DAT").string(), "--catalog", catalogPath}, env);
    EXPECT_EQ(slots.exitCode, 0) << slots.err;
    const std::vector<std::string> out = lines(slots.out);
    // Given a save's path, slots lists that game's ten standard slots, then the extra SLOT11 and
    // SLOT250 found on disk: twelve rows in all.
    ASSERT_EQ(out.size(), 12u);
    // Each save named as it lies on disk, in the game's upper case; of a missing one, what is there of its path.
    const std::string base = (game / "patches/SAVEGAME/").string();
    // The existing SLOT01 folder keeps its case, while the missing file in it is named in lower
    // case. A slot with no folder, such as slot02, is all in lower case.
    EXPECT_EQ(out[0], "slot\t" + base + "SLOT01/save.dat\tCannot open file " + base + "SLOT01/save.dat");
    EXPECT_EQ(out[1], "slot\t" + base + "slot02/save.dat\tCannot open file " + base + "slot02/save.dat");
    EXPECT_EQ(out[10], "slot\t" + base + "SLOT11/SAVE.DAT\tEleventh");
    EXPECT_EQ(out[11], "slot\t" + base + "SLOT250/save.dat\tCannot open file " + base + "SLOT250/save.dat");

    // With an empty home and prefix nothing is found: exit 1 with a message and no rows.
    ProgramRun none = inspect(dir, {"games"},
                              "HOME=" + ShellQuoted((dir / "empty").string()) +
                                  " WINEPREFIX=" + ShellQuoted((dir / "empty").string()));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "No game folder found\n");
}

// The App Paths value of another type: with no game anywhere the lookup says why, as the window does; a game
// another source finds is listed, and the value is among what was passed over.
TEST_F(InspectTest, RegistryValueNotTextIsSaidOrPassedOver)
{
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "drive_c");
    writeTextFile(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1\n"
                  "\"Path\"=dword:00000001\n");
    const std::string env =
        "HOME=" + ShellQuoted((dir / "home").string()) + " WINEPREFIX=" + ShellQuoted(prefix.string());
    // With no path, slots must look the game up. The only source is the registry value of the
    // wrong type, so its message is the error and the exit code is 1.
    ProgramRun slots = inspect(dir, {"slots", "--catalog", catalogPath}, env);
    EXPECT_EQ(slots.exitCode, 1);
    EXPECT_EQ(slots.out, "");
    EXPECT_EQ(slots.err, "Invalid data type for 'Path'\n");

    const fs::path steam = dir / "home" / ".local" / "share" / "Steam";
    const fs::path game = steam / "steamapps" / "common" / "Fallout 2";
    fs::create_directories(game);
    writeTextFile(steam / "steamapps" / "appmanifest_38410.acf", "\"AppState\" { \"installdir\" \"Fallout 2\" }");
    writeTextFile(game / "fallout2.exe", "MZ");
    // Once Steam has a game, the lookup succeeds, and with -v the registry value appears as
    // skipped with the same message.
    ProgramRun games = inspect(dir, {"games", "-v"}, env);
    EXPECT_EQ(games.exitCode, 0) << games.err;
    EXPECT_EQ(lines(games.out), (std::vector<std::string>{"game\tSteam library\t" + game.string() + "\t" +
                                                              (game / "data/savegame").string(),
                                                          "skipped\tWine App Paths\tInvalid data type for 'Path'"}));
}

// With the item facts of the game and with the catalog that ships beside the program alike.
TEST_F(InspectTest, RealSavesShowWhatTheEditorWould)
{
    if (!hasSharedData())
        GTEST_SKIP() << "no real saves at " << sharedDir();
    const std::string tsvCatalog = (dir / "fallout2.inf").string();
    writeTextFile(tsvCatalog, itemInfoTextFromTsv(itemsTsv()));
    const std::vector<RealSave> saves = realSaves();
    ASSERT_FALSE(saves.empty());
    for (const std::vector<std::string>& catalogArgs :
         {std::vector<std::string>{"--catalog", tsvCatalog}, std::vector<std::string>{}}) {
        for (const RealSave& real : saves) {
            SCOPED_TRACE(real.path.string() + (catalogArgs.empty() ? " (shipped catalog)" : " (item facts)"));
            std::vector<std::string> args = {"save", real.path.string()};
            args.insert(args.end(), catalogArgs.begin(), catalogArgs.end());
            ProgramRun run = inspect(dir, args);
            const std::vector<std::string> out = lines(run.out);
            ASSERT_FALSE(out.empty());
            EXPECT_TRUE(out[0].starts_with("name\t"));
            // Saves flagged as from the first game have no inventory marker the program finds:
            // only the name row, with exit code 1.
            if (real.fallout1) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, "Cannot locate inventory data\n");
                EXPECT_EQ(out.size(), 1u);
                continue;
            }
            // Saves holding a modded item fail to walk: the name row, then a failure with exit
            // code 1.
            if (real.modItem) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, "Inventory data corrupted\n");
                EXPECT_EQ(out.size(), 1u);
                continue;
            }
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, "");
            // One row per entry after the name row must match the count byte read from the save's
            // own bytes.
            EXPECT_EQ(static_cast<int>(out.size()) - 1, inventoryCountByte(readFile(real.path)));
            for (std::size_t i = 1; i < out.size(); ++i) {
                const std::size_t tab = out[i].find('\t');
                ASSERT_NE(tab, std::string::npos) << out[i];
                // Each row starts with a positive offset and has a name after its tab.
                EXPECT_GT(std::stoi(out[i].substr(0, tab)), 0);
                EXPECT_GT(out[i].size(), tab + 1);
            }
        }
    }
}

// A listing checked entry by entry against the save's bytes (count, item number, flags byte, walk by length).
TEST_F(InspectTest, RealSaveListingMatchesTheCheckedOne)
{
    const fs::path save = sharedDir() / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT";
    if (!fs::exists(save))
        GTEST_SKIP() << save << " is absent";
    ProgramRun run = inspect(dir, {"save", save.string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The whole listing must equal the stored expected text, byte for byte.
    EXPECT_EQ(run.out, ReadText(VROK_GOLDEN_DIR "/jnovax-SLOT01_1d50d8f8.txt"));
}

} // namespace
} // namespace vrok::test
