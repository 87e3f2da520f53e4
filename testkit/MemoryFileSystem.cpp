/*
 * Implements FileSystem over a sorted map from path to a shared byte vector. Handles from open
 * share that vector with the map entry, so writes through a handle, changeBytes and resizeFile are
 * all seen by every holder. addFile and renameOver install a new vector, which is how a handle
 * notices it is no longer named by its path. Created makes a temporary file visible under a
 * ".tmpN" name until it is renamed or destroyed. m_making keeps such files out of removeLeftovers'
 * reach, and Lock holds a path in m_locked for its lifetime. Every handle keeps a reference to the
 * file system, so the file system must outlive them.
 */
#include "testkit/MemoryFileSystem.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string_view>

namespace vrok::test {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The name right under the folder `folder` that `path` runs through ("b" for "a/b/c" under "a"); empty when `path`
// is not inside that folder.
std::string_view nameUnder(std::string_view folder, std::string_view path)
{
    // With folder "ab" and path "abc", rest is "c". That is not after a separator, so the result
    // is empty, and a folder never matches a longer sibling name.
    if (folder.empty() || path.size() <= folder.size() || !path.starts_with(folder)) {
        return {};
    }
    std::string_view rest = path.substr(folder.size());
    if (!isSeparator(folder.back())) {
        if (!isSeparator(rest.front())) {
            return {};
        }
        rest.remove_prefix(1);
    }
    // When rest has no further separator, both finds return npos and the rest is the whole name. A
    // path ending "a/" under "a" yields empty.
    return rest.substr(0, std::min(rest.find('/'), rest.find('\\')));
}

} // namespace

class MemoryFileSystem::File final : public OpenFile {
public:
    File(const MemoryFileSystem& owner, std::string path, Storage storage, Writes writes)
        : m_owner(owner), m_path(std::move(path)), m_storage(std::move(storage)), m_writes(writes)
    {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        // The handle reads whatever the shared vector holds now, including changes made by other
        // handles or by changeBytes.
        const std::vector<std::uint8_t>& bytes = *m_storage;
        if (offset >= bytes.size()) {
            return 0;
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - offset));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, buffer);
        return n;
    }

    bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        const std::vector<std::uint8_t>& all = *m_storage;
        bytes.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size())));
        // The copy is cut at `limit`. It returns false when the file held more than that.
        return all.size() <= limit;
    }

    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
    {
        if (m_writes == Writes::Refused) {
            return false;
        }
        if (size == 0) {
            return true; // as a system write of nothing: the file does not grow
        }
        std::vector<std::uint8_t>& bytes = *m_storage;
        // A write past the end pads the gap with zero bytes. For a 10-byte file, writing 2 bytes
        // at 20 makes it 22 bytes long.
        if (bytes.size() < offset + size) {
            bytes.resize(static_cast<std::size_t>(offset + size), 0);
        }
        std::copy_n(data, size, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }

    bool isNamedBy(const std::string& path) const override
    {
        // This compares vector identity, not contents. Once the path is replaced, removed or
        // renamed over, it is false even if the bytes match.
        const auto it = m_owner.m_files.find(path);
        return it != m_owner.m_files.end() && it->second == m_storage;
    }

    // A path without a separator gives npos; npos + 1 wraps to 0, so the whole path is returned.
    std::string name() const override { return m_path.substr(m_path.find_last_of("\\/") + 1); }

private:
    const MemoryFileSystem& m_owner;
    std::string m_path;
    Storage m_storage;
    Writes m_writes;
};

// Visible under its own name from the start, as a file made on a disk is; gone again unless renamed.
class MemoryFileSystem::Created final : public NewFile {
public:
    // The empty file appears under its temporary path at once, and m_making shields it from
    // removeLeftovers.
    Created(MemoryFileSystem& owner, std::string path) : m_owner(owner), m_path(std::move(path))
    {
        m_owner.m_files[m_path] = m_storage;
        m_owner.m_making.insert(m_path);
    }
    ~Created() override
    {
        // A file that was renamed now lives under its new path, so only an unrenamed one is
        // erased.
        if (!m_renamed) {
            m_owner.m_files.erase(m_path);
        }
        m_owner.m_making.erase(m_path);
    }
    Created(const Created&) = delete;
    Created& operator=(const Created&) = delete;

    bool write(const std::uint8_t* data, std::size_t size) override
    {
        // The allow-writes setting of the file system applies here, not a per-handle setting.
        if (m_renamed || m_owner.m_writes == Writes::Refused) {
            return false;
        }
        m_storage->insert(m_storage->end(), data, data + size);
        return true;
    }

    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        bytes = *m_storage;
        return !m_renamed;
    }

    bool takeAccessOf(const std::string& /*model*/) override { return !m_renamed; }

    bool renameOver(const std::string& path) override
    {
        if (m_renamed) {
            return false;
        }
        // Any file already at `path` is replaced. Handles open on it keep the old vector, and
        // isNamedBy then reports false for them.
        m_owner.m_files.erase(m_path);
        m_owner.m_making.erase(m_path);
        m_renamed = true;
        m_owner.m_files[path] = m_storage;
        return true;
    }

private:
    MemoryFileSystem& m_owner;
    std::string m_path;
    Storage m_storage = std::make_shared<std::vector<std::uint8_t>>();
    bool m_renamed = false;
};

class MemoryFileSystem::Lock final : public WriteLock {
public:
    // Releasing happens only in the destructor. lockWriters refuses the path while this object
    // lives.
    Lock(MemoryFileSystem& owner, std::string path) : m_owner(owner), m_path(std::move(path))
    {
        m_owner.m_locked.insert(m_path);
    }
    ~Lock() override { m_owner.m_locked.erase(m_path); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    MemoryFileSystem& m_owner;
    std::string m_path;
};

void MemoryFileSystem::addFile(const std::string& path, std::vector<std::uint8_t> bytes)
{
    m_files[path] = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

void MemoryFileSystem::addTextFile(const std::string& path, const std::string& text)
{
    addFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void MemoryFileSystem::changeBytes(const std::string& path, std::uint64_t offset,
                                   const std::vector<std::uint8_t>& bytes)
{
    // This goes through the shared vector, so handles already open see the change. It throws when
    // the path has no file.
    std::vector<std::uint8_t>& file = storage(path);
    if (file.size() < offset + bytes.size()) {
        file.resize(static_cast<std::size_t>(offset + bytes.size()), 0);
    }
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

void MemoryFileSystem::resizeFile(const std::string& path, std::size_t size)
{
    storage(path).resize(size, 0);
}

void MemoryFileSystem::removeFile(const std::string& path)
{
    m_files.erase(path);
}

bool MemoryFileSystem::exists(const std::string& path) const
{
    return m_files.count(path) != 0;
}

const std::vector<std::uint8_t>& MemoryFileSystem::bytes(const std::string& path) const
{
    return storage(path);
}

// std::map iteration yields the paths in sorted order.
std::vector<std::string> MemoryFileSystem::paths() const
{
    std::vector<std::string> all;
    all.reserve(m_files.size());
    for (const auto& file : m_files) {
        all.push_back(file.first);
    }
    return all;
}

std::vector<std::uint8_t>& MemoryFileSystem::storage(const std::string& path) const
{
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        throw std::runtime_error("no file in memory at " + path);
    }
    return *it->second;
}

std::unique_ptr<OpenFile> MemoryFileSystem::open(const std::string& path, Writes writes, Failure& failure)
{
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        failure = {Failure::Kind::CannotOpenFile, path};
        return nullptr;
    }
    // The handle shares the stored vector rather than copying it.
    return std::make_unique<File>(*this, path, it->second, writes);
}

std::unique_ptr<OpenFile> MemoryFileSystem::openExisting(const std::string& path, Failure& failure)
{
    // Writes are allowed or refused as the file system was built.
    return open(path, m_writes, failure);
}

std::unique_ptr<OpenFile> MemoryFileSystem::openForReading(const std::string& path, Failure& failure)
{
    return open(path, Writes::Refused, failure);
}

bool MemoryFileSystem::readWhole(const std::string& path, std::string& bytes, Failure& failure)
{
    // The output is cleared first, so a failed read leaves it empty.
    bytes.clear();
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        failure = {Failure::Kind::CannotOpenFile, path};
        return false;
    }
    bytes.assign(it->second->begin(), it->second->end());
    return true;
}

FileStatus MemoryFileSystem::status(const std::string& path)
{
    if (const auto file = m_files.find(path); file != m_files.end()) {
        return {FileKind::PlainFile, file->second->size()};
    }
    // Every path inside the folder starts with its path, and so sorts from there on.
    for (auto it = m_files.lower_bound(path); it != m_files.end() && it->first.starts_with(path); ++it) {
        if (!nameUnder(path, it->first).empty()) {
            return {FileKind::Folder, 0};
        }
    }
    return {};
}

bool MemoryFileSystem::list(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    // The set removes duplicates and sorts them. For "a/b/c", "a/b/d" and "a/e", listing "a" gives
    // "b" and "e". The views point into the map's keys, which outlive this call.
    std::set<std::string_view> found;
    for (auto it = m_files.lower_bound(path); it != m_files.end() && it->first.starts_with(path); ++it) {
        if (const std::string_view name = nameUnder(path, it->first); !name.empty()) {
            found.insert(name);
        }
    }
    names.assign(found.begin(), found.end());
    // An empty folder, a plain file and a missing path all return false.
    return !names.empty();
}

std::string MemoryFileSystem::absolutePath(const std::string& path)
{
    if (path.empty()) {
        return {};
    }
    const bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0;
    const std::size_t first = path.find_first_of("/\\");
    // The first separator found in the path is used. With none, a drive path uses '\\' and any
    // other path uses '/'.
    const char separator = first != std::string::npos ? path[first] : drive ? '\\' : '/';
    std::vector<std::string_view> names;
    const std::string_view rest = std::string_view(path).substr(drive ? 2 : 0);
    // The loop runs to rest.size() inclusive, so the last name is taken even without a trailing
    // separator. A ".." at the root is dropped. For example, "a/./b/../c" gives "/a/c" and
    // "C:x\\..\\y" gives "C:\\y".
    for (std::size_t from = 0; from <= rest.size();) {
        const std::size_t end = std::min(rest.find_first_of("/\\", from), rest.size());
        const std::string_view name = rest.substr(from, end - from);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        from = end + 1;
    }
    std::string absolute = drive ? path.substr(0, 2) : std::string();
    absolute += separator;
    for (const std::string_view name : names) {
        absolute.append(name).push_back(separator);
    }
    // The trailing separator is removed unless only the root remains, so "/" stays "/".
    if (!names.empty()) {
        absolute.pop_back();
    }
    return absolute;
}

std::unique_ptr<ByteSource> MemoryFileSystem::map(const std::string& path)
{
    const auto file = m_files.find(path);
    if (file == m_files.end()) {
        return nullptr;
    }
    // The bytes are copied here, so later writes to the file do not reach the mapped source.
    return std::make_unique<MemoryBytes>(std::string(file->second->begin(), file->second->end()));
}

std::unique_ptr<NewFile> MemoryFileSystem::createBeside(const std::string& path)
{
    if (m_writes == Writes::Refused) {
        return nullptr;
    }
    // The counter only grows, so each call gets a fresh name: "x.tmp1", then "x.tmp2".
    return std::make_unique<Created>(*this, path + ".tmp" + std::to_string(++m_created));
}

void MemoryFileSystem::removeLeftovers(const std::string& path)
{
    const std::string prefix = path + ".tmp";
    // Keys sharing the prefix sort together, starting at lower_bound. erase returns the next
    // iterator, so the scan continues without invalidation.
    for (auto it = m_files.lower_bound(prefix); it != m_files.end() && it->first.starts_with(prefix);) {
        const bool numbered = isNewFileName(path, it->first);
        // Names such as "x.tmpold" are kept because they are not numbered. Files still held by a
        // live Created are kept too.
        it = numbered && m_making.count(it->first) == 0 ? m_files.erase(it) : std::next(it);
    }
}

bool MemoryFileSystem::isNewFileName(std::string_view name, std::string_view candidate) const
{
    // Whole paths here, or names alone: the same pattern.
    if (candidate.size() <= name.size() + 4 || !candidate.starts_with(name) ||
        candidate.substr(name.size(), 4) != ".tmp")
        return false;
    const std::string_view number = candidate.substr(name.size() + 4);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::unique_ptr<WriteLock> MemoryFileSystem::lockWriters(const std::string& path)
{
    // There is no waiting: a held path yields null at once.
    if (m_locked.count(path) != 0) {
        return nullptr;
    }
    return std::make_unique<Lock>(*this, path);
}

bool MemoryFileSystem::canKeepAccess(const std::string& /*path*/)
{
    return true;
}

} // namespace vrok::test
