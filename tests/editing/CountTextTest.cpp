/*
 * Table-driven tests for `ParseCountText`, which takes the count text and the group separator in
 * use and returns the int32 value, or nullopt when the text is not accepted. The cases cover
 * leading whitespace and sign, the exact int32 bounds, trailing characters and hex prefixes, which
 * are all rejected. Grouped input is accepted only with the given separator and groups of exactly
 * three digits. `PrintTo` keeps the parameter names readable when a case carries multi-byte
 * separators.
 */
#include "editing/CountText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vrok {
namespace {

// An empty separator accepts no grouping at all: "1,000" with "" gives nullopt, while "1000" is
// accepted with ",".
struct CountCase {
    const char* text;
    const char* separator;
    std::optional<std::int32_t> expected;
};

// Readable in test listings: bytes outside printable ASCII are shown as '?'.
void PrintTo(const CountCase& c, std::ostream* os)
{
    const auto printable = [](std::string text) {
        for (char& ch : text)
            if (ch < ' ' || ch > '~')
                ch = '?';
        return text;
    };
    *os << '"' << printable(c.text) << "\" grouped by \"" << printable(c.separator) << '"';
}

class CountTextTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountTextTest, ConvertsLikeThePlatformForDecimalText)
{
    const CountCase& c = GetParam();
    // The raw text is streamed as well, so that a failure shows the exact input.
    EXPECT_EQ(ParseCountText(c.text, c.separator), c.expected) << '"' << c.text << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CountTextTest, testing::Values(
    CountCase{"7",              "",             7},
    CountCase{"  42",           "",             42},
    CountCase{"\t+5",           "",             5},
    CountCase{"-3",             "",             -3},
    CountCase{"0",              "",             0},
    CountCase{"32768",          "",             32768},
    CountCase{"2147483647",     "",             2147483647},
    CountCase{"-2147483648",    "",             std::int32_t{-2147483647 - 1}},
    CountCase{"2147483648",     "",             std::nullopt},
    CountCase{"99999999999",    "",             std::nullopt},
    CountCase{"",               "",             std::nullopt},
    CountCase{"   ",            "",             std::nullopt},
    CountCase{"abc",            "",             std::nullopt},
    CountCase{"5x",             "",             std::nullopt},
    CountCase{"5 ",             "",             std::nullopt},
    CountCase{"+",              "",             std::nullopt},
    CountCase{"$1F",            "",             std::nullopt},
    CountCase{"0x10",           "",             std::nullopt},
    // Grouped as the up-down writes numbers from 1000 on.
    CountCase{"1,000",          ",",            1000},
    CountCase{"32,767",         ",",            32767},
    CountCase{"1.000",          ".",            1000},
    CountCase{"1\u00a0000",     "\u00a0",       1000},
    CountCase{"12\u202f345",    "\u202f",       12345},
    CountCase{"1,234,567",      ",",            1234567},
    CountCase{"1000",           ",",            1000},
    CountCase{"1,000",          "",             std::nullopt},
    CountCase{"1,000",          ".",            std::nullopt},
    CountCase{"1,00",           ",",            std::nullopt},
    CountCase{"1,0000",         ",",            std::nullopt},
    CountCase{"1000,000",       ",",            std::nullopt},
    CountCase{",000",           ",",            std::nullopt},
    CountCase{"1,000,",         ",",            std::nullopt},
    CountCase{"2,147,483,648",  ",",            std::nullopt}
));
// clang-format on

} // namespace
} // namespace vrok
