/*
 * Loads a save in order: SaveFile opens and reads the file, the name is cut from its header bytes,
 * then SaveBytes takes those bytes to locate and list the inventory; writes hand SaveBytes' edited
 * bytes back to SaveFile. ReadSaveName and ReadSaveWindow read what the last open read, so they
 * must follow OpenSaveFile.
 */
#include "savegame/SaveGame.h"

#include <algorithm>

namespace vrok {

SaveGame::SaveGame(FileSystem& files) : m_file(files) {}

SaveGame::~SaveGame() = default;

LoadOutcome SaveGame::LoadSaveFile(const std::string& path, const ItemCatalog& catalog)
{
    LoadOutcome outcome;
    if (!OpenSaveFile(path, outcome.failure))
        return outcome;
    outcome.opened = true;
    outcome.name = ReadSaveName();
    ReadSaveWindow();

    const LocateResult located = m_bytes.LocateInventory(catalog);
    // Only NotFound stops the load; an Empty inventory still goes to the listing.
    if (located.status == LocateStatus::NotFound) {
        outcome.failure = Failure::Kind::NoInventory;
        return outcome;
    }
    outcome.failure = m_bytes.ListInventory(located, catalog, outcome.rows);
    return outcome;
}

bool SaveGame::OpenSaveFile(const std::string& path, Failure& failure)
{
    // Emptied first, so a failed open leaves no bytes of the previous save in the model.
    m_bytes.assignFile({});
    return m_file.open(path, failure);
}

std::string SaveGame::ReadSaveName()
{
    const std::vector<std::uint8_t>& bytes = m_file.bytes();
    if (bytes.size() <= kNameOffset)
        return {};
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(kNameOffset);
    // The field is clipped at the file's end and cut at its first zero: a 70-byte file gives
    // min(32, 9) = 9 bytes.
    const auto field = std::min<std::size_t>(kNameLength, bytes.size() - kNameOffset);
    return std::string(begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(field), std::uint8_t{0}));
}

void SaveGame::ReadSaveWindow()
{
    // readWhole tells SaveBytes whether entries may be added or taken out.
    m_bytes.assignFile(m_file.bytes(), m_file.readWhole());
}

Failure SaveGame::WriteSaveWindow()
{
    return m_file.write(m_bytes.bytes());
}

void SaveGame::setWindow(const std::uint8_t* bytes, std::size_t length)
{
    // With no file open, a later WriteSaveWindow returns CannotWriteFile instead of writing these
    // bytes over the previous save.
    m_file.close();
    m_bytes.assignWindow(bytes, length);
}

} // namespace vrok
