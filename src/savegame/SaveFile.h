#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace vrok {

class FileSystem;
class OpenFile;

// Real saves are 38 to 70 KB; a file many times larger is no save, and is never read whole into memory.
inline constexpr std::size_t kMaxSaveSize = std::size_t{16} << 20;

// The open save file and its whole bytes, as last read from it or written to it.
//
// A write never changes the file in place (WriteOver): the new bytes go to a new file beside it, which is flushed,
// read back and renamed over the save. A failure at any step before the rename leaves the old file whole.
class SaveFile {
public:
    explicit SaveFile(FileSystem& files);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Opens the file for reading and writing (closing the one before) and reads it whole, once, then removes what a
    // write killed before its rename left beside it (RemoveWriteLeftovers). False, with
    // CannotOpenFile in `failure`, when it cannot be opened. When the read fails part-way, or the file
    // is longer than kMaxSaveSize, bytes() holds what came before and the file is never written: its rest is not
    // known.
    bool open(const std::string& path, Failure& failure);
    void close();

    // Replaces the whole file by `bytes` (any size), as WriteOver does, with the path as the subject of a failure:
    // CannotWriteFile when nothing is open or it was not read whole at the open, ChangedOnDisk when the path names
    // another file than the one opened. None: bytes() are now `bytes`.
    Failure write(const std::vector<std::uint8_t>& bytes);

    bool isOpen() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; } // the path the file was opened by
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    bool readWhole() const { return m_readWhole; }
    // Beside the file: its own name as the folder spells it, with ".bak" added. Empty with no file open.
    std::string backupPath() const;

private:
    std::string beside(const std::string& suffix) const;
    bool reopen();

    FileSystem& m_files;
    std::unique_ptr<OpenFile> m_file; // null between the close for a rename and the open after it
    std::string m_path;
    std::string m_name; // the file's own name in its folder
    std::vector<std::uint8_t> m_bytes;
    bool m_readWhole = false;
};

} // namespace vrok
