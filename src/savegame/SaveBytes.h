#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "catalog/ItemCatalog.h"

namespace vrok {

inline constexpr std::uint64_t kWindowOffset = 0x8B00;
inline constexpr std::size_t kWindowCapacity = 10000;
inline constexpr std::size_t kEntryTableSize = 512;

// Entry layout: offsets from an entry's first byte (its count); the item's object record follows the count.
inline constexpr int kCountOffset = 0;
inline constexpr int kIdOffset = 4;
inline constexpr int kTileOffset = 8;
inline constexpr int kFidOffset = 36;
inline constexpr int kPlacementOffset = 40; // the flags' most significant byte
inline constexpr int kFlagsOffset = 40;
inline constexpr int kElevationOffset = 44;
inline constexpr int kItemNumberOffset = 48;
inline constexpr int kPatternOffset = 52;
inline constexpr int kCidOffset = 52;
inline constexpr int kLightDistanceOffset = 56;
inline constexpr int kLightIntensityOffset = 60;
inline constexpr int kScriptIdOffset = 68;
inline constexpr int kScriptIndexOffset = 72;
inline constexpr int kContentsLengthOffset = 76;
inline constexpr int kContentsCapacityOffset = 80;
inline constexpr int kItemFlagsOffset = 88;
inline constexpr int kFirstWeaponFieldOffset = 92;
inline constexpr int kSecondWeaponFieldOffset = 96;

// The flags of an item (entry + 40): in the left or right hand, worn, and an event queued on it.
inline constexpr std::int32_t kLeftHandFlag = 0x01000000;
inline constexpr std::int32_t kRightHandFlag = 0x02000000;
inline constexpr std::int32_t kWornFlag = 0x04000000;
inline constexpr std::int32_t kPlacedFlags = kLeftHandFlag | kRightHandFlag | kWornFlag;
inline constexpr std::int32_t kQueuedFlag = 0x2000;

// An object's record (the player's in SAVE.DAT, a member's or the car trunk's in a map file): offsets from its
// first byte.
inline constexpr int kRecordIdOffset = 0;
inline constexpr int kRecordFidOffset = 32;
inline constexpr int kRecordFlagsOffset = 36;
inline constexpr int kRecordElevationOffset = 40;
inline constexpr int kRecordPidOffset = 44;
inline constexpr int kInventoryLengthOffset = 72;
inline constexpr int kInventoryCapacityOffset = 76;
// Where the entries start after a critter's record (the player's, a member's) and after an item's (the trunk's).
inline constexpr int kCritterEntriesOffset = 128;
inline constexpr int kContainerEntriesOffset = 88;
inline constexpr int kPlayerFirstEntryOffset = kCritterEntriesOffset;
// The player's id; ids from it up are the player's, the party's (18,000 + n) and scripted items' (20,000 + k).
inline constexpr std::int32_t kPlayerId = 18000;
// More places than any inventory the game makes; a capacity beyond it (or below the length) is no inventory.
inline constexpr std::int32_t kMaxInventoryCapacity = 10000;
// The critter data after the inventory and the centre tile (C): the bonus stats at C + 148.
inline constexpr int kBaseStatsOffset = 8;
inline constexpr int kBonusStatsOffset = 148;
inline constexpr int kCritterDataLength = 376;

// Who holds an inventory, for the rules of its edits: the player (the active hand drawn, worn armor in the critter
// data after the inventory), a party member (the right hand drawn, worn armor refused: its protection lives in the
// slot's proto), an item container such as the car trunk (no hands, nothing worn).
enum class OwnerKind { Player, Member, Container };

// An inventory's owner inside a byte buffer: its record (the length at +72, the capacity at +76, the fid at +32,
// the elevation at +40), where its entries start, and the largest id below the player's outside this inventory
// (the other objects of a map) that a new item's id must pass.
struct InventoryOwner {
    OwnerKind kind = OwnerKind::Player;
    int record = 0;
    int firstEntry = 0;
    std::int32_t largestOtherId = 0; // kUnknownIds, kIdsNeedGameFiles: no new item can be made
};
// The other ids are not known: the map does not walk.
inline constexpr std::int32_t kUnknownIds = -1;
// The other ids are not known: walking the map needs the game's scenery types, which were not found.
inline constexpr std::int32_t kIdsNeedGameFiles = -2;

// The length of an entry whose item is of this category.
int EntrySize(ItemCategory category);

enum class LocateStatus { NotFound, Empty, Found };

struct LocateResult {
    LocateStatus status = LocateStatus::NotFound;
    int count = 0;           // the player's inventory length: 1..255 by the window's search
    int first = 0;           // the first entry's position
    int player = 0;          // the player's record (P)
    bool structural = false; // found by the save's structure: the walk may run to the file's end
};

// The save's bytes, the whole file when it was loaded from one: where the player and the inventory lie, the one
// walk over the entries and the edits of them. Positions count from the window's first byte (0x8B00 of the
// file), so the player's record of a save with many globals lies past 10,000 and a small test file's before 0.
class SaveBytes {
public:
    // The file's bytes; `whole` when they are all of it (a read that failed or a huge file gives the first part).
    void assignFile(const std::vector<std::uint8_t>& file, bool whole = true);
    // A window's bytes alone (tests and tools): no header, so the structure is never found.
    void assignWindow(const std::uint8_t* bytes, std::size_t length);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::size_t windowStart() const { return m_windowStart; }
    std::size_t windowLength() const { return m_windowLength; }
    const std::uint8_t* window() const { return m_bytes.data() + m_windowStart; }

    // Signed 32-bit, most significant byte first. Reads outside the bytes give 0; writes there are refused.
    std::int32_t read32(int position) const;
    bool write32(int position, std::int32_t value);
    // An entry's fields.
    std::int32_t entryCount(int position) const { return read32(position + kCountOffset); }
    std::int32_t entryItem(int position) const { return read32(position + kItemNumberOffset); }

    // The player's record found from the save's structure: the smallest count of globals whose map list parses
    // and whose two copies agree, with the player's id at the record. None for a save that is not so made.
    std::optional<int> LocatePlayerByStructure() const;
    // The structure first; where it finds no player, the search for the marker and the first entry's pattern
    // inside the window.
    LocateResult LocateInventory(const ItemCatalog& catalog) const;
    LocateResult LocateInventoryInWindow(const ItemCatalog& catalog) const;

    // The walk, as the game reads the inventory: `located.count` entries from `located.first`, each checked once
    // (count 0 or more, a valid item, its length inside the bytes), the contents an entry carries after it.
    // Bounded by the window unless the structure was found. Returns InventoryCorrupted when the walk fails; rows
    // and the entry table are then empty. The owner is the player whose record `located` names.
    Failure ListInventory(const LocateResult& located, const ItemCatalog& catalog, std::vector<std::string>& rows);
    // The same from `first`, `count` entries (at most kEntryTableSize), for bytes whose structure is not known.
    Failure ListInventory(int count, int first, const ItemCatalog& catalog, std::vector<std::string>& rows);
    // The same walk over any owner's inventory in bytes that are all of a file (assignBuffer): its length from
    // the record, bounded by the bytes' end.
    Failure ListOwner(const InventoryOwner& owner, const ItemCatalog& catalog, std::vector<std::string>& rows);
    // Bytes that are a whole file of their own (a map file decompressed), positions from their first byte.
    void assignBuffer(std::vector<std::uint8_t> bytes);

    // The entry's list text; empty when the entry fails its check (negative count, unknown item, outside the bytes
    // the last walk might read).
    std::string EntryText(int position, const ItemCatalog& catalog) const;

    int listedCount() const { return static_cast<int>(m_entries.size()); }
    int EntryTable(int row) const { return m_entries[static_cast<std::size_t>(row)].position; }
    // Whether the last walk reached the end of the inventory, so entries can be added or removed.
    bool walked() const { return m_walked; }
    // Whether the bytes are the whole file, so entries may be added or taken out.
    bool whole() const { return m_whole; }
    // After the last entry of the walk: for the player the centre tile, then the critter data (C).
    int inventoryEnd() const { return m_inventoryEnd; }
    int critterData() const { return m_inventoryEnd + 4; }
    int player() const { return m_located.player; }
    const InventoryOwner& owner() const { return m_owner; }
    // The largest id below the player's outside the inventory (a map's objects) that a new item's id must pass.
    void setLargestOtherId(std::int32_t id) { m_owner.largestOtherId = id; }

    // What the edits (savegame/InventoryEdits.h) change: a walked entry's end after its contents and the
    // contents' entries, the bytes put in or taken out, the walk again after such a change.
    int entryEndWithContents(int row) const { return m_entries[static_cast<std::size_t>(row)].end; }
    std::vector<int> contentsOf(int row) const;
    std::vector<int> allEntries() const; // every walked entry, contents included
    void insertBytes(int position, const std::vector<std::uint8_t>& bytes);
    void eraseBytes(int begin, int end);
    // Walks the changed inventory again, its length read from the owner's record; when that fails, the state
    // `before` the change comes back with CannotWalk.
    Failure relisted(const ItemCatalog& catalog, SaveBytes&& before, std::vector<std::string>& rows);

private:
    struct Walked {
        int position = 0;
        int end = 0;                // after the entry's contents
        std::size_t innerBegin = 0; // its contents in m_inner
        std::size_t innerEnd = 0;
    };
    int bound() const;
    // The entry's end (before its contents) when its item is valid and it lies inside the bytes the walk may
    // read; its count is not checked. An end may be negative: positions before the window are allowed.
    std::optional<int> entryEnd(int position, const ItemCatalog& catalog) const;
    std::size_t at(int position) const
    {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_windowStart) + position);
    }
    Failure walk(const ItemCatalog& catalog, std::vector<std::string>& rows);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_windowStart = 0;
    std::size_t m_windowLength = 0;
    LocateResult m_located;
    InventoryOwner m_owner;
    std::vector<Walked> m_entries;
    std::vector<int> m_inner; // the contents' entries, each top-level entry's after one another
    int m_inventoryEnd = 0;
    bool m_walked = false;
    bool m_whole = false;  // the bytes are the whole file, so entries may be added or taken out
    bool m_buffer = false; // assignBuffer's: every byte readable, the length follows the bytes
};

} // namespace vrok
