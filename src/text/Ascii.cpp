/*
 * Whole-string forms of the ASCII-only helpers: the case changes and the case-blind comparison go
 * character by character through the constexpr char versions. Trimming and line splitting return
 * views into the caller's text, which must outlive them.
 */
#include "text/Ascii.h"

#include <algorithm>

namespace vrok {

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    // The lambda picks the char overload, which the bare name could not select among the
    // overloads.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
    return upper;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The four-iterator form returns false for texts of different lengths without reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view TrimAscii(std::string_view text)
{
    while (!text.empty() && IsAsciiBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Example: "a\r\nb\n" gives "a" and "b"; after the last "\n" the text is empty, so no
        // empty line is added.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace vrok
