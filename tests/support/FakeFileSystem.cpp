/*
 * An in-memory file system for tests. Each path maps to a shared byte vector, and open files hold
 * that same vector. Edits made through the helpers are seen by files already open, while a path
 * whose vector was swapped no longer names an earlier open file. The public faults field is read
 * on every call, so a test can switch opens, reads, writes, creation or rename to failing or short
 * at any point. New files live under a temporary name beside their target and disappear unless
 * renamed over a path.
 */
#include "support/FakeFileSystem.h"

#include <algorithm>
#include <stdexcept>

namespace vrok::test {

class FakeFileSystem::File : public OpenFile {
public:
    File(FakeFileSystem& owner, std::string path, Storage storage)
        : m_owner(owner), m_path(std::move(path)), m_storage(std::move(storage))
    {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        const Faults& f = m_owner.faults;
        if (f.failReads)
            return 0;
        // The end is the file size or readsEndAt, whichever is smaller, and readChunk caps each
        // call. For example, a size of 10000, readsEndAt 4000, offset 3000 and a request of 2000
        // give 1000 bytes. A 0 result means failure or end, so callers must loop.
        std::uint64_t end = m_storage->size();
        if (f.readsEndAt)
            end = std::min(end, *f.readsEndAt);
        if (offset >= end)
            return 0;
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - offset));
        if (f.readChunk != 0)
            n = std::min(n, f.readChunk);
        std::copy_n(m_storage->begin() + static_cast<std::ptrdiff_t>(offset), n, buffer);
        return n;
    }

    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        const Faults& f = m_owner.faults;
        bytes.clear();
        // A cut-off read would give only part of the file, so the whole read fails rather than
        // return short data.
        if (f.failReads || (f.readsEndAt && *f.readsEndAt < m_storage->size()))
            return false;
        bytes = *m_storage;
        return true;
    }

    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
    {
        const Faults& f = m_owner.faults;
        // The write is logged before any fault is checked, so failed attempts also appear in
        // writes().
        m_owner.m_writes.push_back({m_path, offset, size});
        if (f.failWrites)
            return false;
        std::size_t n = f.shortWrite ? std::min(size, *f.shortWrite) : size;
        // A short write limited to 0 bytes fails any non-empty request without touching the data,
        // while an empty request succeeds.
        if (n == 0)
            return size == 0;
        // Writing past the end zero-fills any gap between the old end and offset.
        if (m_storage->size() < offset + n)
            m_storage->resize(static_cast<std::size_t>(offset + n), 0);
        std::copy_n(data, n, m_storage->begin() + static_cast<std::ptrdiff_t>(offset));
        return n == size;
    }

    bool isNamedBy(const std::string& path) const override
    {
        auto it = m_owner.m_files.find(path);
        // This compares the storage pointer rather than contents, so a path refilled by
        // replaceFile with identical bytes no longer names this file.
        return it != m_owner.m_files.end() && it->second == m_storage;
    }

    // With no slash of either kind, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // path is the name.
    std::string name() const override { return m_path.substr(m_path.find_last_of("\\/") + 1); }

private:
    FakeFileSystem& m_owner;
    std::string m_path;
    Storage m_storage;
};

class FakeFileSystem::Created : public NewFile {
public:
    Created(FakeFileSystem& owner, std::string path) : m_owner(owner), m_path(std::move(path))
    {
        // The temporary file is visible under its own path in paths() from creation on.
        m_owner.m_files[m_path] = m_storage;
    }
    ~Created() override
    {
        // A new file that was never renamed is discarded when destroyed.
        if (!m_renamed)
            m_owner.m_files.erase(m_path);
    }
    Created(const Created&) = delete;
    Created& operator=(const Created&) = delete;

    bool write(const std::uint8_t* data, std::size_t size) override
    {
        // Writes only append, and none are taken once the file has been renamed away.
        if (m_owner.faults.failNewWrites || m_renamed)
            return false;
        m_storage->insert(m_storage->end(), data, data + size);
        return true;
    }

    bool renameOver(const std::string& path) override
    {
        if (m_renamed)
            return false;
        m_owner.m_files.erase(m_path);
        m_renamed = true; // gone either way
        // When the rename fails, the target path keeps its old storage untouched.
        if (m_owner.faults.failRename)
            return false;
        // The target now holds the new storage, so files opened on the old storage stop matching
        // isNamedBy for this path.
        m_owner.m_files[path] = m_storage;
        return true;
    }

private:
    FakeFileSystem& m_owner;
    std::string m_path;
    Storage m_storage = std::make_shared<std::vector<std::uint8_t>>();
    bool m_renamed = false;
};

void FakeFileSystem::addFile(const std::string& path, std::vector<std::uint8_t> bytes)
{
    m_files[path] = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

void FakeFileSystem::addTextFile(const std::string& path, const std::string& text)
{
    addFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FakeFileSystem::replaceFile(const std::string& path, std::vector<std::uint8_t> bytes)
{
    // Fresh storage is made instead of editing in place. Files already open keep the old vector
    // and count as a different file.
    addFile(path, std::move(bytes));
}

void FakeFileSystem::changeBytes(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes)
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        throw std::runtime_error("no fake file " + path);
    std::vector<std::uint8_t>& storage = *it->second;
    // The change is made in place, so open files see it; writing past the end grows the file with
    // zeros.
    if (storage.size() < offset + bytes.size())
        storage.resize(static_cast<std::size_t>(offset + bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), storage.begin() + static_cast<std::ptrdiff_t>(offset));
}

void FakeFileSystem::resizeFile(const std::string& path, std::size_t size)
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        throw std::runtime_error("no fake file " + path);
    // Resizing is also in place: it truncates or zero-fills.
    it->second->resize(size, 0);
}

void FakeFileSystem::removeFile(const std::string& path)
{
    m_files.erase(path);
}

bool FakeFileSystem::exists(const std::string& path) const
{
    return m_files.count(path) != 0;
}

const std::vector<std::uint8_t>& FakeFileSystem::bytes(const std::string& path) const
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        throw std::runtime_error("no fake file " + path);
    return *it->second;
}

std::vector<std::string> FakeFileSystem::paths() const
{
    std::vector<std::string> all;
    for (const auto& [path, storage] : m_files)
        all.push_back(path);
    return all;
}

std::unique_ptr<OpenFile> FakeFileSystem::openExisting(const std::string& path, std::string& message)
{
    auto it = m_files.find(path);
    if (faults.failOpen || it == m_files.end()) {
        message = CannotOpenMessage(path);
        return nullptr;
    }
    // Only successful opens are counted.
    ++m_opens;
    return std::make_unique<File>(*this, path, it->second);
}

bool FakeFileSystem::readWhole(const std::string& path, std::string& bytes, std::string& message)
{
    bytes.clear();
    auto it = m_files.find(path);
    if (faults.failOpen || it == m_files.end()) {
        message = CannotOpenMessage(path);
        return false;
    }
    // This fault is checked only after the open would have worked, so a missing file still reports
    // the open message.
    if (faults.failReadWhole) {
        message = "Cannot read file " + path;
        return false;
    }
    bytes.assign(it->second->begin(), it->second->end());
    return true;
}

std::unique_ptr<NewFile> FakeFileSystem::createBeside(const std::string& path)
{
    if (faults.failCreate)
        return nullptr;
    // The counter is bumped first, so names run .tmp1, .tmp2 and onward and never repeat within
    // one fake. A failed create uses no number.
    return std::make_unique<Created>(*this, path + ".tmp" + std::to_string(++m_created));
}

} // namespace vrok::test
