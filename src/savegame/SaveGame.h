#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "savegame/SaveBytes.h"
#include "savegame/SaveFile.h"

namespace vrok {

class FileSystem;

inline constexpr std::uint64_t kNameOffset = 61;
inline constexpr std::size_t kNameLength = 32;

// What a load found, for the window to show: the name first, then the failure, then the rows.
struct LoadOutcome {
    bool opened = false;
    Failure failure;               // CannotOpenFile, NoInventory or InventoryCorrupted; none when listed
    std::string name;              // the save's own bytes, in the game's code page (SaveNameToUtf8 reads them)
    std::vector<std::string> rows; // UTF-8, as the catalog's texts; empty after any failure
};

// The open save file (SaveFile) and its bytes in memory (SaveBytes): the load and the write; the edits work on
// bytes().
class SaveGame {
public:
    explicit SaveGame(FileSystem& files);
    ~SaveGame();

    // Opens the file (closing the one before) and reads it whole, takes the name from its bytes, locates and lists
    // the inventory.
    LoadOutcome LoadSaveFile(const std::string& path, const ItemCatalog& catalog);

    // Writes the whole file anew from the bytes in memory, edits and all, whatever their size, as SaveFile::write
    // does (backup, check of the whole file, new file renamed over it, read back). On any failure the edits are
    // kept, so a later try can succeed, and the file is as it was.
    Failure WriteSaveWindow();

    // The steps of a load, each usable alone; the name and the window come from the bytes the open read.
    bool OpenSaveFile(const std::string& path, Failure& failure);
    std::string ReadSaveName();
    void ReadSaveWindow(); // the bytes the open read, into the model
    LocateResult LocateInventory(const ItemCatalog& catalog) const { return m_bytes.LocateInventory(catalog); }
    // Lists `count` entries from `first` inside the window, stepping over the contents each entry carries (the
    // 32-bit length at offset 76 counts them; they are not listed). Returns InventoryCorrupted when the walk fails:
    // an entry failing its check, a negative contents length, nesting too deep or anything reaching past the bytes
    // read. Rows and listedCount are then empty.
    Failure ListInventory(int count, int first, const ItemCatalog& catalog, std::vector<std::string>& rows);
    // The same walk from what LocateInventory found: past the window when the save's structure was found.
    Failure ListInventory(const LocateResult& located, const ItemCatalog& catalog, std::vector<std::string>& rows)
    {
        return m_bytes.ListInventory(located, catalog, rows);
    }

    // The entry's list text; empty when the entry fails its check (negative count, unknown item, outside the bytes).
    std::string EntryText(int position, const ItemCatalog& catalog) const
    {
        return m_bytes.EntryText(position, catalog);
    }

    // Signed 32-bit, most significant byte first; reads outside the bytes read give 0. Every change goes through
    // the edits (savegame/InventoryEdits.h) on bytes().
    std::int32_t ReadBigEndian32(int position) const { return m_bytes.read32(position); }
    std::int32_t entryCount(int position) const { return ReadBigEndian32(position + kCountOffset); }
    std::int32_t entryItem(int position) const { return ReadBigEndian32(position + kItemNumberOffset); }

    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_file.path(); } // the path the open file was opened by
    // Beside the open file: its own name as the folder spells it, with ".bak" added. Empty with no file open.
    std::string backupPath() const { return m_file.backupPath(); }
    const SaveFile& file() const { return m_file; }
    std::size_t WindowLength() const { return m_bytes.windowLength(); }
    const std::uint8_t* window() const { return m_bytes.window(); }
    int listedCount() const { return m_bytes.listedCount(); }
    int EntryTable(int row) const { return m_bytes.EntryTable(row); }
    SaveBytes& bytes() { return m_bytes; }
    const SaveBytes& bytes() const { return m_bytes; }

    // Replaces the open file and the window (for tests and tools that work on bytes in memory).
    void setWindow(const std::uint8_t* bytes, std::size_t length);

private:
    SaveFile m_file;
    SaveBytes m_bytes;
};

} // namespace vrok
