#pragma once

// Writes save-file bytes as the game lays them out: the header with the signature and the name, the window at
// 0x8B00 with a player record and its inventory entries. Its caller states the bytes that matter; the rest is
// filled in as the game writes it. Tests, the fuzz seeds and the demo writer use it; it knows the layout on its
// own, not from the save core, so a fixture never trusts the code it checks.
//
//     auto file = SaveBuilder()
//                     .name("Vault 13")
//                     .marker(300)
//                     .add(Entry::of(ItemCategory::WEAPON, 4).placed(0x02))
//                     .add(Entry::of(ItemCategory::CONTAINER, 7).holding({Entry::of(ItemCategory::MISC, 9, 3)}))
//                     .build();

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemCatalog.h"

namespace vrok::test {

inline constexpr std::size_t kHeaderEnd = 0x8B00; // where the window begins
inline constexpr std::size_t kFullWindow = 10000;
inline constexpr int kGameEntryGap = 126; // from the marker to the first entry, as the game writes it

// The entry length by category as the game writes entries (independent of the code under test).
int entryLength(ItemCategory category);

// One inventory entry and, recursively, the entries it carries.
struct Entry {
    ItemCategory category = ItemCategory::MISC;
    std::int32_t item = 1;
    std::int32_t count = 1;
    std::uint8_t placement = 0;                      // byte 40
    std::int32_t weapon1 = 0;                        // byte 92, WEAPON only
    std::int32_t weapon2 = 0;                        // byte 96, WEAPON only
    bool pattern = true;                             // the 32 pattern bytes at 52
    std::optional<std::int32_t> contentsLength;      // byte 76; default: contents.size()
    std::vector<Entry> contents;                     // written right after the entry
    std::vector<std::pair<int, std::int32_t>> words; // whole words at entry offsets, written last

    static Entry of(ItemCategory category, std::int32_t item, std::int32_t count = 1);
    Entry& placed(std::uint8_t placementByte);
    Entry& weapon(std::int32_t first, std::int32_t second);
    Entry& holding(std::vector<Entry> carried);
    Entry& withContentsLength(std::int32_t length);
    Entry& withoutPattern();
    Entry& word(int entryOffset, std::int32_t value); // e.g. 4 id, 40 flags, 68 script id, 88 item flags, 92 data

    // Bytes of the entry and its contents.
    std::size_t totalLength() const;
    std::vector<std::uint8_t> bytes() const;
};

class SaveBuilder {
public:
    SaveBuilder();

    SaveBuilder& name(std::string_view text);         // the 32-byte field at 61: the text, then zero bytes
    SaveBuilder& marker(int windowOffset);            // where 46 50 00 00 stands (default 200)
    SaveBuilder& noMarker();                          // no player record at all
    SaveBuilder& firstEntryGap(int bytesAfterMarker); // default kGameEntryGap
    SaveBuilder& countByte(int value);                // byte marker + 73; default: the number of entries added
    SaveBuilder& add(Entry entry);                    // the next top-level entry
    SaveBuilder& fileSize(std::size_t bytes);         // cut or pad the whole file; default: past the full window
    SaveBuilder& setByte(std::size_t fileOffset, std::uint8_t value);               // applied last
    SaveBuilder& setWindowBytes(int windowOffset, std::vector<std::uint8_t> bytes); // applied last

    std::vector<std::uint8_t> build() const;
    std::vector<std::uint8_t> window() const; // the file's bytes from 0x8B00, at most 10,000
    int markerOffset() const { return m_marker; }
    int firstEntryOffset() const { return m_marker + m_gap; }
    std::vector<int> entryOffsets() const;       // window offsets of the top-level entries
    void writeTo(const std::string& path) const; // throws std::runtime_error on failure

private:
    std::string m_name = "Test save";
    int m_marker = 200;
    bool m_hasMarker = true;
    int m_gap = kGameEntryGap;
    std::optional<int> m_countByte;
    std::vector<Entry> m_entries;
    std::size_t m_fileSize;
    std::vector<std::pair<std::size_t, std::uint8_t>> m_patches; // file offsets
};

// A whole save as the game writes it, for the reading by the save's own structure: the header, the player's
// combat id, the globals, the map list, the globals again, the player's record (P) with its inventory, the centre
// tile, the critter data (C, 376 bytes) and a tail whose last four words hold the active hand (the third).
class WholeSaveBuilder {
public:
    WholeSaveBuilder& name(std::string_view text);
    WholeSaveBuilder& globals(std::size_t count); // default 696
    WholeSaveBuilder& maps(std::vector<std::string> names);
    WholeSaveBuilder& add(Entry entry);
    Entry& entry(std::size_t index) { return m_entries.at(index); } // to change one before build
    WholeSaveBuilder& remove(std::size_t index);
    WholeSaveBuilder& length(std::int32_t value);                 // P + 72; default: the number of entries added
    WholeSaveBuilder& capacity(std::int32_t value);               // P + 76; default: the length rounded up to tens
    WholeSaveBuilder& playerWord(int offset, std::int32_t value); // e.g. 32 fid, 40 elevation
    WholeSaveBuilder& baseStat(int stat, std::int32_t value);     // C + 8 + 4 stat
    WholeSaveBuilder& bonusStat(int stat, std::int32_t value);    // C + 148 + 4 stat
    WholeSaveBuilder& activeHand(std::int32_t hand);              // 0 left, 1 right
    WholeSaveBuilder& currentMap(std::string_view name);          // the 16 bytes at 115
    // The party section near the end (the members' ids, the player not among them; 26 party.txt sections) and
    // `queued` events of type 7 in the queue after it.
    WholeSaveBuilder& party(std::vector<std::int32_t> memberIds, int queued = 0);

    std::vector<std::uint8_t> build() const;
    std::size_t playerOffset() const;              // P, in the file
    std::size_t critterOffset() const;             // C, in the file
    std::vector<std::size_t> entryOffsets() const; // the top-level entries, in the file

private:
    std::string m_name = "Whole save";
    std::size_t m_globals = 696;
    std::vector<std::string> m_maps = {"ARTEMPLE.SAV", "ARCAVES.SAV"};
    std::vector<Entry> m_entries;
    std::optional<std::int32_t> m_length;
    std::optional<std::int32_t> m_capacity;
    std::vector<std::pair<int, std::int32_t>> m_playerWords;
    std::vector<std::pair<int, std::int32_t>> m_critterWords;
    std::int32_t m_activeHand = 1;
    std::string m_currentMap;
    std::optional<std::vector<std::int32_t>> m_party;
    int m_queued = 0;
};

// Four bytes, most significant first.
std::vector<std::uint8_t> bigEndian(std::int32_t value);

} // namespace vrok::test
