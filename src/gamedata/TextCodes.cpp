/*
 * Converts game text between UTF-8 and the 8-bit code pages 1250, 1251 and 1252, checks UTF-8, and
 * prepares names for messages. One decoder, nextUtf8, serves IsValidUtf8, Utf8ToCp1250 and
 * ShownName, and it also builds the reverse table for code page 1250. Code page 1250 is decoded by
 * Cp1250ToUtf8; 1251 and 1252 are decoded here, byte by byte, through codePoint.
 */
#include "gamedata/TextCodes.h"

#include "catalog/Cp1250.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace vrok {

namespace {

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

// Bytes below 0x80 mean the same in all three code pages. The only caller, CodePageToUtf8, never
// passes Cp1250 here, because it hands that page to Cp1250ToUtf8.
char32_t codePoint(std::uint8_t byte, CodePage codePage)
{
    if (byte < 0x80) {
        return byte;
    }
    if (codePage == CodePage::Cp1251) {
        // Byte 0xC5 gives 0x0410 + 5 = U+0415; bytes 0x80..0xBF are looked up at index byte -
        // 0x80.
        return byte >= 0xC0 ? char32_t{0x0410u + (byte - 0xC0u)} : char32_t{kCp1251From80[byte - 0x80u]};
    }
    return byte >= 0xA0 ? char32_t{byte} : char32_t{kCp1252From80[byte - 0x80u]};
}

// The length of the well-formed UTF-8 sequence at `p` and its code point; 0 when there is none.
std::size_t nextUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    // Requires p != end, because the lead byte is read before any length check.
    const unsigned char lead = *p;
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // Leads C0 and C1 could only begin overlong forms, and F5..FF would go past U+10FFFF. Those
    // leads, and lone continuation bytes 80..BF, fall to the else and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as broken, so no byte past `end` is read.
    if (static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode and surrogates. For example, E0 80 80 decodes
    // to 0, which is below the 0x800 minimum, while E2 82 AC gives 0x20AC with length 3.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Code page 1250's bytes 80..FF by their code points.
const std::map<char32_t, char>& cp1250Bytes()
{
    // Built once, on first use, by decoding each high byte through Cp1250ToUtf8. If two bytes
    // decode to one code point, emplace keeps the first.
    static const std::map<char32_t, char> bytes = [] {
        std::map<char32_t, char> map;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string utf8 = Cp1250ToUtf8(std::string(1, static_cast<char>(byte)));
            char32_t cp = 0;
            const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
            nextUtf8(p, p + utf8.size(), cp);
            map.emplace(cp, static_cast<char>(byte));
        }
        return map;
    }();
    return bytes;
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace

CodePage CodePageOfLanguage(std::string_view language)
{
    // Only ASCII case is ignored, so "Czech" and "CZECH" both give 1250. Any other word, including
    // the empty one, gives 1252.
    const std::string lower = lowerAscii(language);
    if (lower == "czech" || lower == "polish" || lower == "hungarian") {
        return CodePage::Cp1250;
    }
    if (lower == "russian") {
        return CodePage::Cp1251;
    }
    return CodePage::Cp1252;
}

bool IsValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        char32_t cp = 0;
        const std::size_t length = nextUtf8(p, end, cp);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

std::string CodePageToUtf8(std::string_view bytes, CodePage codePage)
{
    if (codePage == CodePage::Cp1250) {
        return Cp1250ToUtf8(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        AppendUtf8(out, codePoint(static_cast<std::uint8_t>(c), codePage));
    }
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8, bool& lossless)
{
    lossless = true;
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p != end) {
        char32_t cp = 0;
        const std::size_t length = nextUtf8(p, end, cp);
        if (length == 0) {
            out += '?';
            lossless = false;
            ++p;
            continue;
        }
        p += length;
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

std::string ShownName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    for (std::size_t characters = 0; p != end; ++characters) {
        // The limit is checked before each further unit, so a name of exactly kShownNameLength
        // units gets no "...". A printable character and an escaped byte each count as one unit.
        if (characters == kShownNameLength) {
            return shown + "...";
        }
        char32_t cp = 0;
        const std::size_t length = nextUtf8(p, end, cp);
        // Among well-formed characters, only C0 controls and DEL are escaped. A byte that starts
        // no well-formed sequence is escaped on its own and the next byte is tried afresh, so 0x9A
        // becomes \x9A.
        if (length != 0 && cp >= 0x20 && cp != 0x7F) {
            shown.append(reinterpret_cast<const char*>(p), length);
            p += length;
            continue;
        }
        shown += "\\x";
        shown += kHex[*p >> 4];
        shown += kHex[*p & 0xF];
        ++p;
    }
    return shown;
}

} // namespace vrok
