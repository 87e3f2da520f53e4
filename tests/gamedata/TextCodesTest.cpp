/*
 * Checks the text helpers: decoding 8-bit game text by the code page a language name selects,
 * telling valid UTF-8 from other bytes, encoding UTF-8 into code page 1250 with a flag for loss,
 * and shortening and escaping file names for display. Each test is a table of input and expected
 * output, and no state is shared between tests.
 */
#include "gamedata/TextCodes.h"

#include <gtest/gtest.h>

namespace vrok {
namespace {

TEST(TextCodes, LanguagesDecodeInTheirCodePage)
{
    // The language names are given in mixed case ("czech", "Polish"), and the English case
    // includes bytes 0x80, 0x99 and 0x9F, which must become the characters listed rather than
    // control codes. A literal like "K\xF9\x9E" "e" is split because a \x escape keeps reading hex
    // digits, so "\x9Ee" would be one escape.
    const struct {
        const char* language;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"czech",
         "K\xF9\x9E"
         "e",
         "K\u016F\u017Ee"},
        {"Polish", "\xB3\xF3\xBF", "\u0142\u00F3\u017C"},
        {"russian", "\xCA\xE0\xF0\xF2\xE0 \xA8\xB8", "\u041A\u0430\u0440\u0442\u0430 \u0401\u0451"},
        {"english", "Caf\xE9 \x80\x99\x9F", "Caf\u00E9 \u20AC\u2122\u0178"},
        {"german", "Gro\xDF", "Gro\u00DF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(CodePageToUtf8(c.bytes, CodePageOfLanguage(c.language)), c.utf8);
    }
}

TEST(TextCodes, Utf8IsToldFromEightBitText)
{
    EXPECT_TRUE(IsValidUtf8("plain ASCII"));
    EXPECT_TRUE(IsValidUtf8("K\u016F\u017Ee \u041A \U0001F600"));
    EXPECT_FALSE(IsValidUtf8("K\xF9\x9E"
                             "e"));            // code page 1250
    // The checks go beyond the lead and continuation bit patterns: an overlong form and a
    // surrogate are rejected even though their bits look like UTF-8, and a sequence cut off at the
    // end of the string fails.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // an overlong slash
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));     // cut short
}

TEST(TextCodes, Utf8ToCp1250MarksWhatItCannotHold)
{
    // The flag is assigned on every call, not only cleared: it starts false and the first call
    // turns it true, so it reports on the last call alone.
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1250("Ko\u017Een\u00E1 zbroj \u20AC", lossless), "Ko\x9E"
                                                                       "en\xE1 zbroj \x80");
    EXPECT_TRUE(lossless);
    EXPECT_EQ(Utf8ToCp1250("\u041A\u0430 x", lossless), "?? x");
    EXPECT_FALSE(lossless);
    // A byte that is not valid UTF-8 is also replaced by '?' and clears the flag, rather than
    // failing the whole conversion.
    EXPECT_EQ(Utf8ToCp1250("a\xFF"
                           "b",
                           lossless),
              "a?b");
    EXPECT_FALSE(lossless);
}

TEST(TextCodes, NamesFromFilesShowCutAndEscaped)
{
    const std::string long70(70, 'n');
    // Names of up to 64 shown characters are kept, and longer ones are cut to 64 and given "...";
    // control bytes and 0x7F are shown as \x with two upper-case hex digits. The name of 63 'n'
    // and two two-byte letters has 65 characters, so one whole letter is kept and none is split.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"00000001.pro", "00000001.pro"},
        {std::string(64, 'n'), std::string(64, 'n')},
        {long70, std::string(64, 'n') + "..."},
        {std::string("a\0b\r\n\x7F\x1B", 7), "a\\x00b\\x0D\\x0A\\x7F\\x1B"},
        {std::string(100, '\0'),
         [] {
             // The limit counts characters of the name, not of the output: 64 NUL bytes become 256
             // characters of escapes before the "...".
             std::string escaped;
             for (int i = 0; i < 64; ++i) {
                 escaped += "\\x00";
             }
             return escaped + "...";
         }()},
        // UTF-8 counts by characters and is kept; 8-bit text is escaped byte by byte.
        {"K\u016F\u017Ee", "K\u016F\u017Ee"},
        {std::string(63, 'n') + "\u017E\u017E", std::string(63, 'n') + "\u017E..."},
        {"K\xF9\x9E"
         "e",
         "K\\xF9\\x9Ee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownName(c.name), c.shown);
    }
}

} // namespace
} // namespace vrok
