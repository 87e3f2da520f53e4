#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vrok {

class FileSystem;

struct GameSearch;

// How a run went: its exit code (0 done, 1 an edit refused or the file not written, the file then untouched, 2 a
// wrong command line), and whether the save was written, after which nothing makes the code other than 0.
struct EditOutcome {
    int exitCode = 1;
    bool written = false;
};

// vrok-edit: the editor's edits of one save from the command line, applied in order, then written once as the
// window's Save writes it, then the new listing printed to `out`. Whether `out` took it all is the caller's to
// tell (the listing of a written save that cannot be printed says so, and the code stays 0). `search` gives where
// to look for the game of a save (its path given); the system's own places when it is not given.
EditOutcome RunEdit(const std::vector<std::string>& args, FileSystem& files, const std::string& defaultCatalog,
                    const std::string& version, std::ostream& out, std::ostream& err,
                    const std::function<GameSearch(const std::string&)>& search = {});

} // namespace vrok
