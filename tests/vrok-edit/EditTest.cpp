#include <cstdlib>
#include <sstream>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/ProgramRun.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {

using namespace savewriter;
namespace {

namespace fs = std::filesystem;

ProgramRun edit(const TempDir& dir, const std::vector<std::string>& args)
{
    return RunProgram(VROK_EDIT, dir, args);
}

constexpr const char* kCatalog = "ARMOR \"Leather Armor\" 0 0\n"
                                 "CONTAINER \"Bag\" 0 0\n"
                                 "WEAPON \"Knife\" 0 -1\n"
                                 "MISC \"Rope\" 0 0\n"
                                 "WEAPON \"Pistol\" 12 5\n";

class EditProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeTextFile(dir / "items.inf", kCatalog);
        save.add(Entry::of(ItemCategory::WEAPON, 3).word(4, 1).word(40, 0x02000000).weapon(0, -1))
            .add(Entry::of(ItemCategory::MISC, 4, 3).word(4, 2))
            .add(Entry::of(ItemCategory::CONTAINER, 2).word(4, 3).holding({Entry::of(ItemCategory::MISC, 4, 1)}));
        original = save.build();
        writeFile(path, original);
    }

    ProgramRun run(std::vector<std::string> edits)
    {
        std::vector<std::string> args = {path.string(), "--catalog", (dir / "items.inf").string()};
        args.insert(args.end(), edits.begin(), edits.end());
        return edit(dir, args);
    }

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

TEST_F(EditProgramTest, HelpVersionAndWrongCommands)
{
    const ProgramRun help = edit(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: vrok-edit FILE")) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(edit(dir, {"-h"}).out, help.out);
    const ProgramRun version = edit(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "vrok-edit 1.01\n");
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
    const ProgramRun r = run({"exchange", "1", "5", "remove", "2", "count", "1", "7"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    WholeSaveBuilder expected = save;
    expected.remove(1).capacity(10);
    expected.entry(0).word(0, 7).word(48, 5).word(92, 12).word(96, 5);
    EXPECT_EQ(changedOffsets(expected.build(), readFile(path)), std::set<std::size_t>{});
    EXPECT_EQ(readFile(fs::path(path.string() + ".bak")), original);
    EXPECT_EQ(r.out, listing(expected, {"[2]Pistol (5) x 7", "Bag (2)"}));
}

TEST_F(EditProgramTest, DryRunWritesNothing)
{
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

// Without --catalog or --game the items come from the game folder the save lies in, protos and all, so Add works.
TEST(EditInAGame, ItemsFromTheGameTheFileLiesIn)
{
    const TempDir dir;
    const fs::path game = dir / "Fallout2";
    testing_files::WriteThreeItemGame(game, "english", {"Robe", "Gun", "Bullets"});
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

} // namespace
} // namespace vrok::test
