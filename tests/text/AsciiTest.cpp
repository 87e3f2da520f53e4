#include "text/Ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrok {
namespace {

TEST(Ascii, CaseChangesAsciiLettersOnly)
{
    // Bytes beyond ASCII are code page or UTF-8 text: a lower-caser that touched them would break both.
    EXPECT_EQ(LowerAscii("Fallout2.CFG [System] @Z_`{"), "fallout2.cfg [system] @z_`{");
    EXPECT_EQ(LowerAscii("\xC8"
                         "E\xA9TINA \xC3\x8C"),
              "\xC8"
              "e\xA9tina \xC3\x8C");
    EXPECT_EQ(UpperAscii("slot01/save.dat \xE8\xC3\xAC @z_`{"), "SLOT01/SAVE.DAT \xE8\xC3\xAC @Z_`{");
    EXPECT_TRUE(IsAsciiLetter('a') && IsAsciiLetter('Z'));
    EXPECT_FALSE(IsAsciiLetter('@') || IsAsciiLetter('[') || IsAsciiLetter('`') || IsAsciiLetter('{') ||
                 IsAsciiLetter('\xC8'));
    EXPECT_TRUE(SameIgnoringAsciiCase("LibraryFolders", "libraryfolders"));
    EXPECT_TRUE(SameIgnoringAsciiCase("", ""));
    EXPECT_FALSE(SameIgnoringAsciiCase("path", "paths"));
    EXPECT_FALSE(SameIgnoringAsciiCase("\xC8", "\xE8")); // 1250's upper and lower C with caron
    EXPECT_FALSE(SameIgnoringAsciiCase("@", "`"));       // one bit apart, as 'A' and 'a' are
}

TEST(Ascii, TrimTakesBlanksFromBothEndsOnly)
{
    EXPECT_EQ(TrimAscii(" \t\r\n\f\vmaster_dat = x \r\n"), "master_dat = x");
    EXPECT_EQ(TrimAscii("   "), "");
    EXPECT_EQ(TrimAscii(""), "");
    EXPECT_EQ(TrimAscii("\xA0name\xA0"), "\xA0name\xA0"); // a no-break space of a code page is no blank
}

TEST(Ascii, LinesEndAtLineFeedsWithOrWithoutCarriageReturn)
{
    const struct {
        std::string text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo\nthree", {"one", "two", "three"}},
        {"one\n\n\r\n", {"one", "", ""}},
        {"a\rb\r\r\n", {"a\rb\r"}}, // a carriage return alone ends no line
        {std::string("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

} // namespace
} // namespace vrok
