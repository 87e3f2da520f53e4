#pragma once

namespace vrok {

// The separator of the paths this system's programs are given and show.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

} // namespace vrok
