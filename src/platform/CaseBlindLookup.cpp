/*
 * Finds files whose names on disk may differ in case from the names a Windows game uses. Each
 * lookup first tries the exact spelling through status. Only when nothing is there does it list
 * the folder and take the smallest name that SameNameIgnoringCase matches. FindCaseBlind walks a
 * relative path part by part below a folder and gives up with an empty result. ResolveCaseBlind
 * walks a whole '/' path, trying the game's upper-case spelling of save parts first, and returns
 * the input unchanged on failure.
 */
#include "platform/CaseBlindLookup.h"

#include <algorithm>
#include <vector>

#include "platform/PathSeparator.h"
#include "text/Ascii.h"
#include "text/CaseFolding.h"

namespace vrok {

std::string JoinPath(const std::string& folder, std::string_view name)
{
    // An empty folder yields the bare name, so a relative name is never turned into a path
    // starting with a separator.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder + std::string(name);
    }
    return folder + kPathSeparator + std::string(name);
}

std::string FindNameIgnoringCase(FileSystem& files, const std::string& folder, std::string_view name)
{
    if (files.status(JoinPath(folder, name)).kind != FileKind::None) {
        return std::string(name);
    }
    std::vector<std::string> names;
    files.list(folder, names);
    std::string best;
    for (std::string& candidate : names) {
        if (SameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
            best = std::move(candidate);
        }
    }
    return best;
}

std::string FindCaseBlind(FileSystem& files, const std::string& folder, std::string_view relative)
{
    std::string path = folder;
    while (!relative.empty()) {
        const std::size_t end = relative.find_first_of("/\\");
        const std::string_view part = relative.substr(0, end);
        relative = end == std::string_view::npos ? std::string_view{} : relative.substr(end + 1);
        // Empty and "." parts are skipped, so "data//proto/./x" walks data, proto and x.
        if (part.empty() || part == ".") {
            continue;
        }
        const std::string found = FindNameIgnoringCase(files, path, part);
        if (found.empty()) {
            return {};
        }
        path = JoinPath(path, found);
    }
    return path;
}

std::string GameSpelling(std::string_view part)
{
    std::string upper = UpperAscii(part);
    // Matches exactly SLOT plus two digits: "slot03" becomes "SLOT03", while "slot3" and "slot123"
    // keep their spelling.
    const bool slotFolder = upper.size() == 6 && upper.compare(0, 4, "SLOT") == 0 && upper[4] >= '0' &&
                            upper[4] <= '9' && upper[5] >= '0' && upper[5] <= '9';
    if (upper == "SAVEGAME" || upper == "SAVE.DAT" || slotFolder) {
        return upper;
    }
    return std::string(part);
}

std::string ResolveCaseBlind(FileSystem& files, const std::string& path)
{
    if (path.empty()) {
        return path;
    }
    const auto join = [](const std::string& folder, std::string_view name) {
        return folder.empty() ? std::string(name) : folder + (folder.back() == '/' ? "" : "/") + std::string(name);
    };
    // A leading '/' is kept; repeated slashes collapse into one because empty parts are skipped.
    std::string current = path.front() == '/' ? "/" : "";
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos <= path.size();) {
        const std::size_t slash = std::min(path.find('/', pos), path.size());
        const std::string_view part = std::string_view(path).substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) {
            continue;
        }
        // "." and ".." are joined as they are and never looked up.
        const bool dots = part == "." || part == "..";
        std::string next = join(current, dots ? std::string(part) : GameSpelling(part));
        if (!dots && files.status(next).kind == FileKind::None) {
            // The first part of a relative path is looked up in the current folder, ".".
            files.list(current.empty() ? "." : current, names);
            std::string best;
            for (std::string& candidate : names) {
                if (SameNameIgnoringCase(candidate, part) && (best.empty() || candidate < best)) {
                    best = std::move(candidate);
                }
            }
            if (best.empty()) {
                return path;
            }
            next = join(current, best);
        }
        current = std::move(next);
    }
    return current;
}

} // namespace vrok
