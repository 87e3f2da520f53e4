#pragma once

#include <string>

namespace vrok {

// The path as given when it exists; otherwise each missing component is looked up without regard to ASCII
// case (the game writes SAVEGAME\SLOT01\SAVE.DAT, Linux folders keep their case). When a component cannot be
// found either way the path is given back unchanged, so the caller's open fails on it.
std::string ResolvePathIgnoringCase(const std::string& path);

} // namespace vrok
