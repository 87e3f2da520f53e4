/*
 * Checks how the count box's up-down computes a step and how UpDownText writes numbers. Each table
 * row gives the box text, the group separator, the up-down's own position, the selected entry's
 * count if a row is selected, and a direction. The rows show the order of sources: a positive
 * number parsed from the text comes first, then the entry's count, then the position. A step never
 * goes below 1, and an up step above the up-down's range leaves the number as it is. Every result
 * must also parse back to the same number with ParseCountText.
 */
#include "editing/UpDownStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "editing/CountText.h"

namespace vrok {
namespace {

// One row of the table; `name` also becomes the test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct StepCase {
    const char* name;
    const char* text; // in the count box before the click
    const char* separator;
    std::int32_t position;                  // the up-down's own
    std::optional<std::int32_t> entryCount; // of the selected entry; none when no row is selected
    // +1 for an up click, -1 for a down click in every row.
    int direction;
    std::int32_t number;  // in the box after the click
    const char* expected; // its text
};

// Lets gtest print a failing parameter as its name instead of dumping the struct's bytes.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpDownStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(UpDownStepTest, StepsFromTheNumberShown)
{
    const StepCase& c = GetParam();
    // The entry count goes last, so an empty optional stands for no selected row.
    const UpDownStep step = StepUpDown(c.text, c.separator, c.position, c.direction, c.entryCount);
    EXPECT_EQ(step.number, c.number);
    EXPECT_EQ(step.text, c.expected);
    // The position is the number held to the up-down's limits. For example, in
    // ListedAboveRangeUpStays the number stays 63126 while the position is clamped to
    // kUpDownMaximum.
    EXPECT_EQ(step.position, std::clamp(c.number, kUpDownMinimum, kUpDownMaximum));
    // Whatever the up-down writes, Change reads back as the same number.
    EXPECT_EQ(ParseCountText(step.text, c.separator), step.number);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UpDownStepTest, testing::Values(
    //       name                       text           separator   position entry  direction number  expected
    StepCase{"OneDownStays",            "1",           "",         1,       {},     -1,       1,      "1"},
    StepCase{"TopUpStays",              "32767",       "",         32767,   {},     +1,       32767,  "32767"},
    StepCase{"TopUpStaysGrouped",       "32.767",      ".",        32767,   {},     +1,       32767,  "32.767"},
    StepCase{"UpToThousandGrouped",     "999",         ".",        999,     {},     +1,       1000,   "1.000"},
    StepCase{"UpToThousandNbsp",        "999",         "\u00a0",   999,     {},     +1,       1000,   "1\u00a0000"},
    StepCase{"UpToThousandUngrouped",   "999",         "",         999,     {},     +1,       1000,   "1000"},
    StepCase{"GroupedDown",             "1,000",       ",",        1000,    {},     -1,       999,    "999"},
    StepCase{"ArabicSeparator",         "5",           "\u066c",   1,       {},     +1,       6,      "6"},
    StepCase{"ArabicSeparatorGrouped",  "12\u066c345", "\u066c",   1,       {},     +1,       12346,  "12\u066c346"},
    StepCase{"FromTypedNotPosition",    "41",          "",         7,       {},     +1,       42,     "42"},
    StepCase{"LeadingBlanks",           "  41",        "",         7,       {},     -1,       40,     "40"},
    StepCase{"TypedAboveRangeUpStays",  "40000",       "",         1,       {},     +1,       40000,  "40000"},
    StepCase{"ListedAboveRangeUpStays", "63126",       ",",        1,       {},     +1,       63126,  "63,126"},
    StepCase{"AboveRangeDownByOne",     "63126",       "",         1,       {},     -1,       63125,  "63125"},
    StepCase{"AboveRangeGroupedDown",   "40,000",      ",",        1,       {},     -1,       39999,  "39,999"},
    StepCase{"HighestDownByOne",        "2147483647",  "",         1,       {},     -1,       2147483646, "2147483646"},
    StepCase{"TopDown",                 "32767",       "",         1,       {},     -1,       32766,  "32766"},
    StepCase{"ZeroUp",                  "0",           "",         5,       {},     +1,       1,      "1"},
    StepCase{"NegativeStepsFromPosition","-4",         "",         5,       {},     -1,       4,      "4"},
    StepCase{"TextStepsFromPosition",   "abc",         "",         9,       {},     +1,       10,     "10"},
    StepCase{"EmptyStepsFromPosition",  "",            "",         1,       {},     -1,       1,      "1"},
    StepCase{"TrailingTextIsNoNumber",  "41 ",         "",         3,       {},     +1,       4,      "4"},
    StepCase{"ForeignDigitsAreNoNumber","\u0666",      "\u066c",   2,       {},     +1,       3,      "3"},
    StepCase{"PositionHeldToLimits",    "x",           "",         40000,   {},     +1,       32767,  "32767"},
    // With a row selected, a box that holds no number steps from the entry's count.
    StepCase{"TextStepsFromEntry",      "abc",         "",         1,       5,      +1,       6,      "6"},
    StepCase{"NegativeStepsFromEntry",  "-5",          "",         1,       5,      +1,       6,      "6"},
    StepCase{"EmptyDownFromEntry",      "",            "",         9,       5,      -1,       4,      "4"},
    StepCase{"NumberBeforeEntry",       "41",          "",         1,       5,      +1,       42,     "42"},
    StepCase{"ZeroBeforeEntry",         "0",           "",         1,       5,      +1,       1,      "1"},
    StepCase{"EntryOfOneDownStays",     "x",           "",         7,       1,      -1,       1,      "1"},
    StepCase{"EntryOfZeroUp",           "x",           "",         7,       0,      +1,       1,      "1"},
    StepCase{"EntryAboveRangeUpStays",  "x",           ",",        1,       63126,  +1,       63126,  "63,126"},
    StepCase{"EntryAboveRangeDown",     "x",           "",         1,       63126,  -1,       63125,  "63125"}
), [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(UpDownText, GroupsByThreesFromAThousand)
{
    // Numbers below a thousand get no separator even when one is given.
    EXPECT_EQ(UpDownText(1, ","), "1");
    EXPECT_EQ(UpDownText(999, ","), "999");
    // At 1000 the separator is placed before the last three digits.
    EXPECT_EQ(UpDownText(1000, ","), "1,000");
    // A separator of several UTF-8 bytes is inserted whole between groups.
    EXPECT_EQ(UpDownText(1234567, "\u202f"), "1\u202f234\u202f567");
    // The largest int32 value: four groups, three separators.
    EXPECT_EQ(UpDownText(2147483647, "."), "2.147.483.647");
    // An empty separator turns grouping off.
    EXPECT_EQ(UpDownText(1234567, ""), "1234567");
}

} // namespace
} // namespace vrok
