/*
 * Resolves a Posix path one component at a time, joining each to the part already found. Each
 * component is tried first as GameSpelling gives it; when no such entry exists, the folder
 * resolved so far is searched for a name that matches ignoring case.
 */
#include "platform/PosixPaths.h"

#include "platform/CaseBlindLookup.h"
#include "text/CaseFolding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace vrok {

namespace {

bool exists(const std::string& path)
{
    struct stat st {};
    // lstat rather than stat, so a link counts as present even when its target is missing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& folder, std::string_view name)
{
    // An empty folder is the start of a relative path, so the name stands alone.
    if (folder.empty()) {
        return std::string(name);
    }
    std::string out = folder;
    if (out.back() != '/') {
        out.push_back('/');
    }
    out.append(name);
    return out;
}

// The entry of `folder` named like `name`; of several, the first in byte order, so the choice never varies.
bool findIgnoringCase(const std::string& folder, std::string_view name, std::string& found)
{
    // An empty folder means the current directory; a folder that cannot be opened matches nothing.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return false;
    }
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (SameNameIgnoringCase(candidate, name) && (!any || candidate < found)) {
            found = candidate;
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

} // namespace

std::string ResolvePathIgnoringCase(const std::string& path)
{
    if (path.empty()) {
        return path;
    }
    // A leading slash is kept; empty components from doubled or trailing slashes are dropped
    // below, so a//b/ comes out as a/b.
    std::string current = path.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    // The condition uses <= so that the text after the last slash is handled as a component too.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string_view component = std::string_view(path).substr(pos, slash - pos);
        pos = slash + 1;
        if (component.empty()) {
            continue;
        }
        std::string next = join(current, component == "." || component == ".." ? component : GameSpelling(component));
        if (component != "." && component != ".." && !exists(next)) {
            std::string found;
            if (!findIgnoringCase(current, component, found)) {
                // One component found neither way gives back the whole input, never a partly
                // resolved path.
                return path;
            }
            next = join(current, found);
        }
        current = std::move(next);
    }
    return current;
}

} // namespace vrok
