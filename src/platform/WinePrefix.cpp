/*
 * Finds the Wine prefix and maps Windows paths into it. WinePrefix takes WINEPREFIX, else the home
 * folder (from HOME, or the password database when HOME is unset or empty) plus /.wine, and gives
 * an empty text when there is no home. MapWinePath picks the drive folder from the prefix's
 * dosdevices link for the drive letter and appends the rest of the path with its backslashes
 * turned into slashes.
 */
#include "platform/WinePrefix.h"

#include "text/Ascii.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vrok {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // A lone slash is kept, so the root stays a path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string slashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace

std::string WinePrefix()
{
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + "/.wine" : std::string();
}

std::string MapWinePath(const std::string& windowsPath, const std::string& prefix, FileSystem& files)
{
    if (windowsPath.empty()) {
        return windowsPath;
    }
    const std::string devices = withoutTrailingSlashes(prefix) + "/dosdevices/";
    char letter = 'c';
    std::string rest = windowsPath;
    const char first = windowsPath[0];
    if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(first)) {
        letter = LowerAscii(first);
        rest = windowsPath.substr(2);
    } else if (windowsPath.rfind("\\\\", 0) == 0) {
        // UNC paths such as \\server\share go under dosdevices/unc/ without a drive lookup.
        return devices + "unc/" + slashes(windowsPath.substr(2));
    } else if (first != '\\' && first != '/') {
        return slashes(windowsPath); // relative to wherever the program runs
    }

    const std::string link = devices + letter + ":";
    std::string drive;
    if (const std::filesystem::path target = files.linkTarget(link); !target.empty()) {
        // A relative link target is taken from the dosdevices folder, where the link lives:
        // ../drive_c under /home/u/.wine/dosdevices/ becomes /home/u/.wine/drive_c.
        drive = (target.is_absolute() ? target : std::filesystem::path(devices) / target).lexically_normal().string();
    } else if (letter == 'c' && files.status(link).kind == FileKind::None) {
        drive = withoutTrailingSlashes(prefix) + "/drive_c";
    } else {
        drive = link; // a folder of its own; or no such drive, and a later open fails there and says so
    }
    drive = withoutTrailingSlashes(drive);
    rest = slashes(rest);
    if (rest.empty() || rest.front() != '/') {
        rest.insert(rest.begin(), '/');
    }
    // A drive linked to the root would otherwise give a doubled slash: a drive linked to / with
    // \etc gives /etc.
    return drive == "/" ? rest : drive + rest;
}

} // namespace vrok
