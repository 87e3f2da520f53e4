#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace vrok {

// `folder` and `name` with this system's separator between them (none more when `folder` ends in one).
std::string JoinPath(const std::string& folder, std::string_view name);

// The name of the entry of `folder` that `name` finds as Wine finds a Windows program's files: `name` itself when
// something of that spelling is there, else, of the names that SameNameIgnoringCase calls the same, the smallest in
// byte order, so the choice never depends on the order the folder lists its names in. Empty when there is none.
std::string FindNameIgnoringCase(FileSystem& files, const std::string& folder, std::string_view name);

// The path of `relative` (parts split by '/' or '\') under `folder`, each part found as FindNameIgnoringCase finds
// it; empty when a part is not there.
std::string FindCaseBlind(FileSystem& files, const std::string& folder, std::string_view relative);

// How the game itself spells a path's part: its save folders and file in upper case (SAVEGAME, SLOTnn, SAVE.DAT),
// anything else as given.
std::string GameSpelling(std::string_view part);

// ResolvePathIgnoringCase's rule ('/' between the parts) on `files`: each part as the game spells it when that is
// there, else the smallest in byte order of the names SameNameIgnoringCase calls the same; the path unchanged when a
// part is found neither way.
std::string ResolveCaseBlind(FileSystem& files, const std::string& path);

} // namespace vrok
