#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string_view>
#include <thread>

#include "platform/PosixPaths.h"

namespace vrok {

namespace {

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

int openRetrying(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Only plain files: a folder, a pipe or a device named like a save would hang a read or make no sense.
bool isPlainFile(int fd, struct stat& st)
{
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool syncRetrying(int fd)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file to be made: its folder found whatever the case of its components, its own name as given.
std::string resolveNew(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return path;
    }
    return ResolvePathIgnoringCase(path.substr(0, slash == 0 ? 1 : slash)) + "/" + path.substr(slash + 1);
}

// From the first byte to the end, leaving the file's position alone; what came before a failure, or the first
// `limit` bytes of a longer file, stay in `bytes`.
bool readWholeAt(int fd, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    struct stat st {};
    bytes.clear();
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
    }
    std::uint8_t chunk[65536];
    for (;;) {
        // One byte more than the limit tells a longer file.
        const std::size_t room = limit - bytes.size();
        const std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        const ssize_t n = ::pread(fd, chunk, want, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (static_cast<std::size_t>(n) > room) {
            bytes.insert(bytes.end(), chunk, chunk + room);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

// The access ACL as the kernel keeps it (version 2, then entries of tag, permissions and id, little-endian): copied
// as bytes, read only for the owning group's rights. Empty where the file has none or the system keeps none.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclMask = 0x10;

std::vector<char> accessAcl(const std::string& path)
{
#ifdef __linux__
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), kAccessAcl, nullptr, 0);
        if (size <= 0) {
            return {};
        }
        std::vector<char> acl(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), kAccessAcl, acl.data(), acl.size());
        if (got >= 0) {
            acl.resize(static_cast<std::size_t>(got));
            return acl;
        }
        if (errno != ERANGE) {
            return {};
        }
    }
#else
    (void)path;
#endif
    return {};
}

// What the file's own group may do (read 4, write 2, run 1): its ACL entry within the mask, else the mode's bits.
unsigned groupAccess(const std::vector<char>& acl, mode_t mode)
{
    if (acl.size() < 4) {
        return (mode >> 3) & 07;
    }
    unsigned group = 0;
    unsigned mask = 07;
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(acl[at + i])); };
        const unsigned tag = byte(0) | byte(1) << 8;
        const unsigned perm = (byte(2) | byte(3) << 8) & 07;
        if (tag == kAclGroupObject) {
            group = perm;
        } else if (tag == kAclMask) {
            mask = perm;
        }
    }
    return group & mask;
}

// The new file's ACL as the old one's: the same bytes, or none where it had none (a folder's default ACL may have
// given the new file one).
bool setAccessAcl(int fd, const std::vector<char>& acl)
{
#ifdef __linux__
    if (!acl.empty()) {
        return ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0;
    }
    // ENOTSUP is EOPNOTSUPP on Linux: a file system without ACLs.
    return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
#else
    (void)fd;
    return acl.empty();
#endif
}

bool isMemberOf(gid_t group)
{
    if (::getegid() == group) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) != groups.begin() + std::max(got, 0);
}

// Whether `user` belongs to `group`, as its first group or a listed member; false where the system cannot say.
bool userInGroup(uid_t user, gid_t group)
{
    std::vector<char> buffer(1 << 16);
    passwd account{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return false;
    }
    if (account.pw_gid == group) {
        return true;
    }
    const std::string name = account.pw_name;
    std::vector<char> groupBuffer(1 << 16);
    struct group entry {};
    struct group* listed = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &listed) != 0 || listed == nullptr) {
        return false;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (name == *member) {
            return true;
        }
    }
    return false;
}

// A writer that waits gives up after this: no save takes that long to write.
constexpr std::chrono::seconds kLockWait{10};

// The lock goes with the descriptor.
class PosixWriteLock final : public WriteLock {
public:
    explicit PosixWriteLock(int fd) : m_fd(fd) {}
    ~PosixWriteLock() override { ::close(m_fd); }
    PosixWriteLock(const PosixWriteLock&) = delete;
    PosixWriteLock& operator=(const PosixWriteLock&) = delete;

private:
    int m_fd;
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class PosixOpenFile final : public OpenFile {
public:
    PosixOpenFile(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}
    ~PosixOpenFile() override { ::close(m_fd); }
    PosixOpenFile(const PosixOpenFile&) = delete;
    PosixOpenFile& operator=(const PosixOpenFile&) = delete;

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            if (offset + done > kMaxOffset) {
                return 0;
            }
            const ssize_t n = ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return 0;
            }
            if (n == 0) {
                break; // the file ends here
            }
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        return readWholeAt(m_fd, bytes, limit);
    }

    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            if (offset + done > kMaxOffset) {
                return false;
            }
            const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return syncRetrying(m_fd);
    }

    bool isNamedBy(const std::string& path) const override
    {
        struct stat mine {};
        struct stat named {};
        if (::fstat(m_fd, &mine) != 0) {
            return true;
        }
        if (::stat(ResolvePathIgnoringCase(path).c_str(), &named) != 0) {
            return false;
        }
        return sameFile(mine, named);
    }

    std::string name() const override { return m_name; }

private:
    int m_fd;
    std::string m_name;
};

class PosixNewFile final : public NewFile {
public:
    PosixNewFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~PosixNewFile() override
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_renamed) {
            ::unlink(m_path.c_str());
        }
    }
    PosixNewFile(const PosixNewFile&) = delete;
    PosixNewFile& operator=(const PosixNewFile&) = delete;

    bool write(const std::uint8_t* data, std::size_t size) override
    {
        std::size_t done = 0;
        while (m_fd >= 0 && done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return m_fd >= 0 && syncRetrying(m_fd);
    }

    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        return m_fd >= 0 && readWholeAt(m_fd, bytes, std::numeric_limits<std::size_t>::max());
    }

    // The owner first, as a change of owner may clear the set-id bits; then the mode, then the ACL, which sets the
    // group's bits of the mode from its mask.
    bool takeAccessOf(const std::string& model) override
    {
        const std::string source = ResolvePathIgnoringCase(model);
        struct stat old {};
        struct stat mine {};
        if (m_fd < 0 || ::stat(source.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::fstat(m_fd, &mine) != 0) {
            return false;
        }
        if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
            // A member of the file's group may give the group alone.
            if (::fchown(m_fd, old.st_uid, old.st_gid) != 0 && mine.st_gid != old.st_gid) {
                [[maybe_unused]] const int ignored = ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
            }
            if (::fstat(m_fd, &mine) != 0) {
                return false;
            }
        }
        const std::vector<char> acl = accessAcl(source);
        const unsigned group = groupAccess(acl, old.st_mode);
        // Another group would get the old group's rights; an owner who is not kept keeps them only through the group.
        if ((mine.st_gid != old.st_gid && group != 0) || (mine.st_uid != old.st_uid && (group & 06) != 06)) {
            return false;
        }
        if (acl.empty() && !setAccessAcl(m_fd, acl)) {
            return false;
        }
        return ::fchmod(m_fd, old.st_mode & 07777) == 0 && (acl.empty() || setAccessAcl(m_fd, acl));
    }

    bool renameOver(const std::string& path) override
    {
        if (m_fd < 0 || m_renamed) {
            return false;
        }
        const std::string target = resolveNew(path);
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed || ::rename(m_path.c_str(), target.c_str()) != 0) {
            return false;
        }
        m_renamed = true;
        // The rename lasts only once the folder is on the disk.
        const int folder = openRetrying(folderOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return false;
        }
        // Some file systems cannot sync a folder at all; there the rename is as lasting as it gets.
        const bool synced = syncRetrying(folder) || errno == EINVAL || errno == ENOTSUP;
        ::close(folder);
        return synced;
    }

private:
    int m_fd;
    std::string m_path;
    bool m_renamed = false;
};

// A plain file opened with `access` (O_RDWR or O_RDONLY), in blocking mode again once open; -1 when it is none.
// A file without any write permission is not opened for writing: it is read-only for the user, even where root
// could write it.
int openPlainFile(const std::string& resolved, int access, struct stat& st)
{
    // Opened without blocking, so a pipe named like a save cannot hang the open.
    const int fd = openRetrying(resolved, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    if (!isPlainFile(fd, st) || (access == O_RDWR && (st.st_mode & 0222) == 0)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::unique_ptr<OpenFile> openFile(const std::string& path, int access, Failure& failure)
{
    const std::string resolved = ResolvePathIgnoringCase(path);
    struct stat st {};
    const int fd = openPlainFile(resolved, access, st);
    if (fd < 0) {
        failure = {Failure::Kind::CannotOpenFile, path};
        return nullptr;
    }
    return std::make_unique<PosixOpenFile>(fd, nameOf(resolved));
}

// A plain file mapped for reading: the game's archives are read at a few hundred places, and their directories run
// to a megabyte.
class MappedBytes final : public ContiguousBytes {
public:
    MappedBytes(const char* data, std::uint64_t size) : ContiguousBytes(data, size) {}
    ~MappedBytes() override { ::munmap(const_cast<char*>(contiguous()), static_cast<std::size_t>(size())); }
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;
};

// A plain file the system would not map, read where asked instead.
class ReadBytes final : public ByteSource {
public:
    ReadBytes(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~ReadBytes() override { ::close(m_fd); }
    ReadBytes(const ReadBytes&) = delete;
    ReadBytes& operator=(const ReadBytes&) = delete;

    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override
    {
        if (!holds(offset, count)) {
            return false;
        }
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(m_fd, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_size;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override
    {
        return openFile(path, O_RDWR, failure);
    }

    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override
    {
        return openFile(path, O_RDONLY, failure); // its writes fail on the read-only descriptor
    }

    bool readWhole(const std::string& path, std::string& bytes, Failure& failure) override
    {
        bytes.clear();
        struct stat st {};
        const int fd = openPlainFile(ResolvePathIgnoringCase(path), O_RDONLY, st);
        if (fd < 0) {
            failure = {Failure::Kind::CannotOpenFile, path};
            return false;
        }
        // Straight into the result; a file that grows while it is read still comes whole.
        std::size_t filled = 0;
        bytes.resize(std::max<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 4096));
        for (;;) {
            if (filled == bytes.size()) {
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ::close(fd);
                bytes.resize(filled);
                failure = {Failure::Kind::CannotReadFile, path};
                return false;
            }
            if (n == 0) {
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        bytes.resize(filled);
        ::close(fd);
        return true;
    }

    std::unique_ptr<NewFile> createBeside(const std::string& path) override
    {
        const std::string base = resolveNew(path);
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = NewFileName(base, static_cast<std::uint32_t>(random()));
            // The user's own until it replaces a file and takes that one's mode: a first backup of a save kept
            // private is no more open than the save.
            const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd >= 0) {
                return std::make_unique<PosixNewFile>(fd, candidate);
            }
            if (errno != EEXIST && errno != EINTR) {
                break;
            }
        }
        return nullptr;
    }

    void removeLeftovers(const std::string& path) override
    {
        const std::string resolved = resolveNew(path);
        const std::string folder = folderOf(resolved);
        const std::string name = nameOf(resolved);
        std::vector<std::string> names;
        if (!list(folder, names)) {
            return;
        }
        for (const std::string& candidate : names) {
            struct stat st {};
            std::string leftover = folder;
            leftover += '/';
            leftover += candidate;
            if (IsNewFileName(name, candidate) && ::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                ::unlink(leftover.c_str());
            }
        }
    }

    // flock, not fcntl's locks: those go when any descriptor of the file in this process is closed.
    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override
    {
        const std::string resolved = ResolvePathIgnoringCase(path);
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (;;) {
            const int fd = openRetrying(resolved, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            struct stat locked {};
            if (fd < 0) {
                return nullptr;
            }
            if (!isPlainFile(fd, locked)) {
                ::close(fd);
                return nullptr;
            }
            bool held = false;
            while (!(held = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && (errno == EWOULDBLOCK || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The writer before may have renamed a new file over the one locked here: only a lock on the file the
            // path names now holds the others off.
            struct stat named {};
            if (held && ::stat(resolved.c_str(), &named) == 0 && sameFile(named, locked)) {
                return std::make_unique<PosixWriteLock>(fd);
            }
            ::close(fd);
            if (!held || std::chrono::steady_clock::now() >= deadline) {
                return nullptr;
            }
        }
    }

    bool canKeepAccess(const std::string& path) override
    {
        const std::string resolved = ResolvePathIgnoringCase(path);
        struct stat old {};
        if (::stat(resolved.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::geteuid() == 0) {
            return true;
        }
        const unsigned group = groupAccess(accessAcl(resolved), old.st_mode);
        // A folder with the set-group-id bit gives its own group to every new file in it.
        struct stat folder {};
        const bool groupKept =
            isMemberOf(old.st_gid) || (::stat(folderOf(resolved).c_str(), &folder) == 0 &&
                                       (folder.st_mode & S_ISGID) != 0 && folder.st_gid == old.st_gid);
        if (!groupKept && group != 0) {
            return false;
        }
        return old.st_uid == ::geteuid() || (groupKept && (group & 06) == 06 && userInGroup(old.st_uid, old.st_gid));
    }

    FileStatus status(const std::string& path) override
    {
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0) {
            return {};
        }
        if (S_ISREG(st.st_mode)) {
            return {FileKind::PlainFile, static_cast<std::uint64_t>(st.st_size)};
        }
        return {S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other, 0};
    }

    std::string absolutePath(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        return error ? std::string() : absolute.lexically_normal().string();
    }

    std::string canonicalPath(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
        return error ? absolutePath(path) : real.string();
    }

    std::string linkTarget(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        return error ? std::string() : target.string();
    }

    bool list(const std::string& path, std::vector<std::string>& names) override
    {
        names.clear();
        DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
        if (dir == nullptr) {
            return false;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        ::closedir(dir);
        return true;
    }

    std::unique_ptr<ByteSource> map(const std::string& path) override
    {
        struct stat st {};
        const int fd = path.empty() ? -1 : openPlainFile(path, O_RDONLY, st);
        if (fd < 0) {
            return nullptr;
        }
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (size == 0) {
            ::close(fd);
            return std::make_unique<MemoryBytes>(std::string());
        }
        void* bytes = size <= std::numeric_limits<std::size_t>::max()
                          ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0)
                          : MAP_FAILED;
        if (bytes == MAP_FAILED) {
            return std::make_unique<ReadBytes>(fd, size);
        }
        ::close(fd);
        return std::make_unique<MappedBytes>(static_cast<const char*>(bytes), size);
    }
};

} // namespace

FileSystem& NativeFileSystem()
{
    static PosixFileSystem files;
    return files;
}

} // namespace vrok
