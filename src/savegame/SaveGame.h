#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "savegame/SaveFile.h"

namespace vrok {

class FileSystem;

inline constexpr std::uint64_t kNameOffset = 61;
inline constexpr std::size_t kNameLength = 32;
inline constexpr std::uint64_t kWindowOffset = 0x8B00;
inline constexpr std::size_t kWindowCapacity = 10000;
inline constexpr std::size_t kEntryTableSize = 512;

// Entry layout: offsets from an entry's first byte.
inline constexpr int kCountOffset = 0;
inline constexpr int kPlacementOffset = 40;
inline constexpr int kItemNumberOffset = 48;
inline constexpr int kPatternOffset = 52;
inline constexpr int kContentsLengthOffset = 76;
inline constexpr int kFirstWeaponFieldOffset = 92;
inline constexpr int kSecondWeaponFieldOffset = 96;

inline const std::string kCannotLocateInventory = "Cannot locate inventory data";
inline const std::string kInventoryCorrupted = "Inventory data corrupted";

// The length of an entry whose item is of this category.
int EntrySize(ItemCategory category);

enum class LocateStatus { NotFound, Empty, Found };

struct LocateResult {
    LocateStatus status = LocateStatus::NotFound;
    int count = 0; // 1..255 when found
    int first = 0; // the first entry's position in the window
};

// What a load found, for the window to show: the name first, then the message, then the rows.
struct LoadOutcome {
    bool opened = false;
    std::string message;           // empty when none
    std::string name;              // code page 1250 bytes
    std::vector<std::string> rows; // code page 1250 bytes; empty after any message
};

// The open save file, its window in memory and the listed entries.
class SaveGame {
public:
    explicit SaveGame(FileSystem& files);
    ~SaveGame();

    // Opens the file (closing the one before) and reads it whole, takes the name and the window from its bytes,
    // locates and lists the inventory.
    LoadOutcome LoadSaveFile(const std::string& path, const ItemCatalog& catalog);

    // Writes the whole file anew: the bytes loaded (or last written) with the window put back where it was read,
    // as SaveFile::write does (backup, check of the whole file, new file renamed over it, read back). On any
    // failure the window is kept, so a later try can succeed, and the file is as it was.
    WriteResult WriteSaveWindow();

    // The steps of a load, each usable alone; the name and the window come from the bytes the open read.
    bool OpenSaveFile(const std::string& path, std::string& message);
    std::string ReadSaveName();
    void ReadSaveWindow();
    LocateResult LocateInventory(const ItemCatalog& catalog) const;
    // Lists `count` entries from `first`, stepping over the contents each entry carries (the 32-bit length at
    // offset 76 counts them; they are not listed). Returns the message when the walk fails: an entry failing
    // its check, a negative contents length, nesting too deep or anything reaching past the bytes read.
    // Rows and listedCount are then empty.
    std::string ListInventory(int count, int first, const ItemCatalog& catalog, std::vector<std::string>& rows);

    // The entry's list text; empty when the entry fails its check (negative count, unknown item, outside the window).
    std::string EntryText(int position, const ItemCatalog& catalog) const;

    // Signed 32-bit, most significant byte first. Reads outside the bytes read give 0; writes there are refused.
    std::int32_t ReadBigEndian32(int position) const;
    bool WriteBigEndian32(int position, std::int32_t value);

    // The fields of the entry at `position`, read and written as by ReadBigEndian32 and WriteBigEndian32.
    std::int32_t entryCount(int position) const { return ReadBigEndian32(position + kCountOffset); }
    std::int32_t entryItem(int position) const { return ReadBigEndian32(position + kItemNumberOffset); }
    bool setEntryCount(int position, std::int32_t count) { return WriteBigEndian32(position + kCountOffset, count); }
    bool setEntryItem(int position, std::int32_t item) { return WriteBigEndian32(position + kItemNumberOffset, item); }
    // Only a WEAPON entry is long enough to hold them.
    bool setWeaponFields(int position, std::int32_t first, std::int32_t second)
    {
        return WriteBigEndian32(position + kFirstWeaponFieldOffset, first) &&
               WriteBigEndian32(position + kSecondWeaponFieldOffset, second);
    }

    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_file.path(); } // the path the open file was opened by
    // Beside the open file: its own name as the folder spells it, with ".bak" added. Empty with no file open.
    std::string backupPath() const { return m_file.backupPath(); }
    const SaveFile& file() const { return m_file; }
    std::size_t WindowLength() const { return m_windowLength; }
    const std::uint8_t* window() const { return m_window.data(); }
    int listedCount() const { return m_listedCount; }
    int EntryTable(int row) const { return m_entryTable[static_cast<std::size_t>(row)]; }

    // Replaces the open file and the window (for tests and tools that work on bytes in memory).
    void setWindow(const std::uint8_t* bytes, std::size_t length);

private:
    SaveFile m_file;
    std::array<std::uint8_t, kWindowCapacity> m_window{};
    std::size_t m_windowLength = 0;
    std::array<int, kEntryTableSize> m_entryTable{};
    int m_listedCount = 0;
};

} // namespace vrok
