#pragma once

#include <string>

namespace vrok {

// The folder that holds the running program's file, found by the system's own means (links resolved),
// with a closing separator, so a file name can be appended directly.
std::string ProgramFolder();

} // namespace vrok
