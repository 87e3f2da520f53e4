#include "text/CaseFolding.h"

#include "text/Utf8.h"

#include <cstdint>

namespace vrok {

namespace {

struct Run {
    char16_t first;
    char16_t last;
    std::uint8_t stride;
    std::int32_t delta;
};

constexpr Run kUpperCase[] = {
#include "text/UpperCaseTable.inc"
};

constexpr char32_t kNotUtf8 = 0x110000; // plus the byte: never equal to a character

// The character at `pos` and its length; a byte that does not begin a well-formed sequence stands for itself.
char32_t decode(std::string_view text, std::size_t& pos)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size(), c);
    if (length == 0) {
        ++pos;
        return kNotUtf8 + *p;
    }
    pos += length;
    return c;
}

} // namespace

char32_t SimpleUpperCase(char32_t c)
{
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
    return i == a.size() && j == b.size();
}

std::string FoldedName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = decode(name, i);
        if (c >= kNotUtf8) {
            folded += static_cast<char>(c - kNotUtf8); // a byte that is not UTF-8 stays as it is
        } else {
            AppendUtf8(folded, SimpleUpperCase(c));
        }
    }
    return folded;
}

} // namespace vrok
