/*
 * Reads the game's folder from the machine-wide App Paths entry for fallout2.exe, value Path.
 */
#include "platform/InstallPath.h"

#include "platform/WindowsRegistry.h"

namespace vrok {

std::string ReadInstallPath()
{
    return ReadRegistryText(HKEY_LOCAL_MACHINE,
                            L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", L"Path");
}

} // namespace vrok
