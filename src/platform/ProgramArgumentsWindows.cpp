/*
 * Rebuilds the arguments from the wide command line, skipping the program's name, and converts
 * each one to UTF-8.
 */
#include "platform/ProgramArguments.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

#include "platform/WindowsText.h"

namespace vrok {

std::vector<std::string> ProgramArguments(int /*argc*/, const char* const* /*argv*/)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // A failed split gives null and so an empty list.
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide[i], std::wcslen(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}

} // namespace vrok
