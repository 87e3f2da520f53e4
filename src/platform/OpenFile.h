#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrok {

// A save file opened for reading and writing. Reads and writes never throw: they report how they went.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Reads up to `size` bytes at `offset`; returns how many were read (0 past the end or on a failure).
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;

    // Reads the whole file from its first byte to its end; false when a read failed or the file holds more than
    // `limit` bytes, `bytes` then holding what came before (at most `limit` bytes).
    virtual bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) = 0;

    // Writes every byte at `offset` and flushes it to the disk; false when any of that failed.
    virtual bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;

    // Whether `path` still names this open file: the game may have written a new file in its place.
    // True where the system cannot tell.
    virtual bool isNamedBy(const std::string& path) const = 0;

    // The file's own name in its folder, spelled as it stands there (SAVE.DAT when opened as save.dat).
    virtual std::string name() const = 0;
};

// A file the program makes anew beside another, to be put in that one's place. Removed again unless renamed.
class NewFile {
public:
    virtual ~NewFile() = default;

    // Appends every byte and flushes them to the disk; false when any of that failed.
    virtual bool write(const std::uint8_t* data, std::size_t size) = 0;

    // Reads back everything written so far, as the disk gives it; false when a read failed.
    virtual bool readAll(std::vector<std::uint8_t>& bytes) = 0;

    // Gives the file who may use `model` and how: on Posix its owner and group (where this user may give them),
    // its mode and its access ACL; never more access than `model` gives. On Windows the replace takes the old
    // file's security itself, so nothing is done here. False when that could not be done; the file stays unused.
    virtual bool takeAccessOf(const std::string& model) = 0;

    // Closes the file and renames it to `path`, replacing a file of that name (on Windows its attributes and
    // security kept). The rename
    // itself is flushed to the disk too. On Windows no file held open without delete sharing can be replaced, this
    // program's own handles included. False when that failed: the new file is then gone, or, when only the flush of
    // the rename failed, in place (or, on Windows, when the replace lost the old file and the new one could not be
    // moved in after it, kept under its own name: then it is all there is).
    virtual bool renameOver(const std::string& path) = 0;
};

// Held while a file is replaced: other writers that ask for it wait until it is let go.
class WriteLock {
public:
    virtual ~WriteLock() = default;
};

} // namespace vrok
