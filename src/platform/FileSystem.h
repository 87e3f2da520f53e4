#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "platform/ByteSource.h"
#include "platform/OpenFile.h"

namespace vrok {

enum class FileKind {
    None,      // nothing there, or nothing this user may look at
    PlainFile, // a file of bytes
    Folder,
    Other, // a pipe, a device, a socket: nothing to read as a file
};

struct FileStatus {
    FileKind kind = FileKind::None;
    std::uint64_t size = 0; // a plain file's bytes; 0 for anything else
};

// The thin layer between the editor and the files it touches.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading and writing, shared with other programs; never creates one.
    // On failure returns null and sets `failure` to CannotOpenFile.
    virtual std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) = 0;

    // Opens an existing file for reading only, shared with other programs; its writes fail. Failures as for
    // openExisting.
    virtual std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) = 0;

    // Reads a whole file. On failure returns false and sets `failure` (CannotOpenFile, or CannotReadFile for a read
    // that failed part-way); `bytes` then holds what was read before the failure.
    virtual bool readWhole(const std::string& path, std::string& bytes, Failure& failure) = 0;

    // Creates a new, empty file in the folder of `path`, under a name of its own that starts with the name of
    // `path` (on Posix readable and writable by the user alone until it replaces a file); null when no file can be
    // created there.
    virtual std::unique_ptr<NewFile> createBeside(const std::string& path) = 0;

    // Removes the new files createBeside(path) made and no rename took (left by a program killed before its
    // rename); only names of its own pattern beside `path`, only plain files.
    virtual void removeLeftovers(const std::string& path) = 0;
    // Whether `candidate`, a name in a folder, is one createBeside gives a new file beside the file `name`.
    virtual bool isNewFileName(std::string_view name, std::string_view candidate) const;

    // Locks out every other writer of the file at `path` that asks for this lock too (this program's windows and
    // tools, in this or another process) until the lock is let go: the file the path names when the lock is had.
    // Waits a few seconds for a writer that holds it; null when it could not be had.
    virtual std::unique_ptr<WriteLock> lockWriters(const std::string& path) = 0;

    // Whether a new file made beside `path` can take its place without anyone losing or gaining access
    // (NewFile::takeAccessOf): its owner and group can be given, or, where only the owner cannot (another member
    // of the file's group saves it), the owner still reads and writes it through the group. True where there is
    // no file there.
    virtual bool canKeepAccess(const std::string& path) = 0;

    // The next three take `path` as it is spelled, without a case lookup of its own (FindCaseBlind is that).

    // What is at `path`, a link followed to what it names (a link to nothing is nothing). Never blocks.
    virtual FileStatus status(const std::string& path) = 0;

    // The names in the folder `path` (UTF-8, as they stand there; no "." or ".."), in no particular order. False,
    // `names` empty, when `path` is no folder or cannot be listed.
    virtual bool list(const std::string& path, std::vector<std::string>& names) = 0;

    // `path` made absolute (a relative one from the current folder) and lexically normal, no link followed; empty
    // when that cannot be done.
    virtual std::string absolutePath(const std::string& path) = 0;

    // `path` made absolute with its links resolved as far as it exists, the rest appended lexically normal (as
    // std::filesystem::weakly_canonical); absolutePath's answer where the links cannot be read. Two paths to one
    // folder give the same answer.
    virtual std::string canonicalPath(const std::string& path) = 0;

    // What the link at `path` names, as the link spells it (absolute, or from the link's folder); empty when no link
    // is there. The link is read, not followed.
    virtual std::string linkTarget(const std::string& path) = 0;

    // The plain file at `path` opened for reading, its bytes mapped into memory where the system can; an empty
    // file gives an empty source. Null when it cannot be opened or is no plain file: a pipe or a folder is refused
    // at once, without waiting for a writer.
    virtual std::unique_ptr<ByteSource> map(const std::string& path) = 0;
};

// The name createBeside gives a new file beside the file `name`: "SAVE.DAT.123456.tmp" for "SAVE.DAT", the
// number below a million. IsNewFileName tells such a name (and only such).
std::string NewFileName(std::string_view name, std::uint32_t number);
bool IsNewFileName(std::string_view name, std::string_view candidate);

// The system's own files.
FileSystem& NativeFileSystem();

} // namespace vrok
