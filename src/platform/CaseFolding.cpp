/*
 * Compares names as equal when their characters upper-case alike. decode reads UTF-8 one character
 * at a time and turns each byte that starts no well-formed sequence into a value above Unicode.
 * SimpleUpperCase maps each character through a table of runs, and SameNameIgnoringCase applies
 * both, in step, to the two names.
 */
#include "platform/CaseFolding.h"

#include <cstdint>

namespace vrok {

namespace {

// Every stride-th code point from first to last upper-cases by adding delta.
struct Run {
    char16_t first;
    char16_t last;
    std::uint8_t stride;
    std::int32_t delta;
};

constexpr Run kUpperCase[] = {
#include "platform/UpperCaseTable.inc"
};

constexpr char32_t kNotUtf8 = 0x110000; // plus the byte: never equal to a character

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The character at `pos` and its length; a byte that does not begin a well-formed sequence stands for itself.
char32_t decode(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const std::size_t left = text.size() - pos;
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Checking the first continuation byte against low and high rejects overlong forms, surrogates
    // and values past U+10FFFF, such as E0 80 or ED A0.
    if (length == 0 || left < length || byte(pos + 1) < low || byte(pos + 1) > high) {
        ++pos;
        return kNotUtf8 + lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(byte(pos + i))) {
            ++pos;
            return kNotUtf8 + lead;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return c;
}

} // namespace

char32_t SimpleUpperCase(char32_t c)
{
    // The runs must be sorted by first, because the loop stops at the first run that starts above
    // c. A value from decode's ill-formed range passes every run unchanged.
    for (const Run& run : kUpperCase) {
        if (c < run.first)
            break;
        if (c <= run.last && (c - run.first) % run.stride == 0)
            return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
    }
    return c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (SimpleUpperCase(decode(a, i)) != SimpleUpperCase(decode(b, j)))
            return false;
    }
    // Both names must end together, so a name never equals a longer one that begins with it.
    return i == a.size() && j == b.size();
}

} // namespace vrok
