#include "platform/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string_view>

#include "platform/WindowsText.h"

namespace vrok {

namespace {

// Paths beyond MAX_PATH need the \\?\ form, which only takes a full path with backslashes.
std::wstring systemPath(const std::string& path)
{
    std::wstring wide = WideFromUtf8(path);
    if (wide.size() < MAX_PATH || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return wide;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return wide;
    }
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (valid()) {
            CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    HANDLE release()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE m_handle;
};

bool seek(HANDLE handle, std::uint64_t offset)
{
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
        return false;
    }
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0;
}

constexpr DWORD kChunk = 1u << 30;

bool writeAll(HANDLE handle, const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const DWORD want = size - done > kChunk ? kChunk : static_cast<DWORD>(size - done);
        DWORD put = 0;
        if (!WriteFile(handle, data + done, want, &put, nullptr) || put == 0) {
            return false;
        }
        done += put;
    }
    return FlushFileBuffers(handle) != 0;
}

// From the first byte to the end; what came before a failure, or the first `limit` bytes of a longer file, stay
// in `bytes`.
bool readWhole(HANDLE handle, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    bytes.clear();
    if (!seek(handle, 0)) {
        return false;
    }
    std::uint8_t chunk[65536];
    for (;;) {
        // One byte more than the limit tells a longer file.
        const std::size_t room = limit - bytes.size();
        const std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        DWORD got = 0;
        if (!ReadFile(handle, chunk, static_cast<DWORD>(want), &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (got > room) {
            bytes.insert(bytes.end(), chunk, chunk + room);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// The last component as the folder spells it; as given where the system cannot say.
std::string nameOnDisk(const std::string& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(systemPath(path).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return Utf8FromWide(found.cFileName, wcslen(found.cFileName));
    }
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

class WindowsOpenFile final : public OpenFile {
public:
    WindowsOpenFile(HANDLE handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override
    {
        if (!seek(m_handle.get(), offset)) {
            return 0;
        }
        std::size_t done = 0;
        while (done < size) {
            const DWORD want = size - done > kChunk ? kChunk : static_cast<DWORD>(size - done);
            DWORD got = 0;
            if (!ReadFile(m_handle.get(), buffer + done, want, &got, nullptr)) {
                return 0;
            }
            if (got == 0) {
                break; // the file ends here
            }
            done += got;
        }
        return done;
    }

    bool readAll(std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        return readWhole(m_handle.get(), bytes, limit);
    }

    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override
    {
        return seek(m_handle.get(), offset) && writeAll(m_handle.get(), data, size);
    }

    bool isNamedBy(const std::string& path) const override
    {
        BY_HANDLE_FILE_INFORMATION mine;
        if (!GetFileInformationByHandle(m_handle.get(), &mine)) {
            return true;
        }
        // Asks for no access, so neither this program's nor another's sharing modes stand in the way.
        Handle named(CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!named.valid()) {
            const DWORD error = GetLastError();
            return !(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
        }
        BY_HANDLE_FILE_INFORMATION other;
        if (!GetFileInformationByHandle(named.get(), &other)) {
            return true;
        }
        return mine.dwVolumeSerialNumber == other.dwVolumeSerialNumber && mine.nFileIndexHigh == other.nFileIndexHigh &&
               mine.nFileIndexLow == other.nFileIndexLow;
    }

    std::string name() const override { return m_name; }

private:
    Handle m_handle;
    std::string m_name;
};

class WindowsNewFile final : public NewFile {
public:
    WindowsNewFile(HANDLE handle, std::wstring path) : m_handle(handle), m_path(std::move(path)) {}
    ~WindowsNewFile() override
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
        if (!m_renamed && !m_kept) {
            DeleteFileW(m_path.c_str());
        }
    }
    WindowsNewFile(const WindowsNewFile&) = delete;
    WindowsNewFile& operator=(const WindowsNewFile&) = delete;

    bool write(const std::uint8_t* data, std::size_t size) override
    {
        return m_handle != INVALID_HANDLE_VALUE && writeAll(m_handle, data, size);
    }

    bool readAll(std::vector<std::uint8_t>& bytes) override
    {
        return m_handle != INVALID_HANDLE_VALUE && readWhole(m_handle, bytes, std::numeric_limits<std::size_t>::max());
    }

    // ReplaceFileW gives the new file the replaced one's security; a first backup takes the folder's, as every
    // file made there does.
    bool takeAccessOf(const std::string&) override { return m_handle != INVALID_HANDLE_VALUE; }

    bool renameOver(const std::string& path) override
    {
        if (m_handle == INVALID_HANDLE_VALUE || m_renamed) {
            return false;
        }
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        if (!closed) {
            return false;
        }
        const std::wstring target = systemPath(path);
        // ReplaceFileW gives the new file the old one's attributes and security, then its flush puts the change on
        // the disk. With no old file there is nothing to keep, and the move writes through: it returns once the
        // rename is on the disk.
        if (ReplaceFileW(target.c_str(), m_path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) !=
            0) {
            m_renamed = true;
            Handle replaced(CreateFileW(target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
            return replaced.valid() && FlushFileBuffers(replaced.get()) != 0;
        }
        // No old file, or (ERROR_UNABLE_TO_MOVE_REPLACEMENT) the old one is gone and the new one not yet in its place.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            m_renamed =
                MoveFileExW(m_path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            // With neither in place, the new file is all there is: it stays under its own name.
            m_kept = !m_renamed && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
                     GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES;
        }
        return m_renamed;
    }

private:
    HANDLE m_handle;
    std::wstring m_path;
    bool m_renamed = false;
    bool m_kept = false;
};

// A writer that waits gives up after this: no save takes that long to write.
constexpr DWORD kLockWaitMs = 10000;

// A file beside the save held open without sharing and gone when closed, also when the program is killed: the
// save itself cannot carry the lock, as its handles must be closed for the replace.
class WindowsWriteLock final : public WriteLock {
public:
    explicit WindowsWriteLock(HANDLE handle) : m_handle(handle) {}

private:
    Handle m_handle;
};

// A plain file mapped for reading: the game's archives are read at a few hundred places, and their directories run
// to a megabyte. The view keeps the file open.
class MappedBytes final : public ContiguousBytes {
public:
    MappedBytes(const char* data, std::uint64_t size) : ContiguousBytes(data, size) {}
    ~MappedBytes() override { UnmapViewOfFile(contiguous()); }
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;
};

// A plain file the system does not map (an empty one cannot be), read where asked instead.
class HandleBytes final : public ByteSource {
public:
    HandleBytes(HANDLE handle, std::uint64_t size) : m_handle(handle), m_size(size) {}

    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override
    {
        if (!holds(offset, count)) {
            return false;
        }
        std::size_t done = 0;
        while (done < count) {
            const std::uint64_t at = offset + done;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const DWORD want = count - done > kChunk ? kChunk : static_cast<DWORD>(count - done);
            DWORD got = 0;
            if (!ReadFile(m_handle.get(), buffer + done, want, &got, &where) || got == 0) {
                return false;
            }
            done += got;
        }
        return true;
    }

private:
    Handle m_handle;
    std::uint64_t m_size;
};

// A file's status from its attributes alone, for one the system would not open even without access (in use by
// the system). A link is not followed there, so one is taken for nothing.
FileStatus statusFromAttributes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {};
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileKind::Folder, 0};
    }
    return {FileKind::PlainFile, std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow};
}

// Only a file on a disk, and not one marked read-only (Wine run as root would open that for writing).
bool isWritableDiskFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

std::string utf8(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    return Utf8FromWide(wide.data(), wide.size());
}

class WindowsFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> openExisting(const std::string& path, Failure& failure) override
    {
        Handle handle(CreateFileW(systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
        if (!handle.valid() || !isWritableDiskFile(handle.get())) {
            failure = {Failure::Kind::CannotOpenFile, path};
            return nullptr;
        }
        return std::make_unique<WindowsOpenFile>(handle.release(), nameOnDisk(path));
    }

    std::unique_ptr<OpenFile> openForReading(const std::string& path, Failure& failure) override
    {
        Handle handle(CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.valid() || GetFileType(handle.get()) != FILE_TYPE_DISK) {
            failure = {Failure::Kind::CannotOpenFile, path};
            return nullptr;
        }
        // Its writes fail on the read-only handle.
        return std::make_unique<WindowsOpenFile>(handle.release(), nameOnDisk(path));
    }

    bool readWhole(const std::string& path, std::string& bytes, Failure& failure) override
    {
        bytes.clear();
        Handle handle(CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.valid() || GetFileType(handle.get()) != FILE_TYPE_DISK) {
            failure = {Failure::Kind::CannotOpenFile, path};
            return false;
        }
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(handle.get(), chunk, sizeof chunk, &got, nullptr)) {
                failure = {Failure::Kind::CannotReadFile, path};
                return false;
            }
            if (got == 0) {
                return true;
            }
            bytes.append(chunk, got);
        }
    }

    std::unique_ptr<NewFile> createBeside(const std::string& path) override
    {
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring candidate = systemPath(NewFileName(path, static_cast<std::uint32_t>(random())));
            HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                return std::make_unique<WindowsNewFile>(handle, std::move(candidate));
            }
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
        return nullptr;
    }
    void removeLeftovers(const std::string& path) override
    {
        const std::size_t separator = path.find_last_of("\\/");
        const std::string folder = separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
        const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
        std::vector<std::string> names;
        if (!list(folder, names)) {
            return;
        }
        for (const std::string& candidate : names) {
            if (!IsNewFileName(name, candidate)) {
                continue;
            }
            const std::wstring leftover =
                systemPath((separator == std::string::npos ? std::string() : folder) + candidate);
            const DWORD attributes = GetFileAttributesW(leftover.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
                DeleteFileW(leftover.c_str());
            }
        }
    }

    std::unique_ptr<WriteLock> lockWriters(const std::string& path) override
    {
        const std::wstring lock = systemPath(path + ".lock");
        const ULONGLONG deadline = GetTickCount64() + kLockWaitMs;
        for (;;) {
            HANDLE handle = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                return std::make_unique<WindowsWriteLock>(handle);
            }
            // Held by another writer, or let go and not yet deleted; not there at all in a folder this user may not
            // write, where no write can be made anyway.
            const DWORD error = GetLastError();
            const bool held =
                error == ERROR_SHARING_VIOLATION ||
                (error == ERROR_ACCESS_DENIED && GetFileAttributesW(lock.c_str()) != INVALID_FILE_ATTRIBUTES);
            if (!held || GetTickCount64() >= deadline) {
                return nullptr;
            }
            Sleep(2);
        }
    }

    bool canKeepAccess(const std::string&) override { return true; }

    FileStatus status(const std::string& path) override
    {
        if (path.empty()) {
            return {};
        }
        const std::wstring wide = systemPath(path);
        // No access asked, so no sharing mode stands in the way; a link is followed to what it names.
        Handle handle(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? statusFromAttributes(wide)
                                                                                    : FileStatus{};
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(handle.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle.get(), &info)) {
            return {FileKind::Other, 0};
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {FileKind::Folder, 0};
        }
        return {FileKind::PlainFile, std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow};
    }

    std::string absolutePath(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(WideFromUtf8(path), error);
        return error ? std::string() : utf8(absolute.lexically_normal());
    }

    std::string canonicalPath(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path real = std::filesystem::weakly_canonical(WideFromUtf8(path), error);
        return error ? absolutePath(path) : utf8(real);
    }

    std::string linkTarget(const std::string& path) override
    {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(WideFromUtf8(path), error);
        return error ? std::string() : utf8(target);
    }

    bool list(const std::string& path, std::vector<std::string>& names) override
    {
        names.clear();
        if (path.empty()) {
            return false;
        }
        const bool separated = path.back() == '\\' || path.back() == '/';
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileExW(systemPath(path + (separated ? "*" : "\\*")).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            // A folder without even "." and "..": the root of an empty drive.
            return GetLastError() == ERROR_FILE_NOT_FOUND && status(path).kind == FileKind::Folder;
        }
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(Utf8FromWide(name.data(), name.size()));
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return true;
    }

    std::unique_ptr<ByteSource> map(const std::string& path) override
    {
        if (path.empty()) {
            return nullptr;
        }
        // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; a pipe opens but is no file on a disk.
        Handle handle(CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        if (!handle.valid() || GetFileType(handle.get()) != FILE_TYPE_DISK || !GetFileSizeEx(handle.get(), &size) ||
            size.QuadPart < 0) {
            return nullptr;
        }
        const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
        const void* view = nullptr;
        if (bytes > 0 && bytes <= std::numeric_limits<SIZE_T>::max()) {
            // The view keeps the mapping and the file open once their handles are closed.
            HANDLE mapping = CreateFileMappingW(handle.get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
            if (mapping != nullptr) {
                view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
                CloseHandle(mapping);
            }
        }
        if (view == nullptr) {
            return std::make_unique<HandleBytes>(handle.release(), bytes);
        }
        return std::make_unique<MappedBytes>(static_cast<const char*>(view), bytes);
    }
};

} // namespace

FileSystem& NativeFileSystem()
{
    static WindowsFileSystem files;
    return files;
}

} // namespace vrok
