#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace vrok {

class FileSystem;
class OpenFile;

// Beside a file written over: the backup of the file as the game last wrote it, and the record of what the editor
// itself last wrote, by which it knows the file is still its own write and the backup is kept.
inline constexpr const char* kBackupSuffix = ".bak";
inline constexpr const char* kWrittenRecordSuffix = ".written";

// Writes `bytes` as the whole file at `path`, which was loaded as `loaded`, and never part of it: a new file beside
// it, flushed, read back and renamed over it. Every step holds the file's write lock, so a second writer waits and
// then finds the first one's file. In turn, each leaving the file as it was:
// ChangedOnDisk: the file no longer holds `loaded` (another program or another Save wrote it), or is gone.
// AccessNotKept: the new file could not take the old one's owner, group and access (FileSystem::canKeepAccess).
// CannotWriteBackup (subject: the backup's path): unless the file is the editor's own last write (the record beside
// it says so) and a backup is there, `loaded` goes to the backup by a new file renamed over it; that failed.
// CannotWriteFile: the lock, the new file, its access, its read-back, the record or the rename failed.
// None: the file holds `bytes`. After the rename the file is read back; ChangedOnDisk when another program's file
// took its place in between. The editor's own leftovers beside the file are removed first.
// `held`: the caller's own open file of `path`, if any, let go just before the rename (Windows replaces no file
// held open, this program's own handles included); still held when the write stopped before.
Failure WriteOver(FileSystem& files, const std::string& path, const std::vector<std::uint8_t>& loaded,
                  const std::vector<std::uint8_t>& bytes, std::unique_ptr<OpenFile>* held = nullptr);

// Under the file's write lock, removes the new files a write over `besidePath` left (the file's own, the backup's,
// the record's): a write killed before its rename; the lock is not taken when the folder holds none. `besidePath` is
// the folder as given and the name as the folder spells it. Nothing when another writer holds the lock.
void RemoveWriteLeftovers(FileSystem& files, const std::string& besidePath);

} // namespace vrok
