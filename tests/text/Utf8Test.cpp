/*
 * Checks the UTF-8 helpers. DecodeUtf8 reads one sequence, and IsValidUtf8 tells UTF-8 from
 * eight-bit code page text. ShownName cuts and escapes names read from files before they are
 * shown.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vrok {
namespace {

// DecodeUtf8 returns the byte length of the sequence at the start of the range and stores its code
// point; 0 means no valid sequence, and then the code point is not checked. Bytes after the
// sequence, such as the '!', are left unread.
TEST(Utf8, DecodesOneSequenceAndRefusesBrokenOnes)
{
    const struct {
        std::string bytes;
        std::size_t length;
        char32_t cp;
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC5\xBE!", 2, U'\u017E'},
        {"\xE2\x82\xAC", 3, U'\u20AC'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},             // a continuation byte first
        {"\xC1\xBF", 0, 0},         // overlong
        {"\xE0\x9F\xBF", 0, 0},     // overlong
        {"\xED\xBF\xBF", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // beyond U+10FFFF
        {"\xE2\x82", 0, 0},         // cut short
        {"\xE2(\xAC", 0, 0},        // not a continuation
        {"\xF8\x88\x80\x80\x80", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(p, p + c.bytes.size(), cp);
        EXPECT_EQ(length, c.length);
        if (c.length != 0) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

TEST(Utf8, Utf8IsToldFromEightBitText)
{
    EXPECT_TRUE(IsValidUtf8("plain ASCII"));
    EXPECT_TRUE(IsValidUtf8("K\u016F\u017Ee \u041A \U0001F600"));
    EXPECT_FALSE(IsValidUtf8("K\xF9\x9E"
                             "e"));            // code page 1250
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // an overlong slash
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));     // cut short
}

// ShownName keeps at most 64 characters and adds "..." when more follow. Control bytes and bytes
// of eight-bit text become \xNN escapes, and each escape counts as one character. So 70 letters
// give 64 plus the mark, and 63 letters and two UTF-8 characters give 63 letters, one character
// and the mark.
TEST(Utf8, NamesFromFilesShowCutAndEscaped)
{
    const std::string long70(70, 'n');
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
             // Sixty-four \x00 escapes and the cut mark, for 100 zero bytes.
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
