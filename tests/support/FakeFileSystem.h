#pragma once

// An in-memory FileSystem for tests, with the faults the editor must survive injected on request and every
// write recorded, so a test can assert that a file was not touched.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileAccess.h"

namespace vrok::test {

class FakeFileSystem : public FileSystem {
public:
    struct Faults {
        bool failOpen = false;                   // openExisting fails as for a missing file
        bool failReads = false;                  // every readAt gives 0 bytes
        std::optional<std::uint64_t> readsEndAt; // reads give nothing at or past this offset (a read error)
        std::size_t readChunk = 0;               // each readAt gives at most this many bytes; 0: no limit
        bool failWrites = false;                 // writeAt writes nothing and fails
        std::optional<std::size_t> shortWrite;   // writeAt writes only this many bytes and fails
        bool failReadWhole = false;              // readWhole fails after the open ("Cannot read file <path>")
        bool failCreate = false;                 // createBeside makes no file, as in a folder without the right
        bool failNewWrites = false;              // NewFile::write writes nothing and fails
        bool failRename = false;                 // NewFile::renameOver fails; the new file goes
    };
    Faults faults;

    struct Write {
        std::string path;
        std::uint64_t offset;
        std::size_t size;
    };

    void addFile(const std::string& path, std::vector<std::uint8_t> bytes);
    void addTextFile(const std::string& path, const std::string& text);
    // A new file under the path, as when the game saves a slot anew; files opened before keep the old one.
    void replaceFile(const std::string& path, std::vector<std::uint8_t> bytes);
    // Another program writing into the same file.
    void changeBytes(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
    void resizeFile(const std::string& path, std::size_t size); // cut, or pad with zero bytes
    void removeFile(const std::string& path);

    bool exists(const std::string& path) const;
    const std::vector<std::uint8_t>& bytes(const std::string& path) const; // throws when there is no such file

    const std::vector<Write>& writes() const { return m_writes; } // every writeAt call, also failed ones
    int openCount() const { return m_opens; }

    // Every file's path, in order.
    std::vector<std::string> paths() const;

    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override;
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;

private:
    class File;
    class Created;
    using Storage = std::shared_ptr<std::vector<std::uint8_t>>;
    std::map<std::string, Storage> m_files;
    std::vector<Write> m_writes;
    int m_opens = 0;
    int m_created = 0;
};

} // namespace vrok::test
