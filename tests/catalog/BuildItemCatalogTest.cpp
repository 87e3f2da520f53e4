/*
 * Checks BuildItemCatalog, which takes the bytes a read gave together with the read's failure.
 * With a failure, the complete lines before it become items and the failure is what is reported.
 * With none, a bad line reports ItemInfoLine with its line number and leaves no items and no
 * lists.
 */
#include "catalog/ItemCatalog.h"

#include "CaseName.h"
#include "testkit/FailurePrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vrok {
namespace {

const std::string kThreeLines = "ARMOR \"Coat\" 0 0\r\nKEY \"Key\" 0 0\r\nWEAPON \"Sling\" 7 39\r\n";
const std::size_t kTwoLinesLength = kThreeLines.find("WEAPON");
const Failure kCannotOpen{Failure::Kind::CannotOpenFile, "/opt/vrok/vrok2.inf"};
const Failure kCannotRead{Failure::Kind::CannotReadFile, "/opt/vrok/vrok2.inf"};

// The file's bytes as a read gave them: all of them, or those before a failure.
struct LoadCase {
    const char* label;
    std::string content;
    std::optional<std::size_t> failAfter;
    Failure readFailure;
    Failure expected;
    int expectedCount;
    bool listsBuilt;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.label;
}

// The cut rows end inside the third line (size() - 3 leaves "7 3") or between the CR and LF of the
// second; either way only the two whole lines count. In the 20-byte row the cut falls inside the
// KEY line after the 14-byte first line. There the read failure is reported with no items but with
// lists, though the first line has an empty name.
const LoadCase kLoadCases[] = {
    {"read", kThreeLines, std::nullopt, {}, {}, 3, true},
    {"cannot open", kThreeLines, 0, kCannotOpen, kCannotOpen, 0, true},
    {"fails after two lines", kThreeLines, kTwoLinesLength, kCannotRead, kCannotRead, 2, true},
    // "WEAPON \"Sling\" 7 3" would pass as an item with a wrong number.
    {"fails inside a line", kThreeLines, kThreeLines.size() - 3, kCannotRead, kCannotRead, 2, true},
    {"fails between CR and LF", kThreeLines, kTwoLinesLength - 1, kCannotRead, kCannotRead, 2, true},
    {"read lines hold a parse error", "ARMOR \"\" 0 0\r\nKEY \"Key\" 0 0\r\n", 20, kCannotRead, kCannotRead, 0, true},
    {"parse error",
     "ARMOR \"Coat\" 0 0\r\nCLOTH \"Shirt\" 0 0\r\n",
     std::nullopt,
     {},
     {Failure::Kind::ItemInfoLine, "2"},
     0,
     false},
};

class BuildItemCatalogCase : public testing::TestWithParam<LoadCase> {};

TEST_P(BuildItemCatalogCase, ReportsAndKeepsWhatWasRead)
{
    const LoadCase& c = GetParam();
    // The bytes a read that failed after failAfter bytes would have given.
    const std::string bytes = c.failAfter ? c.content.substr(0, *c.failAfter) : c.content;
    ItemCatalog catalog;
    EXPECT_EQ(BuildItemCatalog(bytes, c.readFailure, catalog), c.expected);
    EXPECT_EQ(catalog.ItemCount(), c.expectedCount);
    const ExchangeList* keys = catalog.exchangeList(ItemCategory::KEY);
    ASSERT_EQ(keys != nullptr, c.listsBuilt);
    if (keys != nullptr) {
        EXPECT_EQ(keys->ItemNumbers.size(), c.expectedCount >= 2 ? 1u : 0u);
        EXPECT_EQ(catalog.exchangeList(ItemCategory::WEAPON)->ItemNumbers.size(), c.expectedCount >= 3 ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, BuildItemCatalogCase, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return caseName(info.param.label); });

TEST(BuildItemCatalog, ParseErrorOnLine12NamesTheLine)
{
    std::string text;
    for (int k = 1; k <= 11; ++k) {
        text += "DRUG \"Pill " + std::to_string(k) + "\" 0 0\r\n";
    }
    text += "DRUG \"Pill 12\" 0\r\nDRUG \"Pill 13\" 0 0\r\n";
    ItemCatalog catalog;
    EXPECT_EQ(MessageText(BuildItemCatalog(text, {}, catalog)), "Item info file parse error on line #12");
    EXPECT_EQ(catalog.ItemCount(), 0);
    EXPECT_EQ(catalog.exchangeList(ItemCategory::DRUG), nullptr);
}

} // namespace
} // namespace vrok
