/*
 * Implements discovery's file helpers over a FileSystem: conversion between UTF-8 strings and
 * filesystem paths, capped reads of store files, folder listings, case-blind child lookup, Windows
 * path tests, and mapping of Windows paths through a Wine prefix elsewhere. Every disk access goes
 * through the given FileSystem.
 */
#include "discovery/Paths.h"

#include <memory>

#include "text/Ascii.h"

#ifndef _WIN32
#include "platform/WinePrefix.h"
#endif

namespace vrok {

namespace fs = std::filesystem;

// Paths cross the platform layer as UTF-8.
fs::path FsPath(const std::string& utf8)
{
    // Building from u8string makes the bytes count as UTF-8 instead of the narrow native encoding.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool IsFolder(FileSystem& files, const std::string& path)
{
    return !path.empty() && files.status(path).kind == FileKind::Folder;
}

StoreFile ReadStoreFile(FileSystem& files, const std::string& path, std::uintmax_t maxSize)
{
    StoreFile file;
    // An empty path is not looked up; its default status leads to NoSuchFile.
    const FileStatus status = path.empty() ? FileStatus{} : files.status(path);
    if (status.kind == FileKind::None) {
        file.failure = {Failure::Kind::NoSuchFile, path};
        return file;
    }
    if (status.kind != FileKind::PlainFile) {
        file.failure = {Failure::Kind::CannotReadFile, path};
        return file;
    }
    // The detail is the cap in KiB: kMaxStoreFileSize gives "1024".
    const Failure tooLarge{Failure::Kind::StoreFileTooLarge, path, {std::to_string(maxSize / 1024)}};
    if (status.size > maxSize) {
        file.failure = tooLarge;
        return file;
    }
    // Read up to the cap from the open file, so one that grew since its status was taken is not read past it.
    Failure failure;
    const std::unique_ptr<OpenFile> open = files.openForReading(path, failure);
    std::vector<std::uint8_t> bytes;
    if (!open) {
        file.failure = {Failure::Kind::CannotReadFile, path};
    } else if (!open->readAll(bytes, static_cast<std::size_t>(maxSize))) {
        // A failed readAll that already holds maxSize bytes is taken as a file that grew past the
        // cap; any other failure is a read error.
        file.failure = bytes.size() >= maxSize ? tooLarge : Failure{Failure::Kind::CannotReadFile, path};
    } else {
        file.bytes.assign(bytes.begin(), bytes.end());
    }
    return file;
}

std::vector<std::string> FolderNames(FileSystem& files, const std::string& folder)
{
    std::vector<std::string> names;
    if (!folder.empty()) {
        files.list(folder, names);
    }
    return names;
}

std::string ChildIgnoringCase(FileSystem& files, const std::string& folder, std::string_view name)
{
    const std::string found = FindNameIgnoringCase(files, folder, name);
    // Without a match, the name as given is joined, so a path is always returned.
    return JoinPath(folder, found.empty() ? name : std::string_view(found));
}

bool IsWindowsAbsolute(std::string_view path)
{
    // Only the first two characters are checked: "C:\\x", "C:x" and "\\x" count as absolute, while
    // "x\\y" does not.
    const bool drive = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
    return drive || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string WithSeparators(std::string path, char separator)
{
    for (char& c : path) {
        if (c == '\\' || c == '/') {
            // Mixed separators are unified; with '/', "C:\\a/b" becomes "C:/a/b".
            c = separator;
        }
    }
    return path;
}

std::string ResolvedCase(FileSystem& files, const std::string& path)
{
#ifdef _WIN32
    (void)files;
    return path; // the system ignores case itself
#else
    return ResolveCaseBlind(files, path);
#endif
}

std::optional<std::string> AbsolutePath(FileSystem& files, const std::string& path, const std::string& winePrefix)
{
#ifdef _WIN32
    (void)files;
    (void)winePrefix;
    return path;
#else
    // A path starting with '/' is taken as local, and only its case is resolved; anything else is
    // treated as a Windows path.
    if (path.front() == '/') {
        return ResolvedCase(files, path);
    }
    if (winePrefix.empty()) {
        return std::nullopt; // a Windows path, and no Wine prefix to find its drive in
    }
    // The Windows path is mapped onto the prefix's drives first, then its case is resolved on
    // disk.
    return ResolvedCase(files, MapWinePath(path, winePrefix, files));
#endif
}

// The prefix a folder lies in: the parent of its drive_c.
std::string PrefixAround(const std::string& folder)
{
    // Walks upward matching drive_c in any case: "/home/u/.wine/drive_c/GOG/F2" gives
    // "/home/u/.wine". With no match, the result is empty.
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
