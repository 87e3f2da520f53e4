#pragma once

#include "platform/FileAccess.h"

namespace vrok {

// The files as vrok-inspect sees them: read whole, never opened for writing, so inspecting a save can never
// change it and read-only copies can be inspected too. Writes fail.
class ReadOnlyFiles : public FileSystem {
public:
    explicit ReadOnlyFiles(FileSystem& files) : m_files(files) {}

    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override;
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override;

private:
    FileSystem& m_files;
};

} // namespace vrok
