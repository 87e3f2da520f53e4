#pragma once

#include <string>

#include "platform/FileSystem.h"

// Wine exists only where Windows does not.
#ifndef _WIN32

namespace vrok {

// Turns a Windows path into a path of this system inside the Wine prefix: the drive through the prefix's
// dosdevices/<letter>: link (drive_c for C: when that link is missing), backslashes into slashes.
// An empty path stays empty. The links are read in `files`.
std::string MapWinePath(const std::string& windowsPath, const std::string& prefix,
                        FileSystem& files = NativeFileSystem());

// The prefix Wine uses: $WINEPREFIX, else ~/.wine.
std::string WinePrefix();

} // namespace vrok

#endif
