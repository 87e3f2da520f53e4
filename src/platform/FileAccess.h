#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vrok {

// A save file opened for reading and writing. Reads and writes never throw: they report how they went.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Reads up to `size` bytes at `offset`; returns how many were read (0 past the end or on a failure).
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;

    // Reads the whole file from its first byte to its end; false when a read failed.
    virtual bool readAll(std::vector<std::uint8_t>& bytes) = 0;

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

    // Closes the file and renames it to `path`, replacing a file of that name; the rename itself is flushed
    // to the disk too. False when that failed; the new file is then gone.
    virtual bool renameOver(const std::string& path) = 0;
};

// A file's bytes held in memory, open for reading: its writes fail.
class BytesInMemory final : public OpenFile {
public:
    BytesInMemory(std::string bytes, std::string name) : m_bytes(std::move(bytes)), m_name(std::move(name)) {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        if (offset >= m_bytes.size()) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(size, m_bytes.size() - static_cast<std::size_t>(offset));
        std::copy_n(m_bytes.data() + offset, n, buffer);
        return n;
    }
    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        bytes.assign(m_bytes.begin(), m_bytes.end());
        return true;
    }
    bool writeAt(std::uint64_t /*offset*/, const std::uint8_t* /*data*/, std::size_t /*size*/) override
    {
        return false;
    }
    bool isNamedBy(const std::string& /*path*/) const override { return true; }
    std::string name() const override { return m_name; }

private:
    std::string m_bytes;
    std::string m_name;
};

// The thin layer between the editor and the files it touches.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading and writing, shared with other programs; never creates one.
    // On failure returns null and sets `message` to "Cannot open file <path>".
    virtual std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) = 0;

    // Opens an existing file for reading only, shared with other programs; its writes fail. Failures as for
    // openExisting. This default reads the whole file into memory, which suits file systems held in memory.
    virtual std::unique_ptr<OpenFile> openForReading(const std::string& path, std::string& message)
    {
        std::string bytes;
        if (!readWhole(path, bytes, message)) {
            return nullptr;
        }
        return std::make_unique<BytesInMemory>(std::move(bytes), path.substr(path.find_last_of("\\/") + 1));
    }

    // Reads a whole file. On failure returns false and sets `message` (for a file that cannot be opened
    // "Cannot open file <path>"); `bytes` then holds what was read before the failure.
    virtual bool readWhole(const std::string& path, std::string& bytes, std::string& message) = 0;

    // Creates a new, empty file in the folder of `path`, under a name of its own that starts with the name of
    // `path`; null when no file can be created there.
    virtual std::unique_ptr<NewFile> createBeside(const std::string& path) = 0;
};

// The system's own files.
FileSystem& NativeFileSystem();

std::string CannotOpenMessage(const std::string& path);

} // namespace vrok
