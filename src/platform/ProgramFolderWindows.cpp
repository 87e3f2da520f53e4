/*
 * Finds the program's folder from its module file name and converts the part up to its last
 * separator, separator included, to UTF-8.
 */
#include "platform/ProgramFolder.h"

#include <windows.h>

#include <string>

#include "platform/WindowsText.h"

namespace vrok {

namespace {

// The module's own file name, in full even beyond MAX_PATH.
std::wstring programFile()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A length equal to the buffer size means the name was cut short; the buffer doubles until
        // 32768 units, then gives up with an empty name.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ProgramFolder()
{
    const std::wstring file = programFile();
    const std::size_t separator = file.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : Utf8FromWide(file.data(), separator + 1);
}

} // namespace vrok
