#include "catalog/ItemCatalog.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vrok {
namespace {

const std::string kThreeLines = "ARMOR \"Coat\" 0 0\r\nKEY \"Key\" 0 0\r\nWEAPON \"Sling\" 7 39\r\n";
const std::size_t kTwoLinesLength = kThreeLines.find("WEAPON");

// The file's bytes as a read gave them: all of them, or those before a failure with its message.
struct LoadCase {
    const char* label;
    std::string content;
    std::optional<std::size_t> failAfter;
    std::string failMessage;
    std::string expectedMessage;
    int expectedCount;
    bool listsBuilt;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.label;
}

const LoadCase kLoadCases[] = {
    {"read", kThreeLines, std::nullopt, "", "", 3, true},
    {"cannot open", kThreeLines, 0, "Cannot open file /opt/vrok/vrok2.inf", "Cannot open file /opt/vrok/vrok2.inf", 0,
     true},
    {"fails after two lines", kThreeLines, kTwoLinesLength, "Read error", "Read error", 2, true},
    // "WEAPON \"Sling\" 7 3" would pass as an item with a wrong number.
    {"fails inside a line", kThreeLines, kThreeLines.size() - 3, "Read error", "Read error", 2, true},
    {"fails between CR and LF", kThreeLines, kTwoLinesLength - 1, "Read error", "Read error", 2, true},
    {"read lines hold a parse error", "ARMOR \"\" 0 0\r\nKEY \"Key\" 0 0\r\n", 20, "Read error", "Read error", 0, true},
    {"parse error", "ARMOR \"Coat\" 0 0\r\nCLOTH \"Shirt\" 0 0\r\n", std::nullopt, "",
     "Item info file parse error on line #2", 0, false},
};

class BuildItemCatalogCase : public testing::TestWithParam<LoadCase> {};

TEST_P(BuildItemCatalogCase, ReportsAndKeepsWhatWasRead)
{
    const LoadCase& c = GetParam();
    const std::string bytes = c.failAfter ? c.content.substr(0, *c.failAfter) : c.content;
    ItemCatalog catalog;
    EXPECT_EQ(BuildItemCatalog(bytes, c.failMessage, catalog), c.expectedMessage);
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
    EXPECT_EQ(BuildItemCatalog(text, "", catalog), "Item info file parse error on line #12");
    EXPECT_EQ(catalog.ItemCount(), 0);
    EXPECT_EQ(catalog.exchangeList(ItemCategory::DRUG), nullptr);
}

} // namespace
} // namespace vrok
