/*
 * Presents another file system with every change refused. Reads, status, listing, mapping and path
 * queries pass to the wrapped `m_files`, while creating, locking and cleaning up do nothing or
 * return null. The two subclasses differ only in how openExisting opens a save. ReadOnlyFiles
 * opens it for reading alone, and EditorOpenedFiles opens it as the inner system would and wraps
 * the result in NoWrites.
 */
#include "vrok-inspect/ReadOnlyFiles.h"

namespace vrok {

namespace {

// An open file whose writes are refused before they reach it.
class NoWrites final : public OpenFile {
public:
    // Takes ownership of the opened file; every call but writeAt goes to it.
    explicit NoWrites(std::unique_ptr<OpenFile> file) : m_file(std::move(file)) {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        return m_file->readAt(offset, buffer, size);
    }

    bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override { return m_file->readAll(bytes, limit); }

    // Reports failure without touching the inner file, so a handle opened with write access still
    // cannot change the save.
    bool writeAt(std::uint64_t, const std::uint8_t*, std::size_t) override { return false; }

    bool isNamedBy(const std::string& path) const override { return m_file->isNamedBy(path); }

    std::string name() const override { return m_file->name(); }

private:
    std::unique_ptr<OpenFile> m_file;
};

} // namespace

std::unique_ptr<OpenFile> FilesWithoutWrites::openForReading(const std::string& path, Failure& failure)
{
    return m_files.openForReading(path, failure);
}

bool FilesWithoutWrites::readWhole(const std::string& path, std::string& bytes, Failure& failure)
{
    return m_files.readWhole(path, bytes, failure);
}

// Null means no file can be made beside `path`, so a save attempt has nothing to write into.
std::unique_ptr<NewFile> FilesWithoutWrites::createBeside(const std::string& /*path*/)
{
    return nullptr;
}

void FilesWithoutWrites::removeLeftovers(const std::string& /*path*/) {}

std::unique_ptr<WriteLock> FilesWithoutWrites::lockWriters(const std::string& /*path*/)
{
    return nullptr;
}

bool FilesWithoutWrites::canKeepAccess(const std::string& /*path*/)
{
    return false;
}

FileStatus FilesWithoutWrites::status(const std::string& path)
{
    return m_files.status(path);
}

bool FilesWithoutWrites::list(const std::string& path, std::vector<std::string>& names)
{
    return m_files.list(path, names);
}

std::unique_ptr<ByteSource> FilesWithoutWrites::map(const std::string& path)
{
    return m_files.map(path);
}

// Opens through openForReading rather than the inner openExisting, so a save without write
// permission can still be inspected.
std::unique_ptr<OpenFile> ReadOnlyFiles::openExisting(const std::string& path, Failure& failure)
{
    return m_files.openForReading(path, failure);
}

// The inner openExisting decides, so a save it refuses is refused here with its failure; one it
// opens is wrapped so its writes fail.
std::unique_ptr<OpenFile> EditorOpenedFiles::openExisting(const std::string& path, Failure& failure)
{
    std::unique_ptr<OpenFile> file = m_files.openExisting(path, failure);
    if (!file)
        return nullptr;
    return std::make_unique<NoWrites>(std::move(file));
}

} // namespace vrok
