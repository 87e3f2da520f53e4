/*
 * Decodes and checks UTF-8 and makes names read from files printable. IsValidUtf8 walks a whole
 * string with DecodeUtf8. ShownName copies each decodable printable character and escapes every
 * other byte as \xNN.
 */
#include "text/Utf8.h"

namespace vrok {

std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned char lead = *p;
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // 0xC0 and 0xC1 can only begin overlong forms, and leads from 0xF5 up can only give code
    // points past U+10FFFF, so these count as stray bytes. For C3 A9, cp starts as 0x03 and
    // becomes (0x03 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // `min` refuses overlong forms: E0 80 80 assembles to 0, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(p, end, cp);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

std::string ShownName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    // The limit is checked only while bytes remain, so a name of exactly kShownNameLength
    // characters gets no "...". An escaped byte counts as one character.
    for (std::size_t characters = 0; p != end; ++characters) {
        if (characters == kShownNameLength) {
            return shown + "...";
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(p, end, cp);
        // A failed decode escapes only the lead byte. Each continuation byte after it then fails
        // as a stray byte and is escaped in turn.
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
