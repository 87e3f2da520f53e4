#include "savegame/WriteOver.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/FileSystem.h"
#include "savegame/SaveFile.h"

namespace vrok {

namespace {

constexpr std::string_view kRecordHeader = "vrok written 1\n";

// FNV-1a: only to tell the editor's own bytes from anyone else's, not to stand against a forger.
std::uint64_t fingerprint(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string recordLine(const std::vector<std::uint8_t>& bytes)
{
    char hash[17] = {};
    const std::uint64_t value = fingerprint(bytes);
    for (int i = 0; i < 16; ++i)
        hash[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    return std::to_string(bytes.size()) + ' ' + hash + '\n';
}

// Whether the record names `bytes`: one of its lines is theirs. A record that cannot be read names nothing.
bool recordHolds(FileSystem& files, const std::string& record, const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    Failure failure;
    if (!files.readWhole(record, text, failure) || !text.starts_with(kRecordHeader))
        return false;
    const std::string line = recordLine(bytes);
    for (std::size_t at = kRecordHeader.size(); at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        if (std::string_view(text).substr(at, end + 1 - at) == line)
            return true;
        at = end + 1;
    }
    return false;
}

// A new file beside `target` holding `bytes`, with the access of `model`, renamed over `target`.
bool writeBeside(FileSystem& files, const std::string& target, const std::string& model,
                 const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<NewFile> file = files.createBeside(target);
    return file && file->write(bytes.data(), bytes.size()) && file->takeAccessOf(model) && file->renameOver(target);
}

void removeLeftovers(FileSystem& files, const std::string& besidePath)
{
    files.removeLeftovers(besidePath);
    files.removeLeftovers(besidePath + kBackupSuffix);
    files.removeLeftovers(besidePath + kWrittenRecordSuffix);
}

// The folder as `path` gives it, with the file's own name as the folder spells it: a file asked for as save.dat is
// replaced as the SAVE.DAT it is, not joined by a second file.
std::string besidePath(const std::string& path, const std::string& name)
{
    const std::size_t separator = path.find_last_of("\\/");
    return (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + name;
}

} // namespace

void RemoveWriteLeftovers(FileSystem& files, const std::string& besidePath)
{
    // Nearly always there is nothing to remove: one listing tells, and the writers' lock is taken only when
    // there is (a folder that cannot be listed as spelled is looked at the careful way).
    const std::size_t separator = besidePath.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? std::string(".")
                               : separator == 0               ? besidePath.substr(0, 1)
                                                              : besidePath.substr(0, separator);
    const std::string name = besidePath.substr(separator == std::string::npos ? 0 : separator + 1);
    std::vector<std::string> names;
    const bool listed = files.list(folder, names);
    const bool any = !listed || std::any_of(names.begin(), names.end(), [&](const std::string& candidate) {
        return files.isNewFileName(name, candidate) || files.isNewFileName(name + kBackupSuffix, candidate) ||
               files.isNewFileName(name + kWrittenRecordSuffix, candidate);
    });
    if (!any)
        return;
    if (const std::unique_ptr<WriteLock> lock = files.lockWriters(besidePath))
        removeLeftovers(files, besidePath);
}

Failure WriteOver(FileSystem& files, const std::string& path, const std::vector<std::uint8_t>& loaded,
                  const std::vector<std::uint8_t>& bytes, std::unique_ptr<OpenFile>* held)
{
    const std::unique_ptr<WriteLock> lock = files.lockWriters(path);
    Failure failure;
    std::unique_ptr<OpenFile> file = files.openForReading(path, failure);
    if (!file)
        return {Failure::Kind::ChangedOnDisk, path};
    if (!lock)
        return {Failure::Kind::CannotWriteFile, path};

    const std::string target = besidePath(path, file->name());
    const std::string backup = target + kBackupSuffix;
    const std::string record = target + kWrittenRecordSuffix;
    removeLeftovers(files, target);

    // The game may have saved into the slot since the load: never put old bytes over a new save.
    std::vector<std::uint8_t> now;
    if (!file->readAll(now, kMaxSaveSize))
        return {Failure::Kind::CannotWriteFile, path};
    if (now != loaded)
        return {Failure::Kind::ChangedOnDisk, path};
    if (!files.canKeepAccess(target))
        return {Failure::Kind::AccessNotKept, path};

    // The backup keeps the file as the game (or anyone but the editor) last wrote it.
    const bool backupThere = files.openForReading(backup, failure) != nullptr;
    if ((!backupThere || !recordHolds(files, record, loaded)) && !writeBeside(files, backup, target, loaded))
        return {Failure::Kind::CannotWriteBackup, backup};

    std::unique_ptr<NewFile> replacement = files.createBeside(target);
    std::vector<std::uint8_t> written;
    if (!replacement || !replacement->write(bytes.data(), bytes.size()) || !replacement->readAll(written) ||
        written != bytes || !replacement->takeAccessOf(target))
        return {Failure::Kind::CannotWriteFile, path};
    // Both, so the file is the editor's own whether the rename goes through or not: the record always names the
    // backup or what the editor wrote after it.
    const std::string lines = std::string(kRecordHeader) + recordLine(loaded) + recordLine(bytes);
    if (!writeBeside(files, record, target, std::vector<std::uint8_t>(lines.begin(), lines.end())))
        return {Failure::Kind::CannotWriteFile, path};

    file.reset();
    if (held != nullptr)
        held->reset();
    const bool renamed = replacement->renameOver(target);
    replacement.reset();

    // What the path names now decides: the new bytes (the rename went through, even where only its flush
    // failed), the old ones (it did not), or another program's file that came in between. Where it cannot be
    // read, the rename's own answer stands: the new file was read back before it.
    file = files.openForReading(path, failure);
    if (!file || !file->readAll(now, kMaxSaveSize))
        return renamed ? Failure() : Failure(Failure::Kind::CannotWriteFile, path);
    if (now == bytes)
        return {};
    return {now == loaded ? Failure::Kind::CannotWriteFile : Failure::Kind::ChangedOnDisk, path};
}

} // namespace vrok
