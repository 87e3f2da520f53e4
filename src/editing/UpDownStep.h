#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrok {

// The count box's up-down: its limits and what one click on an arrow (or the Up or Down key) does.
inline constexpr std::int32_t kUpDownMinimum = 1;
inline constexpr std::int32_t kUpDownMaximum = 32767;

struct UpDownStep {
    std::int32_t number = kUpDownMinimum;   // the number now in the box
    std::int32_t position = kUpDownMinimum; // the up-down's own position: the number held to the limits
    std::string text;                       // what the box shows now
};

// One step up (`direction` > 0) or down from the number in the box, read as Change reads it. A number above
// the range is never made smaller by the up arrow, and the down arrow steps it down by one. A box that holds no
// number (a text, or a negative number, which Change refuses too) steps from the selected entry's `entryCount`,
// and with no entry selected from the up-down's own `position`. The text is written with the digits 0-9, grouped
// by threes with `thousandsSeparator` from 1000 on, so Change takes it back in every locale.
UpDownStep StepUpDown(std::string_view countText, std::string_view thousandsSeparator, std::int32_t position,
                      int direction, std::optional<std::int32_t> entryCount);

// A number as the up-down writes it.
std::string UpDownText(std::int32_t number, std::string_view thousandsSeparator);

} // namespace vrok
