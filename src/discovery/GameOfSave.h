#pragma once

#include <string>

#include "discovery/GameFinder.h"

namespace vrok {

// The game a save file belongs to when no game is named, as both tools take it: of the games the lookup finds
// (`search`, with the file as its command line), the first game folder whose save folder, or the VirtualStore of
// it, holds the file; else what the lookup finds upwards from the file (a game folder, a copy of the saves or the
// file alone). None (no game folder, no save folder) when not even that.
FoundGame GameOfSave(const std::string& file, GameSearch search);

// `folder` holds `file`, at any depth; both as they lie in `files`, links followed.
bool FolderHolds(FileSystem& files, const std::string& folder, const std::string& file);

} // namespace vrok
