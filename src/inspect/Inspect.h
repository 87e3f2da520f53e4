#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vrok {

class FileSystem;

// vrok-inspect: what the editor would show, as text. `files` are the system's; nothing is ever written into them.
// Returns the exit code.
int RunInspect(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
               std::ostream& out, std::ostream& err);

} // namespace vrok
