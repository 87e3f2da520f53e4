#include "catalog/ItemCatalog.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrok {
namespace {

using namespace std::string_literals;

// Every category, in the order describe prints their lists and the checks walk them.
constexpr ItemCategory kAllCategories[] = {
    ItemCategory::ARMOR, ItemCategory::CONTAINER, ItemCategory::DRUG, ItemCategory::WEAPON,
    ItemCategory::AMMO,  ItemCategory::MISC,      ItemCategory::KEY,
};

// Each line gets lineEnd after it, the last one too; callers that want no final line end cut it
// off.
std::string joinLines(const std::vector<std::string>& lines, std::string_view lineEnd)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// Line k is MISC "Item k" k 0, so record k's Number1 is k, which ReadsAtMost999Lines checks at
// 999.
std::vector<std::string> validLines(int count)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) {
        lines.push_back("MISC \"Item " + std::to_string(k) + "\" " + std::to_string(k) + " 0");
    }
    return lines;
}

// Everything a reader of the catalog can see, one text per record and per list.
std::vector<std::string> describe(const ItemCatalog& catalog)
{
    // Records print as "k WORD [text] n1 n2". Each list prints its item numbers with their texts,
    // and "none" for a missing list, which differs from an empty list printed with nothing after
    // the colon.
    std::vector<std::string> rows;
    for (int k = 1; k <= catalog.ItemCount(); ++k) {
        const ItemInfo& info = catalog.item(k);
        rows.push_back(std::to_string(k) + " " + std::string(CategoryWord(info.Category)) + " [" +
                       std::string(info.DisplayText) + "] " + std::to_string(info.Number1) + " " +
                       std::to_string(info.Number2));
    }
    for (ItemCategory category : kAllCategories) {
        const ExchangeList* list = catalog.exchangeList(category);
        std::string row = "list " + std::string(CategoryWord(category)) + ":";
        if (list == nullptr) {
            row += " none";
        } else {
            // Texts and ItemNumbers run in step: row r of one belongs to row r of the other.
            EXPECT_EQ(list->Texts.size(), list->ItemNumbers.size());
            for (std::size_t r = 0; r < list->Texts.size(); ++r) {
                row += " " + std::to_string(list->ItemNumbers[r]) + "=[" + std::string(list->Texts[r]) + "]";
            }
        }
        rows.push_back(row);
    }
    return rows;
}

void expectNoLists(const ItemCatalog& catalog)
{
    for (ItemCategory category : kAllCategories) {
        EXPECT_EQ(catalog.exchangeList(category), nullptr) << CategoryWord(category);
    }
}

TEST(ItemCatalog, WorkedExampleGivesRecordsAndLists)
{
    const std::string text =
        joinLines({"ARMOR \"Leather Coat\" 0 0", "CONTAINER \"Old Crate\" 0 0", "WEAPON \"Rusty Sword\" 12 -3",
                   "DRUG,\"Red Pill\",1,0", "WEAPON \"Sling\" 7 0", "", "KEY \"Gate Key\" 0 0"},
                  "\r\n");
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse(text), 0);
    const std::vector<std::string> expected = {
        "1 ARMOR [Leather Coat (1)] 0 0",
        "2 CONTAINER [Old Crate (2)] 0 0",
        "3 WEAPON [Rusty Sword (3)] 12 -3",
        "4 DRUG [Red Pill (4)] 1 0",
        "5 WEAPON [Sling (5)] 7 0",
        "list ARMOR: 1=[Leather Coat (1)]",
        "list CONTAINER:",
        "list DRUG: 4=[Red Pill (4)]",
        "list WEAPON: 3=[Rusty Sword (3)] 5=[Sling (5)]",
        "list AMMO:",
        "list MISC:",
        "list KEY:",
    };
    EXPECT_EQ(describe(catalog), expected);
    // A number past the count gives a record with empty text rather than a failure, and
    // isValidItem holds only from 1 to ItemCount.
    EXPECT_TRUE(catalog.item(6).DisplayText.empty());
    EXPECT_FALSE(catalog.isValidItem(0));
    EXPECT_TRUE(catalog.isValidItem(5));
    EXPECT_FALSE(catalog.isValidItem(6));
}

const std::string kTwoGoodLines = "ARMOR \"First\" 0 0\r\nAMMO \"Second\" 0 0\r\n";

// From the rows: the first word must be a category word exactly, upper-case and with no suffix. A
// line with no word before the quote, a quote with no closing one, an empty name, or fewer than
// two words after the name is an error.
struct RejectedLine {
    const char* label;
    std::string_view line;
};

void PrintTo(const RejectedLine& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const RejectedLine kRejectedLines[] = {
    {"lower-case word",         "armor \"Coat\" 0 0"},
    {"no category word",        "CLOTH \"Coat\" 0 0"},
    {"word with a suffix",      "ARMORED \"Coat\" 0 0"},
    {"no word before quote",    "\"Coat\" 0 0"},
    {"separators before quote", " \t,\"Coat\" 0 0"},
    {"single double quote",     "ARMOR \"Coat 0 0"},
    {"empty name",              "ARMOR \"\" 0 0"},
    {"one number",              "ARMOR \"Coat\" 5"},
    {"no numbers",              "ARMOR \"Coat\" ,\t "},
};
// clang-format on

class ItemCatalogRejectedLine : public testing::TestWithParam<RejectedLine> {};

TEST_P(ItemCatalogRejectedLine, IsParseErrorOnItsLine)
{
    ItemCatalog catalog;
    // The good KEY line after the bad one is not reached, and the failure drops the two good
    // records too: no items and no lists at all, unlike a catalog that ends early.
    EXPECT_EQ(catalog.parse(kTwoGoodLines + std::string(GetParam().line) + "\r\nKEY \"Key\" 0 0\r\n"), 3);
    EXPECT_EQ(catalog.ItemCount(), 0);
    expectNoLists(catalog);
}

INSTANTIATE_TEST_SUITE_P(Lines, ItemCatalogRejectedLine, testing::ValuesIn(kRejectedLines),
                         [](const testing::TestParamInfo<RejectedLine>& info) { return caseName(info.param.label); });

// From the rows: after the name, words are split at spaces, tabs and commas, and only the first
// two count. Each word reads an optional sign and digits up to the first other character, so "-5x"
// is -5 and "+", "--5" and "five" are 0. Vertical tab and form feed are not separators, but they
// are skipped before a number. The name runs from the first to the last double quote, keeping
// blanks, separators and inner quotes. Anything between the category word and the first quote is
// passed over.
struct AcceptedLine {
    const char* label;
    std::string_view line;
    ItemCategory category;
    std::string_view displayText;
    // The numbers are 16-bit, and the rows show values taken modulo 65536: 65535 gives -1, and
    // 1000000 = 15 × 65536 + 16960 gives 16960.
    std::int16_t number1;
    std::int16_t number2;
};

void PrintTo(const AcceptedLine& c, std::ostream* os)
{
    *os << c.label;
}

// Short names keep the table's columns narrow.
constexpr auto A = ItemCategory::ARMOR;
constexpr auto W = ItemCategory::WEAPON;
constexpr auto M = ItemCategory::MISC;
constexpr auto K = ItemCategory::KEY;
// Both numbers have more digits than 64 bits hold; the second, -(10^20 + 1), wraps to -1.
constexpr std::string_view kTooLong = "WEAPON \"Gun\" 100000000000000000000 -100000000000000000001";

// The line is line 3, so its display text ends in (3).
// clang-format off
const AcceptedLine kAcceptedLines[] = {
    // label                    line                                     category, display text, numbers
    {"no number words",         "ARMOR \"Coat\" five six",               A, "Coat (3)",                     0, 0},
    {"sign and trailing junk",  "WEAPON \"Gun\" -5x +7",                 W, "Gun (3)",                      -5, 7},
    {"lone sign, double sign",  "WEAPON \"Gun\" + --5",                  W, "Gun (3)",                      0, 0},
    {"white space in a word",   "WEAPON \"Gun\" \v7 \f-8",               W, "Gun (3)",                      7, -8},
    {"white space as a word",   "WEAPON \"Gun\" \v 5",                   W, "Gun (3)",                      0, 5},
    {"four numbers",            "WEAPON \"Gun\" 5 6 7 8",                W, "Gun (3)",                      5, 6},
    {"wrap at 65536",           "WEAPON \"Gun\" 65535 65536",            W, "Gun (3)",                      -1, 0},
    {"wrap at 32768",           "WEAPON \"Gun\" 32768 -32768",           W, "Gun (3)",
     -32768, -32768},
    {"wrap of large values",    "WEAPON \"Gun\" 1000000 -1000000",       W, "Gun (3)",
     16960, -16960},
    // 10^20 is a multiple of 65536: a conversion that saturates would give -1 and 0 instead.
    {"more digits than fit",    kTooLong,                                W, "Gun (3)",                      0, -1},
    {"junk in the head",        "MISC junk \"Rope\" 1 2",                M, "Rope (3)",                     1, 2},
    {"separators first",        ", \tKEY\t\"Gate Key\" 0 0",             K, "Gate Key (3)",                 0, 0},
    {"no separators, comma",    "MISC\"Rope\"3,4",                       M, "Rope (3)",                     3, 4},
    {"commas only",             "MISC,\"Rope\",3,4",                     M, "Rope (3)",                     3, 4},
    {"inner double quotes",     "MISC \"Deck of \"Tragic\" Cards\" 0 0", M, "Deck of \"Tragic\" Cards (3)", 0, 0},
    {"quoted word in the tail", "MISC \"A\" 1 \"B\" 2 3",                M, "A\" 1 \"B (3)",                2, 3},
    {"blanks at the ends",      "KEY \" Gate \" 0 0",                    K, " Gate  (3)",                   0, 0},
    {"separators in the name",  "KEY \"a, b\tc\" 0 0",                   K, "a, b\tc (3)",                  0, 0},
    {"code page 1250 bytes",    "MISC \"P\xF8\xEDru\xE8ka\" 0 0",        M, "P\u0159\u00EDru\u010Dka (3)",  0, 0},
};
// clang-format on

class ItemCatalogAcceptedLine : public testing::TestWithParam<AcceptedLine> {};

TEST_P(ItemCatalogAcceptedLine, GivesItsRecord)
{
    const AcceptedLine& c = GetParam();
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse(kTwoGoodLines + std::string(c.line) + "\r\n"), 0);
    ASSERT_EQ(catalog.ItemCount(), 3);
    const ItemInfo& info = catalog.item(3);
    EXPECT_EQ(info.Category, c.category);
    EXPECT_EQ(info.DisplayText, c.displayText);
    EXPECT_EQ(info.Number1, c.number1);
    EXPECT_EQ(info.Number2, c.number2);
}

INSTANTIATE_TEST_SUITE_P(Lines, ItemCatalogAcceptedLine, testing::ValuesIn(kAcceptedLines),
                         [](const testing::TestParamInfo<AcceptedLine>& info) { return caseName(info.param.label); });

// From the rows: LF CR and CR CR LF each make an empty line. A NUL ends the line it is in, so a
// NUL first on a line makes that line empty, while one after "1 2" only cuts off the tail.
struct EndCase {
    const char* label;
    std::string text;
    int itemCount;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.label;
}

// A line without a double quote ends the catalog in silence, whatever follows it.
const EndCase kEndCases[] = {
    {"empty file", "", 0},
    {"empty first line", "\r\nARMOR \"A\" 0 0\r\n", 0},
    {"empty line 3", "ARMOR \"A\" 0 0\r\nKEY \"B\" 0 0\r\n\r\nMISC \"C\" 0 0\r\n", 2},
    {"blank line", "ARMOR \"A\" 0 0\r\n \t \r\nMISC \"C\" 0 0\r\n", 1},
    {"words but no quote", "ARMOR \"A\" 0 0\nARMOR Coat 0 0\nMISC \"C\" 0 0", 1},
    {"malformed lines after the end", "ARMOR \"A\" 0 0\n\ncloth \"\" x\nMISC \"\n", 1},
    {"LF CR is two line ends", "ARMOR \"A\" 0 0\n\rKEY \"B\" 0 0", 1},
    {"CR CR LF is two line ends", "ARMOR \"A\" 0 0\r\r\nKEY \"B\" 0 0", 1},
    {"NUL after a line", "ARMOR \"A\" 0 0\r\n\0armor \"B\" 0 0\r\n"s, 1},
    {"NUL in a line ends its tail", "ARMOR \"A\" 0 0\r\nKEY \"B\" 1 2\0 bad"s, 2},
};

class ItemCatalogEnd : public testing::TestWithParam<EndCase> {};

TEST_P(ItemCatalogEnd, EndsWithoutMessage)
{
    const EndCase& c = GetParam();
    ItemCatalog catalog;
    // An early end is not an error: parse returns 0, the items before it are kept and every list
    // exists, even if empty.
    ASSERT_EQ(catalog.parse(c.text), 0);
    EXPECT_EQ(catalog.ItemCount(), c.itemCount);
    for (ItemCategory category : kAllCategories) {
        EXPECT_NE(catalog.exchangeList(category), nullptr) << CategoryWord(category);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ItemCatalogEnd, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<EndCase>& info) { return caseName(info.param.label); });

TEST(ItemCatalog, NulCutsLineIntoParseError)
{
    ItemCatalog catalog;
    EXPECT_EQ(catalog.parse("ARMOR \"A\" 0 0\r\nWEAPON \"B\" 7\0 8\r\n"s), 2);
    EXPECT_EQ(catalog.ItemCount(), 0);
}

TEST(ItemCatalog, LineEndsGiveTheSameCatalog)
{
    const std::vector<std::string> lines = {"ARMOR \"Coat\" 1 2", "WEAPON \"Gun\" 12 29", "KEY \"Key\" 0 0"};
    ItemCatalog reference;
    ASSERT_EQ(reference.parse(joinLines(lines, "\r\n")), 0);
    ASSERT_EQ(reference.ItemCount(), 3);
    // LF alone and CR alone, with and without a line end after the last line, must each give what
    // CR LF gives.
    for (std::string_view lineEnd : {"\n", "\r"}) {
        for (bool endAfterLast : {true, false}) {
            std::string text = joinLines(lines, lineEnd);
            if (!endAfterLast) {
                text.erase(text.size() - lineEnd.size());
            }
            ItemCatalog catalog;
            ASSERT_EQ(catalog.parse(text), 0);
            // int(lineEnd[0]) prints 10 for LF and 13 for CR.
            EXPECT_EQ(describe(catalog), describe(reference)) << "line end " << int(lineEnd[0]) << " " << endAfterLast;
        }
    }
    ItemCatalog mixed;
    // The lines of one file may each end differently.
    ASSERT_EQ(mixed.parse("ARMOR \"Coat\" 1 2\rWEAPON \"Gun\" 12 29\nKEY \"Key\" 0 0\r\n"), 0);
    EXPECT_EQ(describe(mixed), describe(reference));
}

TEST(ItemCatalog, ReadsAtMost999Lines)
{
    std::vector<std::string> lines = validLines(999);
    // Past line 999 nothing is looked at, not even lines that would be parse errors.
    for (const char* bad : {"armor \"x\" 0 0", "MISC \"\" 0 0", "CLOTH \"A\" 1 2", "MISC \"A\" 1"}) {
        for (int i = 0; i < 50; ++i) {
            lines.emplace_back(bad);
        }
    }
    lines.resize(1200, "MISC \"late\" 0 0");
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse(joinLines(lines, "\r\n")), 0);
    EXPECT_EQ(catalog.ItemCount(), 999);
    EXPECT_EQ(catalog.item(999).DisplayText, "Item 999 (999)");
    EXPECT_EQ(catalog.item(999).Number1, 999);
    EXPECT_EQ(catalog.exchangeList(ItemCategory::MISC)->ItemNumbers.size(), 999u);
    EXPECT_EQ(catalog.exchangeList(ItemCategory::MISC)->ItemNumbers.back(), 999);
}

TEST(ItemCatalog, LongLinesAreTakenWhole)
{
    // A 300-byte name, and 300 blanks around each word of the second line; neither line is cut
    // short.
    const std::string name(300, 'n');
    const std::string padding(300, ' ');
    const std::string text =
        "MISC \"" + name + "\" 1 2\r\n" + padding + "WEAPON \"Gun\"" + padding + "5" + padding + "6\r\n";
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse(text), 0);
    ASSERT_EQ(catalog.ItemCount(), 2);
    EXPECT_EQ(catalog.item(1).DisplayText, name + " (1)");
    EXPECT_EQ(catalog.item(2).Category, ItemCategory::WEAPON);
    EXPECT_EQ(catalog.item(2).Number1, 5);
    EXPECT_EQ(catalog.item(2).Number2, 6);
}

TEST(ItemCatalog, ContainerIsNamedButNeverOffered)
{
    ItemCatalog catalog;
    // Containers get records with their category and text, but their exchange list stays empty,
    // while MISC's list holds item 3.
    ASSERT_EQ(catalog.parse("CONTAINER \"Bag\" 0 0\nCONTAINER \"Crate\" 0 0\nMISC \"Rope\" 0 0\n"), 0);
    EXPECT_EQ(catalog.item(1).Category, ItemCategory::CONTAINER);
    EXPECT_EQ(catalog.item(2).DisplayText, "Crate (2)");
    const ExchangeList* containers = catalog.exchangeList(ItemCategory::CONTAINER);
    ASSERT_NE(containers, nullptr);
    EXPECT_TRUE(containers->Texts.empty());
    EXPECT_TRUE(containers->ItemNumbers.empty());
    EXPECT_EQ(catalog.exchangeList(ItemCategory::MISC)->ItemNumbers, std::vector<std::int16_t>{3});
}

TEST(ItemCatalog, ParseReplacesEarlierContents)
{
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse(joinLines(validLines(5), "\n")), 0);
    // A second parse replaces the first whole: record 2, now past the count, is empty and the MISC
    // list is emptied.
    ASSERT_EQ(catalog.parse("KEY \"Key\" 0 0\n"), 0);
    EXPECT_EQ(catalog.ItemCount(), 1);
    EXPECT_TRUE(catalog.item(2).DisplayText.empty());
    EXPECT_TRUE(catalog.exchangeList(ItemCategory::MISC)->Texts.empty());

    // A failed parse returns 2 and leaves no items and no lists, though the catalog had both
    // before.
    EXPECT_EQ(catalog.parse("KEY \"Key\" 0 0\nKEY \"\" 0 0\n"), 2);
    EXPECT_EQ(catalog.ItemCount(), 0);
    EXPECT_TRUE(catalog.item(1).DisplayText.empty());
    expectNoLists(catalog);

    // setEmpty gives no items but every list present and empty, as an empty file would.
    catalog.setEmpty();
    EXPECT_EQ(catalog.ItemCount(), 0);
    for (ItemCategory category : kAllCategories) {
        ASSERT_NE(catalog.exchangeList(category), nullptr);
        EXPECT_TRUE(catalog.exchangeList(category)->Texts.empty());
    }
}

// Every row views the very bytes of its record's text, and no two records' texts overlap.
void expectViewsOfOneBuffer(const ItemCatalog& catalog)
{
    // Records' texts lie in record order, each ending at or before the start of the next. Each
    // list row must have the same pointer and length as its record's text, so a list that still
    // viewed a buffer let go would fail here.
    for (int k = 2; k <= catalog.ItemCount(); ++k) {
        const std::string_view before = catalog.item(k - 1).DisplayText;
        EXPECT_LE(before.data() + before.size(), catalog.item(k).DisplayText.data()) << "item " << k;
    }
    for (ItemCategory category : kAllCategories) {
        const ExchangeList* list = catalog.exchangeList(category);
        ASSERT_NE(list, nullptr);
        for (std::size_t r = 0; r < list->Texts.size(); ++r) {
            const std::string_view text = catalog.item(list->ItemNumbers[r]).DisplayText;
            EXPECT_EQ(list->Texts[r].data(), text.data()) << CategoryWord(category) << " row " << r;
            EXPECT_EQ(list->Texts[r].size(), text.size()) << CategoryWord(category) << " row " << r;
        }
    }
}

// The names are code page 1250 bytes and the texts UTF-8, made in the one buffer at the parse: names of nothing
// but bytes that take three bytes in UTF-8, on the shortest lines there are, grow the texts the most they can.
TEST(ItemCatalog, CodePageNamesBecomeUtf8InTheOneBuffer)
{
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse("KEY\"a\"0 0\n"), 0); // a buffer the next parse outgrows
    // The name bytes and the UTF-8 they must become; the 40-byte name grows to 120 bytes, three
    // for each byte.
    const struct {
        std::string name;
        std::string utf8;
    } names[] = {
        {std::string(40, '\x80'),
         [] {
             std::string euros;
             for (int i = 0; i < 40; ++i) {
                 euros += "\u20AC";
             }
             return euros;
         }()},
        {"\x8A\x9E\xE8", "\u0160\u017E\u010D"},
        {"\x99\x84", "\u2122\u201E"},
        {"Kl\xED\xE8", "Kl\u00ED\u010D"},
    };
    std::string bytes;
    // Item k takes names[k % 4], so item 1 has the second name and item 4 the first. Every line is
    // as short as a KEY line can be, with no separators.
    for (int k = 1; k <= kMaxItemCount; ++k) {
        bytes += "KEY\"" + names[k % std::size(names)].name + "\"0 0\n";
    }
    ASSERT_EQ(catalog.parse(bytes), 0);
    ASSERT_EQ(catalog.ItemCount(), kMaxItemCount);
    for (int k = 1; k <= kMaxItemCount; ++k) {
        ASSERT_EQ(catalog.item(k).DisplayText, names[k % std::size(names)].utf8 + " (" + std::to_string(k) + ")")
            << "item " << k;
    }
    expectViewsOfOneBuffer(catalog);
    // Row 1 of the KEY list is item 2, which took names[2].
    EXPECT_EQ(catalog.exchangeList(ItemCategory::KEY)->Texts[1], "\u2122\u201E (2)");
}

// The records' texts and the lists must follow the catalog through a move and a parse over them.
TEST(ItemCatalog, ListsStayWithTheirRecords)
{
    const std::string shortNames = "MISC \"A\" 1 2\nWEAPON \"B\" 3 4\nMISC \"C\" 5 6\n";
    const std::string longNames =
        "MISC \"" + std::string(40, 'a') + "\" 1 2\nKEY \"" + std::string(60, 'k') + "\" 0 0\n";
    ItemCatalog reference;
    ASSERT_EQ(reference.parse(shortNames), 0);
    const std::vector<std::string> expected = describe(reference);

    ItemCatalog source;
    ASSERT_EQ(source.parse(shortNames), 0);
    // After the move, expectViewsOfOneBuffer checks that moved's lists view moved's own texts.
    ItemCatalog moved(std::move(source));
    // The catalog moved from is empty and parses again without touching the one it was moved into.
    EXPECT_EQ(source.ItemCount(), 0);
    expectNoLists(source);
    // Parsing longer names into source must leave moved's texts as they were.
    ASSERT_EQ(source.parse(longNames), 0);
    EXPECT_EQ(describe(moved), expected);
    expectViewsOfOneBuffer(moved);
    expectViewsOfOneBuffer(source);
    EXPECT_EQ(moved.item(2).DisplayText, "B (2)");

    ItemCatalog assigned;
    ASSERT_EQ(assigned.parse(longNames), 0);
    // Move assignment over a catalog that already held longNames; moved is then parsed again and
    // must not change assigned.
    assigned = std::move(moved);
    ASSERT_EQ(moved.parse(longNames), 0);
    EXPECT_EQ(describe(assigned), expected);
    expectViewsOfOneBuffer(assigned);
    EXPECT_EQ(assigned.item(3).DisplayText, "C (3)");

    // Longer names need new text buffers; the lists must show those, not the ones let go.
    ItemCatalog freshLong;
    ASSERT_EQ(freshLong.parse(longNames), 0);
    ASSERT_EQ(assigned.parse(longNames), 0);
    EXPECT_EQ(describe(assigned), describe(freshLong));
    expectViewsOfOneBuffer(assigned);
    EXPECT_EQ(assigned.item(2).DisplayText, std::string(60, 'k') + " (2)");
    EXPECT_EQ(assigned.exchangeList(ItemCategory::KEY)->Texts.at(0), std::string(60, 'k') + " (2)");

    // Back to the shorter file: nothing of the longer texts shows through, and record 3 is empty again.
    ASSERT_EQ(assigned.parse(shortNames), 0);
    EXPECT_EQ(describe(assigned), expected);
    expectViewsOfOneBuffer(assigned);
    EXPECT_EQ(assigned.item(3).DisplayText, "C (3)");
    // Item 4 lies past the three items of shortNames, so its text is empty.
    EXPECT_TRUE(assigned.item(4).DisplayText.empty());
}

TEST(ItemCatalog, NewCatalogHasNoItemsAndNoLists)
{
    // A catalog never parsed has no lists at all, unlike one after setEmpty or an early end.
    const ItemCatalog catalog;
    EXPECT_EQ(catalog.ItemCount(), 0);
    EXPECT_FALSE(catalog.isValidItem(1));
    expectNoLists(catalog);
}

// The protos belong to the items they were given with: a count that does not match is refused, and a parse or a
// move leaves none behind.
TEST(ItemCatalog, ProtosFollowTheirItems)
{
    ItemCatalog catalog;
    ASSERT_EQ(catalog.parse("MISC \"A\" 0 0\nARMOR \"B\" 0 0\n"), 0);
    // Three protos for two items are refused, and none are set.
    EXPECT_FALSE(catalog.setProtos(std::vector<ItemProto>(3)));
    EXPECT_FALSE(catalog.hasProtos());
    EXPECT_EQ(catalog.proto(1), nullptr);

    std::vector<ItemProto> protos(2);
    // protos[k - 1] belongs to item k: index 1 is item 2.
    protos[1].armorClass = 20;
    ASSERT_TRUE(catalog.setProtos(protos));
    ASSERT_NE(catalog.proto(2), nullptr);
    EXPECT_EQ(catalog.proto(2)->armorClass, 20);
    // Only items 1 to ItemCount have protos, so 0 and 3 give null.
    EXPECT_EQ(catalog.proto(0), nullptr);
    EXPECT_EQ(catalog.proto(3), nullptr);

    ItemCatalog moved(std::move(catalog));
    // The protos go with the move, and the catalog moved from has none.
    EXPECT_FALSE(catalog.hasProtos());
    ASSERT_NE(moved.proto(2), nullptr);
    EXPECT_EQ(moved.proto(2)->armorClass, 20);

    // Parsing drops the protos, even when the text is the same as before.
    ASSERT_EQ(moved.parse("MISC \"A\" 0 0\nARMOR \"B\" 0 0\n"), 0);
    EXPECT_EQ(moved.proto(2), nullptr);
}

} // namespace
} // namespace vrok
