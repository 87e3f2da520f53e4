#pragma once

#include <string>

namespace vrok {

// The path as Wine finds it for the game: each component as the game spells it first (the game writes its save
// folders and file in upper case, SAVEGAME\SLOT01\SAVE.DAT, whatever spelling the path gives them), then without
// regard to case, folded as Windows folds it. When a component cannot be found either way the path is given back
// unchanged, so the caller's open fails on it.
std::string ResolvePathIgnoringCase(const std::string& path);

} // namespace vrok
