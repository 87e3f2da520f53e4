#include "discovery/Paths.h"

#include <algorithm>
#include <fstream>

#include "platform/CaseBlindLookup.h"
#include "platform/FileSystem.h"
#include "text/Ascii.h"

#ifndef _WIN32
#include "platform/PosixPaths.h"
#include "platform/WinePrefix.h"
#endif

namespace vrok {

namespace fs = std::filesystem;

// Paths cross the platform layer as UTF-8.
fs::path FsPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(FsPath(path), error);
}

// The whole file when it is a plain file of at most `maxSize` bytes; empty otherwise. A pipe in its place gives
// nothing rather than a hang.
std::string ReadStoreFile(const std::string& path, std::uintmax_t maxSize)
{
    std::error_code error;
    const fs::path file = FsPath(path);
    if (path.empty() || !fs::is_regular_file(file, error)) {
        return {};
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > maxSize) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The names in a folder; none when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    if (folder.empty()) {
        return names;
    }
    fs::directory_iterator it(FsPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(Utf8Path(it->path().filename()));
    }
    return names;
}

// `folder`/`name` with the name in whatever case the folder has it (FindNameIgnoringCase's rule). When there is
// none, the name as given.
std::string ChildIgnoringCase(const std::string& folder, std::string_view name)
{
    const std::string found = FindNameIgnoringCase(NativeFileSystem(), folder, name);
    return JoinPath(folder, found.empty() ? name : std::string_view(found));
}

bool IsWindowsAbsolute(std::string_view path)
{
    const bool drive = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
    return drive || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string WithSeparators(std::string path, char separator)
{
    for (char& c : path) {
        if (c == '\\' || c == '/') {
            c = separator;
        }
    }
    return path;
}

std::string ResolvedCase(const std::string& path)
{
#ifdef _WIN32
    return path; // the system ignores case itself
#else
    return ResolvePathIgnoringCase(path);
#endif
}

// An absolute path of the game's configuration as a path of this system; nothing when it cannot be mapped.
std::optional<std::string> AbsolutePath(const std::string& path, const std::string& winePrefix)
{
#ifdef _WIN32
    (void)winePrefix;
    return path;
#else
    if (path.front() == '/') {
        return ResolvedCase(path);
    }
    if (winePrefix.empty()) {
        return std::nullopt; // a Windows path, and no Wine prefix to find its drive in
    }
    return ResolvedCase(MapWinePath(path, winePrefix));
#endif
}

// The prefix a folder lies in: the parent of its drive_c.
std::string PrefixAround(const std::string& folder)
{
    for (fs::path p = FsPath(folder); !p.empty(); p = p.parent_path()) {
        if (LowerAscii(Utf8Path(p.filename())) == "drive_c") {
            return Utf8Path(p.parent_path());
        }
        if (p == p.parent_path()) {
            break;
        }
    }
    return {};
}

} // namespace vrok
