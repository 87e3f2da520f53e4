#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vrok {

class FileSystem;

struct GameSearch;

// vrok-edit: the editor's edits of one save from the command line, applied in order, then written once as the
// window's Save writes it. Returns the exit code: 0 done, 1 an edit refused or the file not written (the file then
// untouched), 2 a wrong command line. `search` gives where to look for the game of a save (its path given); the
// system's own places when it is not given.
int RunEdit(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
            const std::string& version, std::ostream& out, std::ostream& err,
            const std::function<GameSearch(const std::string&)>& search = {});

} // namespace vrok
