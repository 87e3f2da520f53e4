/*
 * Opens files by path, after a case-blind lookup of the path, and wraps each descriptor in a
 * PosixOpenFile that reads and writes at given offsets and closes it when destroyed.
 * PosixFileSystem accepts only plain files. It opens them non-blocking, checks what they are, then
 * puts them back in blocking mode. Opens, reads, writes and syncs are retried when a signal
 * interrupts them. NativeFileSystem hands out one shared PosixFileSystem.
 */
#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/PosixPaths.h"

namespace vrok {

namespace {

// The largest offset pread and pwrite can take; a larger uint64 offset would turn negative when
// cast to off_t.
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

class PosixOpenFile final : public OpenFile {
public:
    // Takes over `fd` and closes it in the destructor, which is why copying is deleted.
    explicit PosixOpenFile(int fd) : m_fd(fd) {}
    ~PosixOpenFile() override { ::close(m_fd); }
    PosixOpenFile(const PosixOpenFile&) = delete;
    PosixOpenFile& operator=(const PosixOpenFile&) = delete;

    // Loops because pread may return fewer bytes than asked. Gives the count read, which is short
    // at end of file, and 0 on any error.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            // Checked on every pass, because offset + done grows while the loop runs.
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

    // Writes every byte and then calls fsync, so true means the data was handed to the disk. A
    // write that returns 0 counts as failure, so the loop cannot spin.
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
        int rc;
        do {
            rc = ::fsync(m_fd);
        } while (rc < 0 && errno == EINTR);
        return rc == 0;
    }

    // Compares device and inode numbers. It gives false once the path names a different file, for
    // example after a new file was renamed over this one.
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

private:
    int m_fd;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override
    {
        // Non-blocking, so a pipe or device at the path cannot hang the open; blocking mode is
        // restored only after it proves a plain file.
        const int fd = openRetrying(ResolvePathIgnoringCase(path), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        // A file without any write permission is read-only for the user, even where root could write it.
        if (fd < 0 || !isPlainFile(fd, st) || (st.st_mode & 0222) == 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            message = CannotOpenMessage(path);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return std::make_unique<PosixOpenFile>(fd);
    }

    std::unique_ptr<OpenFile> openForReading(const std::string& path, std::string& message) override
    {
        const int fd = openRetrying(ResolvePathIgnoringCase(path), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || !isPlainFile(fd, st)) {
            if (fd >= 0) {
                ::close(fd);
            }
            message = CannotOpenMessage(path);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Same checks as openExisting except the write-permission test.
        return std::make_unique<PosixOpenFile>(fd); // its writes fail on the read-only descriptor
    }

    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override
    {
        bytes.clear();
        const int fd = openRetrying(ResolvePathIgnoringCase(path), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || !isPlainFile(fd, st)) {
            if (fd >= 0) {
                ::close(fd);
            }
            message = CannotOpenMessage(path);
            return false;
        }
        // Straight into the result; a file that grows while it is read still comes whole.
        std::size_t filled = 0;
        // One byte past the reported size, so an unchanged file ends without a resize: a 10-byte
        // file gets 4096 bytes, read returns 10, then 0.
        bytes.resize(std::max<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 4096));
        for (;;) {
            if (filled == bytes.size()) {
                // Doubling keeps a growing file's reads amortised.
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ::close(fd);
                // Trims the buffer to what arrived before the error.
                bytes.resize(filled);
                message = "Stream read error";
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
};

} // namespace

FileSystem& NativeFileSystem()
{
    // Built on first call and shared by every caller for the rest of the program.
    static PosixFileSystem files;
    return files;
}

} // namespace vrok
