#include "platform/CaseBlindLookup.h"

#include <vector>

#include "platform/PathSeparator.h"
#include "text/CaseFolding.h"

namespace vrok {

std::string JoinPath(const std::string& folder, std::string_view name)
{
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

} // namespace vrok
