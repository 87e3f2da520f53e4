#pragma once

#include "platform/FileSystem.h"

namespace vrok {

// The files as `vrok-inspect save` sees them: opened for reading only, so inspecting a save can never change it
// and read-only copies can be inspected too. Writes fail, and no file can be made.
class ReadOnlyFiles : public FileSystem {
public:
    explicit ReadOnlyFiles(FileSystem& files) : m_files(files) {}

    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override;
    std::unique_ptr<OpenFile> openForReading(const std::string& path, std::string& message) override;
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;

private:
    FileSystem& m_files;
};

// The files as the editor's Load opens them, for `vrok-inspect slots`: a save the editor would refuse (one without
// write permission) is refused here too. Writes fail all the same, and no file can be made.
class EditorOpenedFiles : public FileSystem {
public:
    explicit EditorOpenedFiles(FileSystem& files) : m_files(files) {}

    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override;
    std::unique_ptr<OpenFile> openForReading(const std::string& path, std::string& message) override;
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override;
    std::unique_ptr<NewFile> createBeside(const std::string& path) override;

private:
    FileSystem& m_files;
};

} // namespace vrok
