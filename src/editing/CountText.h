#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vrok {

// The count box's text as a signed 32-bit number: optional leading blanks, an optional sign, decimal digits.
// Digits may also be grouped by threes with the user's thousands separator, as the up-down writes them.
// Anything else (empty, letters, trailing text, beyond 32 bits) gives none.
std::optional<std::int32_t> ParseCountText(std::string_view text, std::string_view thousandsSeparator);

} // namespace vrok
