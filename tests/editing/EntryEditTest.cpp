/*
 * Drives the editor over the standard save to check what selecting an inventory row, exchanging
 * its item and changing its count do to the view and to the save's bytes. Each table suite selects
 * a row through the fixture, then acts through the fixture's helpers or the editor's click
 * handlers. It compares the window bytes before and after with changedOffsets, so a case fails if
 * any byte outside the fields it names moved. The entry helper turns a row into that entry's
 * offset in the window, and the byte checks add field offsets to it.
 */
#include "EditorFixture.h"

namespace vrok::test {
namespace {

class EntryEditTest : public StandardSaveTest {
protected:
    std::size_t entry(int row) const
    {
        // Offsets come from the fixture's save, whose build() is the file the editor loaded
        // (EditsAreSavedIntoTheFile compares against it), so the editor's own offsets are never
        // used to check themselves.
        return static_cast<std::size_t>(save.entryOffsets()[static_cast<std::size_t>(row)]);
    }
};

struct SelectCase {
    int row;
    std::vector<std::string> exchange;
    std::string count;
    ItemCategory category;
};

// Gives gtest a short label for a failing case instead of a byte dump of the whole struct.
void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << "row " << c.row;
}

class SelectTest : public EntryEditTest, public testing::WithParamInterface<SelectCase> {};

TEST_P(SelectTest, FillsTheExchangeListAndTheCountBox)
{
    const SelectCase& c = GetParam();
    // Set to a real row first, so the check below proves that selecting resets the exchange
    // selection to -1 rather than leaving it untouched; FakeView itself starts at -1.
    view.exchangeSelection = 0;
    select(c.row);
    EXPECT_EQ(view.exchange, c.exchange);
    EXPECT_EQ(view.exchangeSelection, -1);
    EXPECT_EQ(view.count, c.count);
    EXPECT_EQ(editor->SelectedCategory(), c.category);
    // The parsed quantity must agree with the box text: row 2 shows "5" and ShownQuantity gives 5.
    EXPECT_EQ(editor->ShownQuantity(), std::stoi(c.count));
    // Selecting only reads the save; it never marks it modified.
    EXPECT_FALSE(editor->Modified());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SelectTest, testing::Values(
    SelectCase{0, {"Rusty Sword (3)", "Sling (5)", "Laser Pistol (6)", "Knife (11)"}, "1", ItemCategory::WEAPON},
    SelectCase{1, {"Leather Coat (1)", "Robe (10)"},                                  "1", ItemCategory::ARMOR},
    SelectCase{2, {"Red Pill (4)"},                                                   "5", ItemCategory::DRUG},
    SelectCase{3, {},                                                                 "1", ItemCategory::CONTAINER},
    SelectCase{4, {"Rope (8)"},                                                       "3", ItemCategory::MISC}
));
// clang-format on

TEST_F(EntryEditTest, NothingSelectedDoesNothing)
{
    // Snapshot first: none of the three actions below may change a byte.
    const std::vector<std::uint8_t> before = window();
    editor->ListBox1Click();
    EXPECT_TRUE(view.exchange.empty());
    // The count box keeps FakeView's initial "1".
    EXPECT_EQ(view.count, "1");

    select(0);
    editor->Button4Click(); // no exchange row
    // After select(0) the exchange list is filled, but clearing the inventory selection leaves no
    // row to write into.
    view.inventorySelection = -1;
    exchangeFor(1); // no inventory row
    EXPECT_EQ(window(), before);
    EXPECT_FALSE(editor->Modified());
    // No row text is rewritten either.
    EXPECT_EQ(view.rowReplacements, 0);
}

TEST_F(EntryEditTest, ContainerOffersNothingToExchange)
{
    // Row 3 is the container, whose exchange list the SelectTest table shows as empty, so there is
    // no exchange row 0 to apply.
    select(3);
    const std::vector<std::uint8_t> before = window();
    exchangeFor(0);
    EXPECT_EQ(window(), before);
    EXPECT_FALSE(editor->Modified());
}

struct ExchangeCase {
    const char* name;
    int row;         // inventory row
    int exchangeRow; // row of the exchange list
    std::string text;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> written; // entry offset, bytes now there
};

void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExchangeTest : public EntryEditTest, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, WritesOnlyTheEntrysFields)
{
    const ExchangeCase& c = GetParam();
    select(c.row);
    const std::vector<std::uint8_t> before = window();
    exchangeFor(c.exchangeRow);

    const std::vector<std::uint8_t> after = window();
    std::set<std::size_t> expectedChanged;
    // Each listed field must hold exactly its bytes afterwards, but only bytes that differ from
    // before go into expectedChanged. A rewrite of a value already present (SameWeaponRewrites) is
    // therefore accepted without counting as a change.
    for (const auto& [offset, bytes] : c.written) {
        const std::size_t at = entry(c.row) + static_cast<std::size_t>(offset);
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + static_cast<long>(at),
                                            after.begin() + static_cast<long>(at + bytes.size())),
                  bytes)
            << "entry offset " << offset;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (before[at + i] != bytes[i])
                expectedChanged.insert(at + i);
    }
    // The sets must match exactly, so a byte written anywhere outside the listed fields fails the
    // case.
    EXPECT_EQ(changedOffsets(before, after), expectedChanged);
    // Weapon rows carry the "[2]" prefix; the drug row keeps its " x 5" count suffix after the
    // exchange.
    EXPECT_EQ(view.inventory[static_cast<std::size_t>(c.row)], c.text);
    EXPECT_EQ(view.inventorySelection, c.row);
    // Exchanging leaves both list selections where they were.
    EXPECT_EQ(view.exchangeSelection, c.exchangeRow);
    // Modified turns true even when the chosen item is the one already there (SameWeaponRewrites,
    // SameItemStillMarks).
    EXPECT_TRUE(editor->Modified());
}

// WeaponNumber2Zero expects these values at entry offsets 92 and 96; where the entry already holds
// them, the byte loop records no change for those fields.
const std::vector<std::uint8_t> kUnchangedWeapon1 = bigEndian(5);
const std::vector<std::uint8_t> kUnchangedWeapon2 = bigEndian(6);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ExchangeTest, testing::Values(
    ExchangeCase{"WeaponWithNumbers",   0, 2, "[2]Laser Pistol (6)", {{48, bigEndian(6)},  {92, {0xFF, 0xFF, 0xFF, 0xFD}}, {96, {0x00, 0x00, 0x00, 0x07}}}},
    ExchangeCase{"WeaponNumber2Zero",   0, 1, "[2]Sling (5)",        {{48, bigEndian(5)},  {92, kUnchangedWeapon1}, {96, kUnchangedWeapon2}}},
    ExchangeCase{"WeaponTakesNoAmmo",   0, 3, "[2]Knife (11)",       {{48, bigEndian(11)}, {92, bigEndian(0)}, {96, bigEndian(-1)}}},
    ExchangeCase{"SameWeaponRewrites",  0, 0, "[2]Rusty Sword (3)",  {{48, bigEndian(3)},  {92, bigEndian(12)}, {96, bigEndian(-3)}}},
    ExchangeCase{"ArmorOnlyItemNumber", 1, 1, "Robe (10)",           {{48, bigEndian(10)}}},
    ExchangeCase{"SameItemStillMarks",  2, 0, "Red Pill (4) x 5",    {{48, bigEndian(4)}}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Where the up-down steps from when the count box holds no number: the selected entry's count as the save has it.
TEST_F(EntryEditTest, SelectedEntryCountIsTheSavesCount)
{
    // With no row selected there is no entry to read.
    EXPECT_EQ(editor->SelectedEntryCount(), std::nullopt);
    select(2);
    EXPECT_EQ(editor->SelectedEntryCount(), 5);
    view.count = "abc"; // typed, not changed
    // Still 5: the value comes from the save, not from the box text.
    EXPECT_EQ(editor->SelectedEntryCount(), 5);
    change("40000");
    // After change writes 40000, the save holds it and SelectedEntryCount follows.
    EXPECT_EQ(editor->SelectedEntryCount(), 40000);
    select(4);
    EXPECT_EQ(editor->SelectedEntryCount(), 3);
    view.answers.push_back(false); // "Save changes?": No
    // The No answer is needed because change("40000") left edits; the Load drops the selection, so
    // there is no entry again.
    load("01");
    EXPECT_EQ(editor->SelectedEntryCount(), std::nullopt);
}

TEST_F(EntryEditTest, ChangeWithoutAnySelectionPutsBackZero)
{
    // With no entry selected nothing can be written; the box is reset to "0".
    change("abc");
    EXPECT_EQ(view.count, "0");
    EXPECT_FALSE(editor->Modified());
}

struct ChangeCase {
    const char* name;
    std::string separator;
    std::vector<std::string> typed; // typed and changed in turn, on row 2 (count 5)
    std::string countBox;           // what the box shows at the end
    std::int32_t count;             // the entry's count at the end
    std::string row;
    bool modified;
    // Counts setInventoryRow calls, that is, row texts rewritten.
    int replacements;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangeTest : public EntryEditTest, public testing::WithParamInterface<ChangeCase> {};

// Text that is rejected puts back the last written count, not the loaded one; NegativeAfterEdit
// shows 9, not 5. Rejected text covers letters, empty text, a negative number, a value beyond 32
// bits, and grouping with a character other than the view's separator. ThereAndBack writes 7 and
// then 5, so it stays modified and replaces the row twice.
TEST_P(ChangeTest, WritesTheCountOrPutsTheShownOneBack)
{
    const ChangeCase& c = GetParam();
    // Set before selecting so that every parse in the case sees this separator.
    view.separator = c.separator;
    select(2);
    const std::vector<std::uint8_t> before = window();
    for (const std::string& text : c.typed)
        change(text);

    EXPECT_EQ(view.count, c.countBox);
    // The count is the 32-bit value at the entry's first byte.
    EXPECT_EQ(editor->saveGame().bytes().read32(static_cast<int>(entry(2))), c.count);
    // Counts 0 and 1 show no " x N" suffix (Zero, One).
    EXPECT_EQ(view.inventory[2], c.row);
    EXPECT_EQ(view.inventory.size(), 5u);
    EXPECT_EQ(editor->Modified(), c.modified);
    EXPECT_EQ(view.rowReplacements, c.replacements);
    EXPECT_TRUE(view.messages.empty());
    std::set<std::size_t> changed = changedOffsets(before, window());
    // The subtraction is unsigned, so a changed byte before the entry wraps to a huge value and
    // fails too; only the entry's four count bytes may change.
    for (std::size_t offset : changed)
        EXPECT_LT(offset - entry(2), 4u) << "a byte outside the count changed";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChangeTest, testing::Values(
    //         name                 sep        typed                         box        count  row                       modified repl
    ChangeCase{"Letters",           "",        {"abc"},                      "5",       5,     "Red Pill (4) x 5",       false,   0},
    ChangeCase{"Empty",             "",        {""},                         "5",       5,     "Red Pill (4) x 5",       false,   0},
    ChangeCase{"SameNumber",        "",        {"5"},                        "5",       5,     "Red Pill (4) x 5",       false,   0},
    ChangeCase{"ThereAndBack",      "",        {"7", "5"},                   "5",       5,     "Red Pill (4) x 5",       true,    2},
    ChangeCase{"NewCountShownBack", "",        {"7", "x"},                   "7",       7,     "Red Pill (4) x 7",       true,    1},
    ChangeCase{"Zero",              "",        {"0"},                        "0",       0,     "Red Pill (4)",           true,    1},
    ChangeCase{"One",               "",        {"1"},                        "1",       1,     "Red Pill (4)",           true,    1},
    ChangeCase{"Two",               "",        {"2"},                        "2",       2,     "Red Pill (4) x 2",       true,    1},
    ChangeCase{"AboveTheUpDown",    "",        {"32768"},                    "32768",   32768, "Red Pill (4) x 32768",   true,    1},
    ChangeCase{"Beyond32Bits",      "",        {"4294967296"},               "5",       5,     "Red Pill (4) x 5",       false,   0},
    ChangeCase{"Negative",          "",        {"-1"},                       "5",       5,     "Red Pill (4) x 5",       false,   0},
    ChangeCase{"NegativeAfterEdit", "",        {"9", "-20"},                 "9",       9,     "Red Pill (4) x 9",       true,    1},
    ChangeCase{"GroupedComma",      ",",       {"1,000"},                    "1,000",   1000,  "Red Pill (4) x 1000",    true,    1},
    ChangeCase{"GroupedNbsp",       "\u00a0",  {"12\u00a0345"},              "12\u00a0345", 12345, "Red Pill (4) x 12345", true, 1},
    ChangeCase{"OtherSeparator",    ".",       {"1,000"},                    "5",       5,     "Red Pill (4) x 5",       false,   0}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EntryEditTest, EditsAreSavedIntoTheFile)
{
    select(0);
    exchangeFor(2);
    select(4);
    change("9");
    // Saves both edits to slot 01.
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());

    const std::vector<std::uint8_t> file = files.bytes(slotPath("01"));
    std::set<std::size_t> expected;
    // Rusty Sword (3) to Laser Pistol (6) changes only byte 51 of the item number at 48, since 3
    // and 6 differ only in the last byte. The weapon fields at 92 and 96 change in bytes 92 to 95
    // and 99. Rope's count 3 to 9 changes only entry(4)+3.
    for (std::size_t at :
         {entry(0) + 51, entry(0) + 92, entry(0) + 93, entry(0) + 94, entry(0) + 95, entry(0) + 99, entry(4) + 3})
        expected.insert(kHeaderEnd + at);
    EXPECT_EQ(changedOffsets(save.build(), file), expected);
}

} // namespace
} // namespace vrok::test
