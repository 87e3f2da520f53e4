#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vrok {

class FileSystem;

struct GameSearch;

// vrok-inspect: what the editor would show, as text. `files` are the system's; nothing is ever written into them.
// `search` gives where to look for the game (for a path given on the command line, or empty); the system's own
// places when it is not given. Returns the exit code.
int RunInspect(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
               std::ostream& out, std::ostream& err, const std::function<GameSearch(const std::string&)>& search = {});

} // namespace vrok
