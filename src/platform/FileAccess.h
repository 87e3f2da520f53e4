#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vrok {

// A save file opened for reading and writing. Reads and writes never throw: they report how they went.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Reads up to `size` bytes at `offset`; returns how many were read (0 past the end or on a failure).
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;

    // Writes every byte at `offset` and flushes it to the disk; false when any of that failed.
    virtual bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;

    // Whether `path` still names this open file: the game may have written a new file in its place.
    // True where the system cannot tell.
    virtual bool isNamedBy(const std::string& path) const = 0;
};

// The thin layer between the editor and the files it touches.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading and writing, shared with other programs; never creates one.
    // On failure returns null and sets `message` to "Cannot open file <path>".
    virtual std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) = 0;

    // Reads a whole file. On failure returns false and sets `message` (for a file that cannot be opened
    // "Cannot open file <path>"); `bytes` then holds what was read before the failure.
    virtual bool readWhole(const std::string& path, std::string& bytes, std::string& message) = 0;
};

// The system's own files.
FileSystem& NativeFileSystem();

std::string CannotOpenMessage(const std::string& path);

} // namespace vrok
