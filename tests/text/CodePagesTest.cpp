/*
 * Checks the conversions between eight-bit code pages and UTF-8. Each game language must decode in
 * its own code page. Encoding to code page 1250 must mark what it cannot hold. Cp1250ToUtf8 is
 * checked byte by byte, on whole texts and in its form that writes into a caller's buffer. Where
 * the system has iconv, it is also compared against iconv. That comparison is compiled only when
 * the iconv header exists, and it skips itself when iconv has no CP1250.
 */
#include "text/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
// Defined only when the iconv header is found; AgreesWithIconv builds its comparison only under
// this macro and otherwise skips.
#define VROK_HAVE_ICONV 1
#endif

namespace vrok {
namespace {

// The language names come in mixed case ("czech", "Polish"), so CodePageOfLanguage must match them
// whatever their case; each case pairs bytes in that language's code page with the UTF-8 they must
// become.
TEST(CodePages, LanguagesDecodeInTheirCodePage)
{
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

// One flag reports the whole conversion. The variable starts false and the first call must leave
// it true, so Utf8ToCp1250 has to set it itself, not only clear it when a character is lost.
TEST(CodePages, Utf8ToCp1250MarksWhatItCannotHold)
{
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1250("Ko\u017Een\u00E1 zbroj \u20AC", lossless), "Ko\x9E"
                                                                       "en\xE1 zbroj \x80");
    EXPECT_TRUE(lossless);
    // Two Cyrillic letters give two question marks: one mark for each character, not for each of
    // its UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1250("\u041A\u0430 x", lossless), "?? x");
    EXPECT_FALSE(lossless);
    // A byte that is not valid UTF-8 also becomes a single '?' and clears the flag.
    EXPECT_EQ(Utf8ToCp1250("a\xFF"
                           "b",
                           lossless),
              "a?b");
    EXPECT_FALSE(lossless);
}

TEST(Cp1250ToUtf8, DecodesCzechLetters)
{
    // clang-format off
    const struct { unsigned char byte; const char* utf8; } cases[] = {
        {0x9A, "\xC5\xA1"},     // š
        {0x9E, "\xC5\xBE"},     // ž
        {0xE8, "\xC4\x8D"},     // č
        {0xF8, "\xC5\x99"},     // ř
        {0xEC, "\xC4\x9B"},     // ě
        {0xD9, "\xC5\xAE"},     // Ů
        {0x8A, "\xC5\xA0"},     // Š
        {0xBE, "\xC4\xBE"},     // ľ
        {0xA0, "\xC2\xA0"},     // no-break space
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0xFF, "\xCB\x99"},     // dot above
        // The bytes the code page leaves undefined stand for the control characters of the same number.
        {0x81, "\xC2\x81"},
        {0x83, "\xC2\x83"},
        {0x88, "\xC2\x88"},
        {0x90, "\xC2\x90"},
        {0x98, "\xC2\x98"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1250ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << std::hex << int(c.byte);
    }
}

// The pointer form needs room of the input's size plus kMaxUtf8OfHighByte - 1 more bytes for each
// byte at or above 0x80, and it returns the end of what it wrote.
TEST(Cp1250ToUtf8, WritesIntoRoomOfThreeBytesForEachHighByte)
{
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    // Every byte value, two high bytes that each decode to a three-byte euro sign, pure ASCII, and
    // the empty string.
    for (const std::string& bytes : {every, std::string("\x80\x80"), std::string("ASCII only"), std::string()}) {
        const std::size_t high = static_cast<std::size_t>(
            std::count_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
        // With three bytes for each high byte, as the test name says, "\x80\x80" gets 2 + 2 * 2 =
        // 6 bytes, exactly the two euro signs; the 0xFF filling is never compared, only the bytes
        // up to the returned end.
        std::string room(bytes.size() + high * (kMaxUtf8OfHighByte - 1), '\xFF');
        char* const end = Cp1250ToUtf8(bytes, room.data());
        // The end must stay inside the room, and the bytes before it must equal what the string
        // form returns.
        EXPECT_LE(end, room.data() + room.size());
        EXPECT_EQ(std::string(room.data(), end), Cp1250ToUtf8(bytes));
    }
}

TEST(Cp1250ToUtf8, DecodesWholeTexts)
{
    EXPECT_EQ(Cp1250ToUtf8("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 (12)"),
              "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 (12)");
    EXPECT_EQ(Cp1250ToUtf8(""), "");
    // An embedded zero byte passes through: the conversion goes by the string's length, not by a
    // terminator.
    EXPECT_EQ(Cp1250ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The system's own converter is an independent table for every byte the code page defines.
TEST(Cp1250ToUtf8, AgreesWithIconv)
{
#ifdef VROK_HAVE_ICONV
    // iconv_open returns (iconv_t)-1 when the system cannot convert between the two encodings.
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        GTEST_SKIP() << "iconv has no CP1250 here";
    }
    int compared = 0;
    // Each byte is converted on its own, so that a byte iconv refuses cannot shift the bytes after
    // it.
    for (int byte = 1; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            // Calling iconv with null pointers puts the converter back into its initial state
            // after a failure, before the next byte is tried.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            continue; // one of the undefined bytes, checked above
        }
        EXPECT_EQ(Cp1250ToUtf8(std::string(1, in)), std::string(out, outPtr)) << std::hex << byte;
        ++compared;
    }
    iconv_close(converter);
    // The five undefined bytes listed above leave 255 - 5 = 250. If an iconv refused more bytes
    // than that, it could not pass the test by comparing almost nothing.
    EXPECT_GE(compared, 250);
#else
    GTEST_SKIP() << "no iconv on this system";
#endif
}

} // namespace
} // namespace vrok
