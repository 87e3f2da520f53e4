/*
 * Runs the editor through Load, Save, slot picks and closing against a fake file system, and
 * checks what it asks, writes, reports and shows. A table test replays step scripts with scripted
 * answers to "Save changes?" and compares questions asked, written paths, messages, Modified, rows
 * and file opens. The remaining tests cover a Save that fails or stops part-way, and a save file
 * changed or replaced since Load. They also cover a failed Save behind a Yes answer, and start-up
 * with a missing or broken item info file or an App Paths value of the wrong type.
 */
#include "EditorFixture.h"

#include <deque>
#include <sstream>

namespace vrok::test {
namespace {

// The second slot's save, told apart from the first by its name and rows.
SaveBuilder otherSave()
{
    SaveBuilder save;
    // Loads as the rows "Gate Key (7)" and "Cells (9) x 40" (kSlot02Rows), so a wrong slot shows
    // at once.
    save.name("Arroyo").add(Entry::of(ItemCategory::KEY, 7)).add(Entry::of(ItemCategory::AMMO, 9, 40));
    return save;
}

struct FlowCase {
    const char* name;
    std::vector<std::string> steps; // "pick NN", "load", "edit", "save", "close"
    std::deque<bool> answers;       // to "Save changes?", in order
    int questions;
    std::vector<std::string> writtenSlots;
    std::vector<std::string> messages;
    bool modified;
    std::vector<std::string> rows;
    int opens; // each Load's open, and the open again after each Save's rename
};

void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<std::string> kSlot01Rows = {"[2]Rusty Sword (3)", "Leather Coat (1)", "Red Pill (4) x 5",
                                              "Old Crate (2)", "Rope (8) x 3"};
// Differs from kSlot01Rows only in Red Pill x 6, the result of the "edit" step.
const std::vector<std::string> kEdited01Rows = {"[2]Rusty Sword (3)", "Leather Coat (1)", "Red Pill (4) x 6",
                                                "Old Crate (2)", "Rope (8) x 3"};
const std::vector<std::string> kSlot02Rows = {"Gate Key (7)", "Cells (9) x 40"};
// Slot 03 is never added, so loading it always fails with this message.
const std::string kMissing = "Cannot open file " + slotPath("03");
const std::string kCannotWrite01 =
    "Cannot write file " + slotPath("01") + "\nThe save is unchanged and the edits are kept.";

class LoadSaveFlowTest : public EditorTest, public testing::WithParamInterface<FlowCase> {};

// In SecondLoadWithoutPick, loading the slot already loaded asks nothing, keeps the edits and
// opens the file only once. In NoAtLoadDropsEdits, the Load of 02 goes on after No, so the later
// save and close find no edits and write nothing. PickAloneSavesIntoLoadedSlot shows that picking
// without loading does not retarget Save.
TEST_P(LoadSaveFlowTest, FollowsTheStateTable)
{
    const FlowCase& c = GetParam();
    addSave("01", standardSave());
    addSave("02", otherSave());
    // Built without the marker, so its Load reports "Cannot locate inventory data" and shows no
    // rows (InventoryNotLocated).
    addSave("04", SaveBuilder().name("Broken").noMarker());
    start();
    view.answers = c.answers;

    for (const std::string& step : c.steps) {
        // A prefix test; the text after "pick " is the slot.
        if (step.rfind("pick ", 0) == 0) {
            pick(step.substr(5));
        } else if (step == "load") {
            editor->Button1Click();
        } else if (step == "edit") {
            // Red Pill's count goes from 5 to 6, matching kEdited01Rows.
            select(2);
            change("6");
        } else if (step == "save") {
            editor->Button2Click();
        } else if (step == "close") {
            editor->FormClose();
        } else {
            // Guards the table against a misspelt step.
            FAIL() << "unknown step " << step;
        }
    }

    std::vector<std::string> written;
    for (const FakeFileSystem::Write& write : files.writes())
        written.push_back(write.path);
    // Each of these Saves is the first of the slot: the backup goes first, the record of what was written after.
    std::vector<std::string> expectedWritten;
    for (const std::string& slot : c.writtenSlots) {
        expectedWritten.push_back(slotPath(slot) + ".bak");
        expectedWritten.push_back(slotPath(slot));
        expectedWritten.push_back(slotPath(slot) + ".written");
    }

    EXPECT_EQ(view.questions, c.questions);
    EXPECT_EQ(written, expectedWritten);
    EXPECT_EQ(view.messages, c.messages);
    EXPECT_EQ(editor->Modified(), c.modified);
    EXPECT_EQ(view.inventory, c.rows);
    // In YesAtLoadWritesPreviousFile, the Load of 01 opens once, the Yes Save opens again after
    // its rename, and the Load of 02 opens a third time, giving 3.
    EXPECT_EQ(files.openCount(), c.opens);
    // A leftover answer means a question the table expected was never asked.
    EXPECT_TRUE(view.answers.empty()) << "a scripted answer was not asked for";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LoadSaveFlowTest, testing::Values(
    //        name                               steps                                                   answers        asked  written       messages                          modified rows          opens
    FlowCase{"LoadBeforeAnyPick",                {"load"},                                               {},            0,     {},           {},                               false,   {},           0},
    FlowCase{"SecondLoadWithoutPick",            {"pick 01", "load", "edit", "load"},                    {},            0,     {},           {},                               true,    kEdited01Rows, 1},
    FlowCase{"YesAtLoadWritesPreviousFile",      {"pick 01", "load", "edit", "pick 02", "load"},         {true},        1,     {"01"},       {},                               false,   kSlot02Rows,  3},
    FlowCase{"NoAtLoadDropsEdits",               {"pick 01", "load", "edit", "pick 02", "load", "save", "close"}, {false}, 1, {},          {},                               false,   kSlot02Rows,  2},
    FlowCase{"MissingSave",                      {"pick 03", "load", "save", "close", "load"},           {},            0,     {},           {kMissing},                       false,   {},           0},
    FlowCase{"MissingSaveAfterEdits",            {"pick 01", "load", "edit", "pick 03", "load", "save", "close"}, {true}, 1, {"01"},        {kMissing},                       false,   {},           2},
    FlowCase{"SaveWithoutEdits",                 {"pick 01", "load", "save", "save"},                    {},            0,     {},           {},                               false,   kSlot01Rows,  1},
    FlowCase{"SecondSaveDoesNothing",            {"pick 01", "load", "edit", "save", "save", "close"},   {},            0,     {"01"},       {},                               false,   kEdited01Rows, 2},
    FlowCase{"PickAloneSavesIntoLoadedSlot",     {"pick 01", "load", "edit", "pick 02", "save"},         {},            0,     {"01"},       {},                               false,   kEdited01Rows, 2},
    FlowCase{"CloseWithEditsYes",                {"pick 01", "load", "edit", "close"},                   {true},        1,     {"01"},       {},                               false,   kEdited01Rows, 2},
    FlowCase{"CloseWithEditsNo",                 {"pick 01", "load", "edit", "close"},                   {false},       1,     {},           {},                               true,    kEdited01Rows, 1},
    FlowCase{"CloseWithoutEdits",                {"pick 01", "load", "close"},                           {},            0,     {},           {},                               false,   kSlot01Rows,  1},
    FlowCase{"InventoryNotLocated",              {"pick 04", "load", "save", "close"},                   {},            0,     {},           {"Cannot locate inventory data"}, false,   {},           1}
), [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditorTest, LoadShowsNameAndEmptiesTheExchangeList)
{
    addSave("01", standardSave());
    addSave("02", otherSave());
    start();
    load("01");
    EXPECT_EQ(view.nameLabel, "Vault 13");
    select(0);
    EXPECT_FALSE(view.exchange.empty());

    load("02");
    EXPECT_EQ(view.nameLabel, "Arroyo");
    // The exchange list filled by select(0) on slot 01 must not carry over to slot 02.
    EXPECT_TRUE(view.exchange.empty());
    EXPECT_EQ(view.inventory, kSlot02Rows);
}

TEST_F(EditorTest, YesAtLoadWritesTheEditIntoThePreviousFile)
{
    const SaveBuilder save = standardSave();
    addSave("01", save);
    addSave("02", otherSave());
    start();
    load("01");
    select(2);
    change("6");
    view.answers = {true};
    load("02");

    const std::vector<std::uint8_t>& file = files.bytes(slotPath("01"));
    const std::size_t countAt = kHeaderEnd + static_cast<std::size_t>(save.entryOffsets()[2]);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + countAt, file.begin() + countAt + 4), bigEndian(6));
    // 5 to 6 differs only in the count's last byte, so exactly one file byte may change.
    EXPECT_EQ(changedOffsets(save.build(), file), range(countAt + 3, 1));
}

// A Save that does not reach the disk is reported and keeps the edits for another try.
struct WriteFaultCase {
    const char* name;
    bool failWrites;
    std::optional<std::size_t> failsAfter;
};

void PrintTo(const WriteFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFaultTest : public EditorTest, public testing::WithParamInterface<WriteFaultCase> {};

TEST_P(WriteFaultTest, IsReportedAndCanBeRetried)
{
    const SaveBuilder save = standardSave();
    loadEdited(save);
    // Recorded so the failure can be shown to leave the in-memory window as it was.
    const std::size_t length = editor->saveGame().bytes().windowLength();

    files.faults.newFilesFor = slotPath("01"); // the backup is made
    files.faults.failNewWrites = GetParam().failWrites;
    // Either every new write fails, or the disk accepts 100 bytes and then fails.
    files.faults.newFileFailsAfter = GetParam().failsAfter;
    editor->Button2Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{kCannotWrite01});
    // The edits are kept for a retry.
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->saveGame().bytes().windowLength(), length);

    // With the faults cleared, the same Save must now succeed with no message.
    files.faults = {};
    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    // Guards the end()[-2] access below; each Save's last write is the ".written" record, so the
    // one before it is the slot file.
    ASSERT_GE(files.writes().size(), 2u);
    EXPECT_EQ(files.writes().end()[-2].size, save.build().size()); // the whole file, not only the window
    const std::size_t countAt = kHeaderEnd + static_cast<std::size_t>(save.entryOffsets()[2]);
    EXPECT_EQ(changedOffsets(save.build(), files.bytes(slotPath("01"))), range(countAt + 3, 1));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         testing::Values(WriteFaultCase{"WriteFails", true, std::nullopt},
                                         WriteFaultCase{"DiskFailsAfter100Bytes", false, std::size_t{100}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fails part-way through a Save (600 bytes, then an I/O error or no space) leaves the save as loaded,
// not with one change in and the other out; once the disk works, Save writes both.
TEST_F(EditorTest, SaveStoppedPartWayLeavesTheSaveAsItWas)
{
    const SaveBuilder save = standardSave();
    loadEdited(save); // the third row, Red Pill x 5, now x 6
    select(4);
    change("7"); // the last row, Rope x 3
    files.faults.newFilesFor = slotPath("01");
    // The disk fails after 600 bytes of the new file.
    files.faults.newFileFailsAfter = 600;
    editor->Button2Click();

    EXPECT_EQ(view.messages, std::vector<std::string>{kCannotWrite01});
    EXPECT_EQ(files.bytes(slotPath("01")), save.build());
    // Both the slot and its backup hold the loaded bytes, not a half-written mix.
    EXPECT_EQ(files.bytes(slotPath("01") + ".bak"), save.build());
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(view.inventory.at(2), "Red Pill (4) x 6");
    EXPECT_EQ(view.inventory.at(4), "Rope (8) x 7");
    // No partial file is left beside the slot, its backup and the catalog.
    EXPECT_EQ(files.paths(), (std::vector<std::string>{slotPath("01"), slotPath("01") + ".bak", kCatalogPath}));

    files.faults = {};
    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    const std::vector<int> at = save.entryOffsets();
    std::vector<std::uint8_t> expected = save.build();
    // Each count sits in its entry's last of four bytes, so 5 to 6 and 3 to 7 touch one byte each.
    expected[kHeaderEnd + static_cast<std::size_t>(at[2]) + 3] = 6;
    expected[kHeaderEnd + static_cast<std::size_t>(at[4]) + 3] = 7;
    EXPECT_EQ(files.bytes(slotPath("01")), expected);
}

// "Yes" at the question whose Save does not happen keeps the loaded save and its edits: the Load or the closing
// does not go on, so the user can mend the cause and try again, or answer "No".
struct FailedSaveCase {
    const char* name;
    bool fileChanged; // else the write fails
    bool closing;     // else Load of slot 02
};

void PrintTo(const FailedSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSaveAtQuestionTest : public EditorTest, public testing::WithParamInterface<FailedSaveCase> {
protected:
    void breakSave()
    {
        if (GetParam().fileChanged) {
            // One byte altered on disk makes the loaded copy stale, so the Yes answer's Save is
            // refused.
            files.changeBytes(slotPath("01"), kHeaderEnd + 20, {0xAB});
        } else {
            files.faults.newFilesFor = slotPath("01"); // the backup is made
            files.faults.failNewWrites = true;
        }
    }

    bool act() // false when the action did not go on
    {
        if (GetParam().closing)
            return editor->FormClose();
        editor->Button1Click();
        // A Load of 02 would replace the label with "Arroyo", so "Vault 13" still showing means
        // the Load stopped.
        return view.nameLabel != "Vault 13";
    }
};

TEST_P(FailedSaveAtQuestionTest, KeepsTheEdits)
{
    const FailedSaveCase& c = GetParam();
    addSave("02", otherSave());
    loadEdited(standardSave());
    // Picked so that a Load would target slot 02.
    pick("02");
    breakSave();
    view.answers = {true};
    EXPECT_FALSE(act());
    EXPECT_EQ(view.messages,
              std::vector<std::string>{c.fileChanged ? "Save file was changed by another program; load it again"
                                                     : kCannotWrite01});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(view.inventory, kEdited01Rows);
    EXPECT_EQ(view.nameLabel, "Vault 13");
    // One open: the failed Save did not reopen the file, and slot 02 was never opened.
    EXPECT_EQ(files.openCount(), 1);

    // The cause mended, Yes writes and the action goes on.
    files.faults = {};
    if (c.fileChanged)
        files.changeBytes(slotPath("01"), kHeaderEnd + 20, {standardSave().build()[kHeaderEnd + 20]});
    view.messages.clear();
    view.answers = {true};
    EXPECT_TRUE(act());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    ASSERT_GE(files.writes().size(), 2u);
    EXPECT_EQ(files.writes().end()[-2].path, slotPath("01"));
    // The successful Save wrote the slot and then its ".written" record.
    EXPECT_EQ(files.writes().back().path, slotPath("01") + ".written");
    // One question for each act.
    EXPECT_EQ(view.questions, 2);
}

TEST_P(FailedSaveAtQuestionTest, NoStillDropsTheEdits)
{
    const FailedSaveCase& c = GetParam();
    addSave("02", otherSave());
    loadEdited(standardSave());
    pick("02");
    breakSave();
    // The first act's Yes fails; the second act's No lets the action go on.
    view.answers = {true, false};
    EXPECT_FALSE(act());
    EXPECT_TRUE(act());
    EXPECT_EQ(view.questions, 2);
    if (!c.closing) {
        EXPECT_FALSE(editor->Modified());
        EXPECT_EQ(view.inventory, kSlot02Rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveAtQuestionTest,
                         testing::Values(FailedSaveCase{"WriteFailsAtLoad", false, false},
                                         FailedSaveCase{"WriteFailsAtClose", false, true},
                                         FailedSaveCase{"FileChangedAtLoad", true, false},
                                         FailedSaveCase{"FileChangedAtClose", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game may write the slot while the editor holds it: the newer file is not overwritten.
TEST_F(EditorTest, SaveRefusesAFileChangedSinceLoad)
{
    loadEdited(standardSave());
    // The game's write is imitated by changing one byte after Load.
    files.changeBytes(slotPath("01"), kHeaderEnd + 20, {0xAB});
    const std::vector<std::uint8_t> onDisk = files.bytes(slotPath("01"));

    editor->Button2Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Save file was changed by another program; load it again"});
    EXPECT_TRUE(editor->Modified());
    // Nothing is written, not even the backup.
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.bytes(slotPath("01")), onDisk);
}

TEST_F(EditorTest, SaveRefusesAFileReplacedSinceLoad)
{
    const SaveBuilder save = standardSave();
    loadEdited(save);
    files.replaceFile(slotPath("01"), save.build()); // the same bytes, but a new file

    editor->Button2Click();
    // Identical bytes are still refused, so the check does not rest on content alone.
    EXPECT_EQ(view.messages, std::vector<std::string>{"Save file was changed by another program; load it again"});
    EXPECT_TRUE(editor->Modified());
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.bytes(slotPath("01")), save.build());
}

TEST_F(EditorTest, StartUpReadsTheCatalogAndSetsTheSlotPath)
{
    start();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(view.terminateRequested);
    // start() supplies an item info file of 11 items.
    EXPECT_EQ(editor->catalog().ItemCount(), 11);
    // The slot path the editor derives must agree with the fixture's slotPath.
    EXPECT_EQ(editor->location().SaveFilePath("10"), slotPath("10"));
}

struct StartFailureCase {
    const char* name;
    const char* catalogText; // null: no item info file
    std::string message;
};

void PrintTo(const StartFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartFailureTest : public EditorTest, public testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailureTest, ShowsTheMessageAndEndsTheProgram)
{
    const StartFailureCase& c = GetParam();
    start(c.catalogText);
    EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(view.terminateRequested);
    // A failed start leaves the catalog empty.
    EXPECT_EQ(editor->catalog().ItemCount(), 0);
}

std::string twelfthLineBroken()
{
    std::string text;
    for (int i = 1; i <= 11; ++i)
        text += "MISC \"Item\" 0 0\r\n";
    return text + "CLOTH \"Shirt\" 0 0\r\n";
}
// Kept at namespace scope so the c_str() pointer in the case table stays valid for every run of
// the suite.
const std::string kTwelfthLineBroken = twelfthLineBroken();

INSTANTIATE_TEST_SUITE_P(Table, StartFailureTest,
                         testing::Values(StartFailureCase{"Missing", nullptr, "Cannot open file " + kCatalogPath},
                                         StartFailureCase{"ParseError", kTwelfthLineBroken.c_str(),
                                                          "Item info file parse error on line #12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The App Paths value of the wrong type, no game found elsewhere: said, and the start-up goes on with the items.
TEST_F(EditorTest, RegistryValueNotTextIsSaidAndTheCatalogLoads)
{
    files.addTextFile(kCatalogPath, kTestCatalog);
    // Built by hand rather than through start(), so a lookup that fails can be given.
    editor = std::make_unique<Editor>(view, StartUpPlatform(files, FailingAppPathsLookup('\\'), kCatalogPath, '\\'));
    editor->FormCreate();
    // The message is shown, but the catalog still loads and the program is not ended.
    EXPECT_EQ(view.messages, std::vector<std::string>{"Invalid data type for 'Path'"});
    EXPECT_GT(editor->catalog().ItemCount(), 0);
    EXPECT_FALSE(view.terminateRequested);
}

} // namespace
} // namespace vrok::test
