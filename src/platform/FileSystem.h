#pragma once

#include <memory>
#include <string>

#include "platform/Failure.h"
#include "platform/OpenFile.h"

namespace vrok {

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
};

// The system's own files.
FileSystem& NativeFileSystem();

} // namespace vrok
