#include "savegame/SaveFile.h"

#include "platform/FileSystem.h"
#include "savegame/WriteOver.h"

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
    RemoveWriteLeftovers(m_files, beside(""));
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
}

Failure SaveFile::write(const std::vector<std::uint8_t>& bytes)
{
    if (!isOpen() || !m_readWhole || !reopen())
        return {Failure::Kind::CannotWriteFile, m_path};
    // A file put in its place with the same bytes is another program's too.
    if (!m_file->isNamedBy(m_path))
        return {Failure::Kind::ChangedOnDisk, m_path};
    Failure failure = WriteOver(m_files, m_path, m_bytes, bytes, &m_file);
    if (!failure)
        m_bytes = bytes;
    reopen();
    return failure;
}

std::string SaveFile::backupPath() const
{
    return isOpen() ? beside(kBackupSuffix) : std::string();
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

} // namespace vrok
