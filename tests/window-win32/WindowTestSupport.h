#pragma once

// What the Windows window's tests read of any window: its text and its class; and the design's lengths at a
// resolution.

#include <windows.h>

#include <cmath>
#include <iterator>
#include <string>

namespace vrok::test {

inline std::wstring textOf(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

inline std::wstring classOf(HWND window)
{
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

// A length of the design, which is laid out at 120 dpi, at `dpi`.
inline int scaled(int value, int dpi)
{
    return static_cast<int>(std::lround(value * dpi / 120.0));
}

} // namespace vrok::test
