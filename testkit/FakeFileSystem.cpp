/*
 * Injects the faults set in the public faults member into files of the memory file system. Each
 * open or create goes through MemoryFileSystem first, then the result is wrapped in File or
 * Created, which check the faults on every call and add each write to m_writes. File also counts
 * reads and keeps per-path holds in m_held; while a path is held, renameOver cannot replace it.
 * faultsHit limits the new-file faults to a file made to replace newFilesFor.
 */
#include "testkit/FakeFileSystem.h"

#include <algorithm>

namespace vrok::test {

// A file of the memory file system, seen through the faults.
class FakeFileSystem::File : public OpenFile {
public:
    File(FakeFileSystem& owner, std::string path, std::unique_ptr<OpenFile> file)
        : m_owner(owner), m_path(std::move(path)), m_file(std::move(file))
    {
        // Each File holds its path from construction to destruction.
        ++m_owner.m_held[m_path];
    }
    ~File() override
    {
        int& held = m_owner.m_held[m_path];
        held = std::max(held - 1, 0); // a test that starts the file system anew may still hold a file of the old
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        // Reads are counted even when a fault makes them fail.
        ++m_owner.m_reads;
        const Faults& f = m_owner.faults;
        if (f.failReads)
            return 0;
        if (f.readsEndAt) {
            if (offset >= *f.readsEndAt)
                return 0;
            // Example: readsEndAt 100, offset 90, size 50 gives at most 10 bytes; offset 100 or
            // more gives 0.
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *f.readsEndAt - offset));
        }
        // readChunk shortens the read further after the readsEndAt cap.
        if (f.readChunk != 0)
            size = std::min(size, f.readChunk);
        return m_file->readAt(offset, buffer, size);
    }

    bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        ++m_owner.m_reads;
        const Faults& f = m_owner.faults;
        if (f.failReads) {
            bytes.clear();
            return false;
        }
        if (!m_file->readAll(bytes, limit))
            return false;
        // Example: a 200-byte file with readsEndAt 64 keeps its first 64 bytes and fails.
        if (f.readsEndAt && *f.readsEndAt < bytes.size()) {
            bytes.resize(static_cast<std::size_t>(*f.readsEndAt)); // what came before the failure
            return false;
        }
        return true;
    }

    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
    {
        const Faults& f = m_owner.faults;
        // The write is recorded before any fault is checked, so failed writes show too.
        m_owner.m_writes.push_back({m_path, offset, size});
        if (f.failWrites)
            return false;
        // Example: size 10 with shortWrite 4 writes 4 bytes and fails; shortWrite 0 writes
        // nothing, which succeeds only for a 0-byte write.
        const std::size_t n = f.shortWrite ? std::min(size, *f.shortWrite) : size;
        if (n == 0)
            return size == 0;
        return m_file->writeAt(offset, data, n) && n == size;
    }

    bool isNamedBy(const std::string& path) const override { return m_file->isNamedBy(path); }
    std::string name() const override { return m_file->name(); }

private:
    FakeFileSystem& m_owner;
    std::string m_path;
    std::unique_ptr<OpenFile> m_file;
};

// A new file of the memory file system, seen through the faults.
class FakeFileSystem::Created : public NewFile {
public:
    // Whether the new-file faults apply is settled once, from the path the file replaces.
    Created(FakeFileSystem& owner, std::string replaced, std::unique_ptr<NewFile> file)
        : m_owner(owner), m_replaced(std::move(replaced)), m_file(std::move(file)), m_hit(owner.faultsHit(m_replaced))
    {}

    bool write(const std::uint8_t* data, std::size_t size) override
    {
        const Faults& f = m_owner.faults;
        // A new file's write is recorded at m_size, the bytes it has taken so far.
        m_owner.m_writes.push_back({m_replaced, m_size, size});
        if (!m_file || (m_hit && f.failNewWrites))
            return false;
        std::size_t n = size;
        // Example: newFileFailsAfter 100, 80 bytes taken, a 50-byte write takes 20 bytes and
        // fails; any later write takes 0.
        if (m_hit && f.newFileFailsAfter)
            n = std::min(size, *f.newFileFailsAfter - std::min(*f.newFileFailsAfter, m_size));
        if (n > 0 && !m_file->write(data, n))
            return false;
        m_size += n;
        // With failFlush the bytes are taken and counted, but the write still reports failure.
        return n == size && !(m_hit && f.failFlush);
    }

    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        if (!m_file || !m_file->readAll(bytes))
            return false;
        // The lowest bit of the last byte is flipped; an empty file reads back unchanged.
        if (m_hit && m_owner.faults.readBackDiffers && !bytes.empty())
            bytes.back() ^= 0x01;
        return true;
    }

    bool takeAccessOf(const std::string& model) override
    {
        return m_file && !(m_hit && m_owner.faults.failTakeAccess) && m_file->takeAccessOf(model);
    }

    bool renameOver(const std::string& path) override
    {
        if (!m_file)
            return false;
        // Windows replaces no file that is held open (without delete sharing, as every open here is).
        if ((m_hit && m_owner.faults.failRename) || m_owner.m_held[path] > 0) {
            // With the new file gone, every later call on this object fails on the null check.
            m_file.reset(); // gone, as after a failed rename on a disk
            return false;
        }
        const bool renamed = m_file->renameOver(path);
        m_file.reset();
        return renamed;
    }

private:
    FakeFileSystem& m_owner;
    std::string m_replaced;
    std::unique_ptr<NewFile> m_file;
    bool m_hit; // the new-file faults apply to this one
    std::size_t m_size = 0;
};

std::unique_ptr<OpenFile> FakeFileSystem::faulty(const std::string& path, std::unique_ptr<OpenFile> file,
                                                 Failure& failure)
{
    // A fault or a failed underlying open both give CannotOpenFile for the path, replacing the
    // failure MemoryFileSystem set.
    if (faults.failOpen || !file) {
        failure = {Failure::Kind::CannotOpenFile, path};
        return nullptr;
    }
    return std::make_unique<File>(*this, path, std::move(file));
}

std::unique_ptr<OpenFile> FakeFileSystem::openExisting(const std::string& path, Failure& failure)
{
    std::unique_ptr<OpenFile> file = faulty(path, MemoryFileSystem::openExisting(path, failure), failure);
    // Only successful openExisting calls are counted; openForReading is not.
    m_opens += file ? 1 : 0;
    return file;
}

std::unique_ptr<OpenFile> FakeFileSystem::openForReading(const std::string& path, Failure& failure)
{
    return faulty(path, MemoryFileSystem::openForReading(path, failure), failure);
}

bool FakeFileSystem::readWhole(const std::string& path, std::string& bytes, Failure& failure)
{
    bytes.clear();
    // bytes is emptied first, so even a failed call leaves no earlier content in it.
    if (faults.failOpen || !exists(path)) {
        failure = {Failure::Kind::CannotOpenFile, path};
        return false;
    }
    if (faults.failReadWhole) {
        const std::vector<std::uint8_t>& file = this->bytes(path);
        // The partial content is the first min(readWholeKeeps, file size) bytes.
        bytes.assign(file.begin(),
                     file.begin() + static_cast<std::ptrdiff_t>(std::min(faults.readWholeKeeps, file.size())));
        // Without readWholeFailure, the failure is CannotReadFile for the path.
        failure = faults.readWholeFailure.value_or(Failure{Failure::Kind::CannotReadFile, path});
        return false;
    }
    return MemoryFileSystem::readWhole(path, bytes, failure);
}

std::unique_ptr<NewFile> FakeFileSystem::createBeside(const std::string& path)
{
    // failCreate applies only where faultsHit does, so with newFilesFor set another path still
    // gets its file.
    if (faults.failCreate && faultsHit(path))
        return nullptr;
    std::unique_ptr<NewFile> file = MemoryFileSystem::createBeside(path);
    if (!file)
        return nullptr;
    return std::make_unique<Created>(*this, path, std::move(file));
}

std::unique_ptr<WriteLock> FakeFileSystem::lockWriters(const std::string& path)
{
    // A held lock shows as a null lock.
    return faults.lockHeld ? nullptr : MemoryFileSystem::lockWriters(path);
}

bool FakeFileSystem::canKeepAccess(const std::string& path)
{
    // accessNotKept makes the answer false whatever the memory file system says.
    return !faults.accessNotKept && MemoryFileSystem::canKeepAccess(path);
}

} // namespace vrok::test
