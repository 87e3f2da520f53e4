#include "editing/UpDownStep.h"

#include <algorithm>
#include <optional>

#include "editing/CountText.h"

namespace vrok {

namespace {

// The number a step starts from: the box's, else the entry's count, else the up-down's own position.
std::int32_t stepStart(std::string_view countText, std::string_view thousandsSeparator, std::int32_t position,
                       std::optional<std::int32_t> entryCount)
{
    const std::optional<std::int32_t> shown = ParseCountText(countText, thousandsSeparator);
    if (shown && *shown >= 0)
        return *shown;
    if (entryCount)
        return *entryCount;
    return std::clamp(position, kUpDownMinimum, kUpDownMaximum);
}

} // namespace

UpDownStep StepUpDown(std::string_view countText, std::string_view thousandsSeparator, std::int32_t position,
                      int direction, std::optional<std::int32_t> entryCount)
{
    const std::int32_t from = stepStart(countText, thousandsSeparator, position, entryCount);
    UpDownStep step;
    if (direction > 0)
        // A count above the range (late-game money) is left as it is rather than cut down to the top.
        step.number = from >= kUpDownMaximum ? from : std::max(from + 1, kUpDownMinimum);
    else
        step.number = from > kUpDownMinimum ? from - 1 : kUpDownMinimum;
    step.position = std::clamp(step.number, kUpDownMinimum, kUpDownMaximum);
    step.text = UpDownText(step.number, thousandsSeparator);
    return step;
}

std::string UpDownText(std::int32_t number, std::string_view thousandsSeparator)
{
    // ASCII digits in every locale: Change reads no other.
    std::string digits = std::to_string(number);
    const std::size_t sign = digits.front() == '-' ? 1 : 0;
    if (thousandsSeparator.empty())
        return digits;
    std::string text(digits, 0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            text += thousandsSeparator;
        text += digits[sign + i];
    }
    return text;
}

} // namespace vrok
