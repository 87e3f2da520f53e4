#pragma once

// The file helpers of discovery's units: paths as UTF-8, whole reads of small files, the Wine case lookup and
// Windows paths of a game's configuration. Every look at the disk goes through a FileSystem, so the lookup runs on
// files in memory too; paths are joined by the platform's JoinPath.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "platform/CaseBlindLookup.h"
#include "platform/FileSystem.h"

namespace vrok {

// The largest store file read: 1 MiB. Steam's libraryfolders.vdf listing every app of a large collection, Heroic's
// installed.json of a thousand games and sfall's ddraw.ini stay within some hundreds of kilobytes; a larger file is
// no real one and is passed over, so a hostile one cannot stall the start-up.
constexpr std::uintmax_t kMaxStoreFileSize = std::uintmax_t{1} * 1024 * 1024;

// Paths cross the platform layer as UTF-8.
std::filesystem::path FsPath(const std::string& utf8);

// A path as UTF-8 again.
std::string Utf8Path(const std::filesystem::path& path);

// A folder (or a link to one) is there; never for an empty path.
bool IsFolder(FileSystem& files, const std::string& path);

// A store or configuration file read whole.
struct StoreFile {
    std::string bytes; // empty unless read
    // None when read; NoSuchFile when nothing is there (or the path is empty), StoreFileTooLarge (the largest read,
    // in KiB) past the cap, CannotReadFile for anything else: a pipe, a folder, a read that failed.
    Failure failure;
};

// The whole file when it is a plain file of at most `maxSize` bytes. A pipe in its place gives nothing rather
// than a hang.
StoreFile ReadStoreFile(FileSystem& files, const std::string& path, std::uintmax_t maxSize = kMaxStoreFileSize);

// The names in a folder; none when it cannot be read.
std::vector<std::string> FolderNames(FileSystem& files, const std::string& folder);

// `folder`/`name` with the name in whatever case the folder has it (FindNameIgnoringCase's rule). When there is
// none, the name as given.
std::string ChildIgnoringCase(FileSystem& files, const std::string& folder, std::string_view name);

// A Windows path from a drive or the root (C:\\..., \\...).
bool IsWindowsAbsolute(std::string_view path);

// Every slash and backslash as `separator`.
std::string WithSeparators(std::string path, char separator);

// The path as it lies on disk, found as Wine finds the game's files; as given on Windows.
std::string ResolvedCase(FileSystem& files, const std::string& path);

// An absolute path of the game's configuration as a path of this system; nothing when it cannot be mapped. A
// drive's letter is mapped through the prefix's dosdevices links on the disk itself.
std::optional<std::string> AbsolutePath(FileSystem& files, const std::string& path, const std::string& winePrefix);

// The prefix a folder lies in: the parent of its drive_c.
std::string PrefixAround(const std::string& folder);

} // namespace vrok
