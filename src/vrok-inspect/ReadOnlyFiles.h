#pragma once

#include "platform/FileSystem.h"

namespace vrok {

// Files seen through another file system with no way to change them: reads pass through, no file can be made.
// How a save is opened for the editor's Load is the subclass's.
class FilesWithoutWrites : public FileSystem {
public:
    explicit FilesWithoutWrites(FileSystem& files) : m_files(files) {}

    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override;
    bool readWhole(const std::string& path, std::string& bytes, Failure& failure) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;
    void removeLeftovers(const std::string& path) override;
    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override;
    bool canKeepAccess(const std::string& path) override;
    FileStatus status(const std::string& path) override;
    bool list(const std::string& path, std::vector<std::string>& names) override;
    std::string absolutePath(const std::string& path) override { return m_files.absolutePath(path); }
    std::string canonicalPath(const std::string& path) override { return m_files.canonicalPath(path); }
    std::string linkTarget(const std::string& path) override { return m_files.linkTarget(path); }
    std::unique_ptr<ByteSource> map(const std::string& path) override;

protected:
    FileSystem& m_files;
};

// The files as `vrok-inspect save` sees them: opened for reading only, so inspecting a save can never change it
// and read-only copies can be inspected too.
class ReadOnlyFiles final : public FilesWithoutWrites {
public:
    using FilesWithoutWrites::FilesWithoutWrites;
    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override;
};

// The files as the editor's Load opens them, for `vrok-inspect slots`: a save the editor would refuse (one without
// write permission) is refused here too. Writes fail all the same.
class EditorOpenedFiles final : public FilesWithoutWrites {
public:
    using FilesWithoutWrites::FilesWithoutWrites;
    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override;
};

} // namespace vrok
