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

// The open save file (SaveFile) and its bytes in memory (SaveBytes): the load and the write. Every read of the
// bytes is SaveBytes', and every change goes through the edits (savegame/InventoryEdits.h) on bytes().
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

    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_file.path(); } // the path the open file was opened by
    // Beside the open file: its own name as the folder spells it, with ".bak" added. Empty with no file open.
    std::string backupPath() const { return m_file.backupPath(); }
    const SaveFile& file() const { return m_file; }
    SaveBytes& bytes() { return m_bytes; }
    const SaveBytes& bytes() const { return m_bytes; }

    // Replaces the open file and the window (for tests and tools that work on bytes in memory).
    void setWindow(const std::uint8_t* bytes, std::size_t length);

private:
    SaveFile m_file;
    SaveBytes m_bytes;
};

} // namespace vrok
