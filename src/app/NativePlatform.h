#pragma once

#include <string>

#include "editing/Editor.h"

namespace vrok {

// The system's registry, files and the item info file beside the program; the game looked for first where the
// command line points, when it names a path.
EditorPlatform NativePlatform(const std::string& commandLinePath = {});

} // namespace vrok
