#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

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
        return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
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

    bool renameOver(const std::string& path) override
    {
        if (m_fd < 0 || m_renamed) {
            return false;
        }
        const std::string target = resolveNew(path);
        takePermissionsOf(target);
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
    // The file it replaces keeps its mode bits and, where the system lets this user give it, its owner: a save
    // kept private stays private. The owner first, as a change of owner may clear the set-id bits.
    void takePermissionsOf(const std::string& target) const
    {
        struct stat old {};
        if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
            return;
        }
        struct stat mine {};
        if (::fstat(m_fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)) {
            [[maybe_unused]] const int ignored = ::fchown(m_fd, old.st_uid, old.st_gid);
        }
        ::fchmod(m_fd, old.st_mode & 07777);
    }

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
            const std::string candidate = base + "." + std::to_string(random() % 1000000) + ".tmp";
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
