#include "savegame/SaveFile.h"

#include "platform/FileSystem.h"

namespace vrok {

SaveFile::SaveFile(FileSystem& files) : m_files(files) {}

SaveFile::~SaveFile() = default;

bool SaveFile::open(const std::string& path, Failure& failure)
{
    close();
    m_file = m_files.openExisting(path, failure);
    if (!m_file)
        return false;
    m_path = path;
    m_name = m_file->name();
    m_readWhole = m_file->readAll(m_bytes, kMaxSaveSize);
    return true;
}

void SaveFile::close()
{
    // Closing cannot fail in a way that matters: the old file is simply let go.
    m_file.reset();
    m_path.clear();
    m_name.clear();
    m_bytes.clear();
    m_readWhole = false;
    m_backedUp = false;
}

WriteResult SaveFile::write(const std::vector<std::uint8_t>& bytes)
{
    if (!isOpen() || !m_readWhole || !reopen())
        return WriteResult::Failed;
    if (!m_file->isNamedBy(m_path))
        return WriteResult::ChangedOnDisk;

    // The game may have saved into the slot since the load: never put old bytes over a new save.
    std::vector<std::uint8_t> now;
    if (!m_file->readAll(now, kMaxSaveSize))
        return WriteResult::Failed;
    if (now != m_bytes)
        return WriteResult::ChangedOnDisk;
    if (!m_backedUp && !writeBackup())
        return WriteResult::BackupFailed;
    return replace(bytes);
}

std::string SaveFile::backupPath() const
{
    return isOpen() ? beside(".bak") : std::string();
}

// The file's folder as the path gives it, the name as the folder spells it: a save asked for as save.dat is
// replaced as the SAVE.DAT it is, not joined by a second file.
std::string SaveFile::beside(const std::string& suffix) const
{
    const std::size_t separator = m_path.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? std::string() : m_path.substr(0, separator + 1);
    return folder + m_name + suffix;
}

// After a rename whose open afterwards failed, the next write opens the file again.
bool SaveFile::reopen()
{
    if (m_file)
        return true;
    Failure failure;
    m_file = m_files.openExisting(m_path, failure);
    return m_file != nullptr;
}

// The bytes read at the open (just checked to be the file's) into a new file that then takes the backup's name:
// a crash leaves the old backup or the new one, never part of one.
bool SaveFile::writeBackup()
{
    const std::string backup = backupPath();
    std::unique_ptr<NewFile> copy = m_files.createBeside(backup);
    if (!copy || !copy->write(m_bytes.data(), m_bytes.size()) || !copy->renameOver(backup))
        return false;
    m_backedUp = true;
    return true;
}

WriteResult SaveFile::replace(const std::vector<std::uint8_t>& bytes)
{
    const std::string target = beside("");
    std::unique_ptr<NewFile> file = m_files.createBeside(target);
    std::vector<std::uint8_t> written;
    if (!file || !file->write(bytes.data(), bytes.size()) || !file->readAll(written) || written != bytes)
        return WriteResult::Failed;

    // Windows replaces no file that is held open, this program's own handle included.
    m_file.reset();
    const bool renamed = file->renameOver(target);
    file.reset();

    // What the path names now decides: the new bytes (the rename went through, even where only its flush
    // failed), the old ones (it did not), or another program's file that came in between. Where it cannot be
    // read, the rename's own answer stands: the new file was read back before it.
    std::vector<std::uint8_t> now;
    if (!reopen() || !m_file->readAll(now, kMaxSaveSize)) {
        if (renamed)
            m_bytes = bytes;
        return renamed ? WriteResult::Written : WriteResult::Failed;
    }
    if (now == bytes) {
        m_bytes = bytes;
        return WriteResult::Written;
    }
    return now == m_bytes ? WriteResult::Failed : WriteResult::ChangedOnDisk;
}

} // namespace vrok
