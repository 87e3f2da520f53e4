#pragma once

// Files in memory for tests, with the faults the editor must survive injected on request and every write
// recorded, so a test can assert that a file was not touched.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testkit/MemoryFileSystem.h"

namespace vrok::test {

class FakeFileSystem : public MemoryFileSystem {
public:
    struct Faults {
        bool failOpen = false;                   // openExisting fails as for a missing file
        bool failReads = false;                  // every readAt gives 0 bytes
        std::optional<std::uint64_t> readsEndAt; // reads give nothing at or past this offset (a read error)
        std::size_t readChunk = 0;               // each readAt gives at most this many bytes; 0: no limit
        bool failWrites = false;                 // writeAt writes nothing and fails
        std::optional<std::size_t> shortWrite;   // writeAt writes only this many bytes and fails
        bool failReadWhole = false;              // readWhole fails after the open (CannotReadFile)
        std::size_t readWholeKeeps = 0;          // with failReadWhole: the bytes read before the failure
        std::optional<Failure> readWholeFailure; // with failReadWhole: this failure instead
        bool failCreate = false;                 // createBeside makes no file, as in a folder without the right
        bool failNewWrites = false;              // NewFile::write writes nothing and fails
        // A disk failing part-way (an I/O error, or no space left): a new file takes this many bytes in all, then
        // its writes fail.
        std::optional<std::size_t> newFileFailsAfter;
        bool failFlush = false;       // NewFile::write puts the bytes in, but their flush to the disk fails
        bool readBackDiffers = false; // a new file reads back with its last byte changed, as from a failing disk
        bool failRename = false;      // NewFile::renameOver fails; the new file goes
        bool failTakeAccess = false;  // NewFile::takeAccessOf fails, as where the old file's ACL cannot be given
        bool accessNotKept = false;   // canKeepAccess is false, as for a group member who cannot keep the owner
        bool lockHeld = false;        // lockWriters finds the lock held by another writer to the end of its wait
        // With a path: the new-file faults above hit only a file made to replace it (the save, not its backup).
        std::optional<std::string> newFilesFor;
    };
    Faults faults;

    struct Write {
        std::string path;
        std::uint64_t offset;
        std::size_t size;
    };

    // A new file under the path, as when the game saves a slot anew; files opened before keep the old one.
    // A file held open by an OpenFile of this file system cannot be renamed over, as on Windows.
    void replaceFile(const std::string& path, std::vector<std::uint8_t> bytes) { addFile(path, std::move(bytes)); }

    // Every write, also failed ones: a writeAt at its offset, and a new file's write at the end of what it holds,
    // under the path the new file is made to replace.
    const std::vector<Write>& writes() const { return m_writes; }
    int openCount() const { return m_opens; } // every openExisting that opened a file: the editor's own holds
    int readCount() const { return m_reads; } // every readAt and readAll of an open file

    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override;
    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override;
    bool readWhole(const std::string& path, std::string& bytes, Failure& failure) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;
    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override;
    bool canKeepAccess(const std::string& path) override;

private:
    class File;
    class Created;
    std::unique_ptr<OpenFile> faulty(const std::string& path, std::unique_ptr<OpenFile> file, Failure& failure);

    bool faultsHit(const std::string& replaced) const { return !faults.newFilesFor || *faults.newFilesFor == replaced; }

    std::vector<Write> m_writes;
    int m_opens = 0;
    int m_reads = 0;
    std::map<std::string, int> m_held; // open files by the path they were opened by
};

} // namespace vrok::test
