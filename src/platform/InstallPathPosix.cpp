#include "platform/InstallPath.h"

#include <optional>

#include "formats/WineRegistry.h"
#include "platform/FileSystem.h"
#include "platform/WinePrefix.h"

namespace vrok {

namespace {

// The registry file as it stands; empty when it cannot be read. A pipe or a folder in its place gives nothing
// rather than a hang.
std::string readRegistryFile(const std::string& path)
{
    std::string text;
    std::string message;
    if (!NativeFileSystem().readWhole(path, text, message)) {
        text.clear();
    }
    return text;
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string ReadInstallPath()
{
    const std::string prefix = WinePrefix();
    if (prefix.empty()) {
        return {};
    }
    const std::string text = readRegistryFile(withoutTrailingSlashes(prefix) + "/system.reg");
    // The 32-bit view first, where the game's 32-bit installer writes, then the native one when that gives no path.
    std::optional<std::string> path = ReadWineRegistryValue(
        text, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe", "Path");
    if (!path || path->empty()) {
        path = ReadWineRegistryValue(text, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe",
                                     "Path");
    }
    return path ? MapWinePath(*path, prefix) : std::string();
}

} // namespace vrok
