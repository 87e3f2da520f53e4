/*
 * Converts text between UTF-8 and code pages 1250, 1251 and 1252, with the code page chosen from a
 * language name. Decoding goes byte by byte through codePoint: bytes below 0x80 stay as they are,
 * and the rest come from a table or from a fixed offset. Only 1250 has an encoder. It inverts that
 * table into a map built on first use, and writes '?' for whatever it cannot hold.
 */
#include "text/CodePages.h"

#include "text/Ascii.h"
#include "text/Utf8.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>

namespace vrok {

namespace {

// Code points of the bytes 80..FF of code page 1250; below 80 every code page here is ASCII.
constexpr std::array<char16_t, 128> kCp1250From80 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Code points of the bytes 80..BF of code page 1251; C0..FF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kCp1251From80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Code points of the bytes 80..9F of code page 1252; A0..FF are Latin-1.
constexpr std::array<char16_t, 32> kCp1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

// Any code page other than 1250 or 1251 decodes as 1252. Example: byte 0xC8 is U+0418 in 1251
// (0x410 + 8) and U+00C8 in 1252.
char32_t codePoint(std::uint8_t byte, CodePage codePage)
{
    if (byte < 0x80) {
        return byte;
    }
    if (codePage == CodePage::Cp1250) {
        return kCp1250From80[byte - 0x80u];
    }
    if (codePage == CodePage::Cp1251) {
        return byte >= 0xC0 ? char32_t{0x0410u + (byte - 0xC0u)} : char32_t{kCp1251From80[byte - 0x80u]};
    }
    return byte >= 0xA0 ? char32_t{byte} : char32_t{kCp1252From80[byte - 0x80u]};
}

// Code page 1250's bytes 80..FF by their code points.
const std::map<char32_t, char>& cp1250Bytes()
{
    // The static local is built once, on the first call, with the map's 128 entries; emplace keeps
    // the first byte for any code point met twice.
    static const std::map<char32_t, char> bytes = [] {
        std::map<char32_t, char> map;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            map.emplace(codePoint(static_cast<std::uint8_t>(byte), CodePage::Cp1250), static_cast<char>(byte));
        }
        return map;
    }();
    return bytes;
}

} // namespace

// The name is matched ignoring ASCII case; any other name, the empty one included, gets 1252.
CodePage CodePageOfLanguage(std::string_view language)
{
    const std::string lower = LowerAscii(language);
    if (lower == "czech" || lower == "polish" || lower == "hungarian") {
        return CodePage::Cp1250;
    }
    if (lower == "russian") {
        return CodePage::Cp1251;
    }
    return CodePage::Cp1252;
}

std::string CodePageToUtf8(std::string_view bytes, CodePage codePage)
{
    std::string out;
    // The reserve is only a lower bound: each byte above 0x7F grows to two or three UTF-8 bytes.
    out.reserve(bytes.size());
    for (const char c : bytes) {
        AppendUtf8(out, codePoint(static_cast<std::uint8_t>(c), codePage));
    }
    return out;
}

std::string Cp1250ToUtf8(std::string_view bytes)
{
    return CodePageToUtf8(bytes, CodePage::Cp1250);
}

// Writes into `out` and returns one past the last byte written. Every table value is below
// U+10000, so room for three bytes per input byte covers the worst case.
char* Cp1250ToUtf8(std::string_view bytes, char* out)
{
    // Names are mostly ASCII: its runs are copied whole.
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        const char* ascii = p;
        while (ascii != end && static_cast<std::uint8_t>(*ascii) < 0x80) {
            ++ascii;
        }
        std::memcpy(out, p, static_cast<std::size_t>(ascii - p));
        out += ascii - p;
        p = ascii;
        if (p != end) {
            // The byte is known to be 0x80 or above here, so the index stays within the table's
            // 128 entries.
            out = WriteUtf8(kCp1250From80[static_cast<std::uint8_t>(*p) - 0x80u], out);
            ++p;
        }
    }
    return out;
}

// `lossless` starts true and turns false at the first character written as '?'. Example: "Ž"
// (U+017D) becomes byte 0x8E, while a character outside 1250 becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8, bool& lossless)
{
    lossless = true;
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p != end) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(p, end, cp);
        // A byte that does not begin a well-formed sequence becomes one '?', and decoding resumes
        // at the next byte.
        if (length == 0) {
            out += '?';
            lossless = false;
            ++p;
            continue;
        }
        p += length;
        // ASCII is copied directly, so the map is consulted only for the code points of bytes
        // 80..FF.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto& bytes = cp1250Bytes();
        const auto found = bytes.find(cp);
        if (found == bytes.end()) {
            out += '?';
            lossless = false;
        } else {
            out += found->second;
        }
    }
    return out;
}

} // namespace vrok
