#pragma once

// Files held in memory: for tests, for tools that work on bytes already read, and for benchmarks that measure
// the editor rather than the disk.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace vrok::test {

class MemoryFileSystem : public FileSystem {
public:
    enum class Writes { Allowed, Refused };

    // With Writes::Refused every write of an open file fails and changes nothing, as on a read-only medium.
    explicit MemoryFileSystem(Writes writes = Writes::Allowed) : m_writes(writes) {}

    // A file under the path; one there before is replaced by a new file, and files opened before keep the old one.
    void addFile(const std::string& path, std::vector<std::uint8_t> bytes);
    void addTextFile(const std::string& path, const std::string& text);
    // Another program writing into the same file.
    void changeBytes(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
    void resizeFile(const std::string& path, std::size_t size); // cut, or pad with zero bytes
    void removeFile(const std::string& path);

    bool exists(const std::string& path) const;
    const std::vector<std::uint8_t>& bytes(const std::string& path) const; // throws when there is no such file
    std::vector<std::string> paths() const;                                // every file's path, in order

    // A write past the end makes the file longer; a write of nothing changes nothing. An open file is named by
    // its path until the path is given another file or none. A new file is named by its path plus ".tmpN".
    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override;
    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override;
    bool readWhole(const std::string& path, std::string& bytes, Failure& failure) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;
    // Removes the files named by `path` plus ".tmp" and a number that no NewFile of this file system still holds.
    void removeLeftovers(const std::string& path) override;
    bool isNewFileName(std::string_view name, std::string_view candidate) const override;
    // One holder at a time, without waiting: null while the path's lock is held.
    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override;
    bool canKeepAccess(const std::string& path) override;
    bool isLocked(const std::string& path) const { return m_locked.count(path) != 0; }
    // A folder is every path that some file's path runs through, up to a '/' or '\\' ("a" and "a/b" for "a/b/c").
    // A mapped file keeps the bytes it had when it was mapped, in one piece.
    FileStatus status(const std::string& path) override;
    bool list(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<ByteSource> map(const std::string& path) override;
    // Lexically normal, and absolute from "/" (from the drive's root for a path that starts with one, "C:\\"); its
    // separator the first one the path has. There are no links, so canonicalPath is absolutePath.
    std::string absolutePath(const std::string& path) override;
    std::string canonicalPath(const std::string& path) override { return absolutePath(path); }
    std::string linkTarget(const std::string&) override { return {}; }

private:
    class File;
    class Created;
    class Lock;
    using Storage = std::shared_ptr<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t>& storage(const std::string& path) const;
    std::unique_ptr<OpenFile> open(const std::string& path, Writes writes, Failure& failure);

    Writes m_writes;
    std::map<std::string, Storage> m_files;
    int m_created = 0;
    std::set<std::string> m_locked;
    std::set<std::string> m_making; // the names of the new files not yet renamed or gone
};

} // namespace vrok::test
