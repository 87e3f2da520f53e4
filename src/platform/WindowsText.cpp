/*
 * Converts between UTF-8 and UTF-16 through the Windows conversion calls, each in two passes:
 * first to measure the output, then to fill it.
 */
#include "platform/WindowsText.h"

#include <windows.h>

#include <climits>

namespace vrok {

std::wstring WideFromUtf8(const std::string& text)
{
    // Empty input and input longer than the int length the calls take both give an empty result.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length)
{
    if (length == 0 || length > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, out.data(), bytes, nullptr, nullptr);
    return out;
}

} // namespace vrok
