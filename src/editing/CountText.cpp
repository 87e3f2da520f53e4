/*
 * Turns the count box's text into a signed 32-bit number. ParseCountText skips leading blanks and
 * one sign, then collectDigits gathers the digits, either written plain or grouped by threes with
 * the given separator. The digits are summed in 64 bits, stopping as soon as the value passes the
 * 32-bit range, so no run of digits can overflow. Trailing text of any kind, trailing blanks
 * included, makes collectDigits fail, so the text gives no number.
 */
#include "editing/CountText.h"

#include <limits>
#include <string>

namespace vrok {

namespace {

// Only the ASCII digits count, whatever the locale.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Collects the digits of `text`, either plain or grouped by threes; false when the text is neither.
bool collectDigits(std::string_view text, std::string_view separator, std::string& digits)
{
    // Worked example with separator ",": "1,234,567" gives the first group "1", then ",234" and
    // ",567", so digits is "1234567". "12345,678" fails because its first group is longer than 3,
    // and "1,23" and "1," fail because they run out of text inside a group.
    std::size_t pos = 0;
    std::size_t firstGroup = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        digits += text[pos++];
        ++firstGroup;
    }
    if (firstGroup == 0)
        return false;
    if (pos == text.size())
        return true;
    // An empty separator allows only plain digits, so "1 234" fails even if the user's separator
    // is a blank.
    if (separator.empty() || firstGroup > 3)
        return false;
    while (pos < text.size()) {
        if (text.substr(pos, separator.size()) != separator)
            return false;
        pos += separator.size();
        for (int i = 0; i < 3; ++i, ++pos) {
            if (pos >= text.size() || !isDigit(text[pos]))
                return false;
            digits += text[pos];
        }
    }
    return true;
}

} // namespace

std::optional<std::int32_t> ParseCountText(std::string_view text, std::string_view thousandsSeparator)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::string digits;
    if (!collectDigits(text.substr(pos), thousandsSeparator, digits))
        return std::nullopt;

    // One past the highest value still fits, for the lowest negative number.
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // The limit is 2147483648, one above the int32 maximum, so "-2147483648" survives this
        // loop. Checking after every digit stops a long run of digits before the 64-bit value
        // could overflow.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // "+2147483648" passes the loop but is refused here, while "-2147483648" fits after negation.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace vrok
