#pragma once

#include <cstdint>

namespace vrok {

// The game stores every number of a save and a map file big-endian.
inline std::int32_t Big32(const std::uint8_t* b)
{
    return static_cast<std::int32_t>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                     (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]});
}

inline void PutBig32(std::uint8_t* b, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    b[0] = static_cast<std::uint8_t>(bits >> 24);
    b[1] = static_cast<std::uint8_t>(bits >> 16);
    b[2] = static_cast<std::uint8_t>(bits >> 8);
    b[3] = static_cast<std::uint8_t>(bits);
}

} // namespace vrok
