/*
 * Gives the inspector read access to files. openExisting reads the whole file through the wrapped
 * FileSystem into a MemoryFile, whose writes always fail, so nothing is kept open on the file once
 * it has been read.
 */
#include "inspect/ReadOnlyFiles.h"

#include <algorithm>

namespace vrok {

namespace {

class MemoryFile : public OpenFile {
public:
    explicit MemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        if (offset >= m_bytes.size())
            return 0;
        // A read running past the end is cut short, and an offset at or beyond the end reads
        // nothing.
        const std::size_t n = std::min<std::size_t>(size, m_bytes.size() - static_cast<std::size_t>(offset));
        std::copy_n(m_bytes.data() + offset, n, buffer);
        return n;
    }

    bool writeAt(std::uint64_t, const std::uint8_t*, std::size_t) override { return false; }

    bool isNamedBy(const std::string&) const override { return true; }

private:
    std::string m_bytes;
};

} // namespace

std::unique_ptr<OpenFile> ReadOnlyFiles::openExisting(const std::string& path, std::string& message)
{
    std::string bytes;
    if (!m_files.readWhole(path, bytes, message))
        return nullptr;
    return std::make_unique<MemoryFile>(std::move(bytes));
}

bool ReadOnlyFiles::readWhole(const std::string& path, std::string& bytes, std::string& message)
{
    return m_files.readWhole(path, bytes, message);
}

} // namespace vrok
