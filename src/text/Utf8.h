#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vrok {

// Writes a code point as UTF-8 (one to four bytes) at `out` and returns the end: what the code pages, the
// registry's UTF-16 and JSON's escapes all decode to.
inline char* WriteUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

inline void AppendUtf8(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, WriteUtf8(cp, bytes));
}

// The length of the well-formed UTF-8 sequence at `p` (before `end`) and its code point in `cp`; 0 when there is
// none (a stray or overlong byte, a surrogate, a sequence cut short or beyond U+10FFFF).
std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp);

bool IsValidUtf8(std::string_view bytes);

// A name read from a file as a message shows it: at most kShownNameLength characters (then "..."), control
// bytes, and every byte of text that is not UTF-8, as \xNN.
inline constexpr std::size_t kShownNameLength = 64;
std::string ShownName(std::string_view name);

} // namespace vrok
