#include "savegame/SaveBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "savegame/BigEndian.h"

namespace vrok {

namespace {

// FF FF FF FF, twelve 00, eight FF, eight 00: the bytes at offset 52 of the first entry.
constexpr std::array<std::uint8_t, 32> kEntryPattern = {
    0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The last two words of the pattern are the entry's own contents length and capacity: a first item that
// carries something (a bag) has them set, so only the six words before them are compared.
constexpr std::size_t kComparedPatternBytes = 24;

constexpr std::array<std::uint8_t, 4> kInventoryMarker = {0x46, 0x50, 0x00, 0x00};
constexpr int kMarkerInPlayer = 2; // the marker is the id's low half and the tile's high half
constexpr int kCountByteOffset = 73;
constexpr int kSearchStartOffset = 74;

// Containers inside containers go a few levels deep in real saves; more means the walk lost its way.
constexpr int kMaxNesting = 16;

// The save's structure before the player (the game reads it in this order).
constexpr std::size_t kGlobalsOffset = 30055; // after the 30,051-byte header and the player's combat id
constexpr std::int32_t kMaxMaps = 2000;
constexpr std::size_t kMaxMapName = 14;

bool isMapName(const std::uint8_t* name, std::size_t length)
{
    if (length < 4 || length > kMaxMapName)
        return false;
    const auto upper = [](std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; };
    const std::uint8_t* end = name + length - 4;
    return end[0] == '.' && upper(end[1]) == 'S' && upper(end[2]) == 'A' && upper(end[3]) == 'V';
}

} // namespace

int EntrySize(ItemCategory category)
{
    switch (category) {
    case ItemCategory::WEAPON: return 100;
    case ItemCategory::AMMO:
    case ItemCategory::MISC:
    case ItemCategory::KEY: return 96;
    case ItemCategory::ARMOR:
    case ItemCategory::CONTAINER:
    case ItemCategory::DRUG: break;
    }
    return 92;
}

void SaveBytes::assignFile(const std::vector<std::uint8_t>& file, bool whole)
{
    m_bytes.assign(file.begin(), file.end());
    m_whole = whole;
    m_windowStart = std::min<std::size_t>(kWindowOffset, m_bytes.size());
    m_windowLength = std::min(kWindowCapacity, m_bytes.size() - m_windowStart);
    m_buffer = false;
    m_located = {};
    m_owner = {};
    m_entries.clear();
    m_inner.clear();
    m_walked = false;
}

void SaveBytes::assignWindow(const std::uint8_t* bytes, std::size_t length)
{
    length = std::min(length, kWindowCapacity);
    std::vector<std::uint8_t> window(kWindowCapacity, 0);
    if (length > 0)
        std::memcpy(window.data(), bytes, length);
    assignFile(window);
    m_windowStart = 0;
    m_windowLength = length;
}

std::int32_t SaveBytes::read32(int position) const
{
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(m_windowStart) + position;
    const std::size_t end = m_windowStart == 0 ? m_windowLength : m_bytes.size();
    if (first < 0 || static_cast<std::size_t>(first) + 4 > end)
        return 0;
    return Big32(m_bytes.data() + first);
}

bool SaveBytes::write32(int position, std::int32_t value)
{
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(m_windowStart) + position;
    const std::size_t end = m_windowStart == 0 ? m_windowLength : m_bytes.size();
    if (first < 0 || static_cast<std::size_t>(first) + 4 > end)
        return false;
    PutBig32(m_bytes.data() + first, value);
    return true;
}

std::optional<int> SaveBytes::LocatePlayerByStructure() const
{
    if (m_windowStart != kWindowOffset)
        return std::nullopt;
    const std::size_t size = m_bytes.size();
    const std::uint8_t* b = m_bytes.data();
    for (std::size_t g = 1; kGlobalsOffset + 4 * g + 4 <= size; ++g) {
        std::size_t p = kGlobalsOffset + 4 * g;
        const std::int32_t maps = Big32(b + p);
        if (maps < 1 || maps > kMaxMaps)
            continue;
        p += 4;
        bool parsed = true;
        for (std::int32_t i = 0; parsed && i < maps; ++i) {
            const std::size_t limit = std::min(size, p + kMaxMapName + 1);
            const auto* zero = std::find(b + p, b + limit, std::uint8_t{0});
            parsed = zero != b + limit && isMapName(b + p, static_cast<std::size_t>(zero - (b + p)));
            p = static_cast<std::size_t>(zero - b) + 1;
        }
        p += 4; // the automap's size
        if (!parsed || p + 4 * g > size || std::memcmp(b + p, b + kGlobalsOffset, 4 * g) != 0)
            continue;
        p += 4 * g;
        // The first match is the game's; no player there means the save is not made as the game makes it.
        if (p + kPlayerFirstEntryOffset > size || Big32(b + p) != kPlayerId)
            return std::nullopt;
        return static_cast<int>(p) - static_cast<int>(m_windowStart);
    }
    return std::nullopt;
}

LocateResult SaveBytes::LocateInventory(const ItemCatalog& catalog) const
{
    const std::optional<int> player = LocatePlayerByStructure();
    if (!player)
        return LocateInventoryInWindow(catalog);
    LocateResult result;
    result.structural = true;
    result.player = *player;
    result.first = *player + kPlayerFirstEntryOffset;
    result.count = read32(*player + kInventoryLengthOffset);
    result.status = result.count == 0 ? LocateStatus::Empty : LocateStatus::Found;
    return result;
}

LocateResult SaveBytes::LocateInventoryInWindow(const ItemCatalog& catalog) const
{
    LocateResult result;
    const int length = static_cast<int>(m_windowLength);
    const std::uint8_t* w = window();

    const auto* found = std::search(w, w + length, kInventoryMarker.begin(), kInventoryMarker.end());
    if (found == w + length)
        return result;
    const int marker = static_cast<int>(found - w);
    if (marker + kCountByteOffset >= length)
        return result;
    result.player = marker - kMarkerInPlayer;
    result.count = w[marker + kCountByteOffset];
    if (result.count == 0) {
        result.first = result.player + kPlayerFirstEntryOffset;
        result.status = LocateStatus::Empty;
        return result;
    }

    // A candidate needs only the compared bytes inside; an entry cut short after them fails when it is listed.
    for (int p = marker + kSearchStartOffset; p + static_cast<int>(kComparedPatternBytes) <= length; ++p) {
        if (w[p] != 0xFF)
            continue;
        if (std::memcmp(w + p, kEntryPattern.data(), kComparedPatternBytes) != 0)
            continue;
        const int entry = p - kPatternOffset;
        if (entry < 0 || !catalog.isValidItem(read32(entry + kItemNumberOffset)))
            continue;
        if (read32(entry + kCountOffset) < 0)
            return result;
        result.status = LocateStatus::Found;
        result.first = entry;
        return result;
    }
    return result;
}

int SaveBytes::bound() const
{
    if (m_located.structural)
        return static_cast<int>(m_bytes.size() - m_windowStart);
    return static_cast<int>(m_windowLength);
}

Failure SaveBytes::ListInventory(const LocateResult& located, const ItemCatalog& catalog,
                                 std::vector<std::string>& rows)
{
    m_located = located;
    m_owner = {OwnerKind::Player, located.player, located.first, m_owner.largestOtherId};
    return walk(catalog, rows);
}

void SaveBytes::assignBuffer(std::vector<std::uint8_t> bytes)
{
    m_bytes = std::move(bytes);
    m_whole = true;
    m_buffer = true;
    m_windowStart = 0;
    m_windowLength = m_bytes.size();
    m_located = {};
    m_owner = {};
    m_entries.clear();
    m_inner.clear();
    m_walked = false;
}

Failure SaveBytes::ListOwner(const InventoryOwner& owner, const ItemCatalog& catalog, std::vector<std::string>& rows)
{
    m_owner = owner;
    m_located = {};
    m_located.structural = true;
    m_located.player = owner.record;
    m_located.first = owner.firstEntry;
    m_located.count = read32(owner.record + kInventoryLengthOffset);
    m_located.status = m_located.count == 0 ? LocateStatus::Empty : LocateStatus::Found;
    return walk(catalog, rows);
}

Failure SaveBytes::walk(const ItemCatalog& catalog, std::vector<std::string>& rows)
{
    const LocateResult& located = m_located;
    m_entries.clear();
    m_inner.clear();
    m_walked = false;
    rows.clear();
    if (located.status == LocateStatus::NotFound)
        return {};
    if (located.count < 0)
        return Failure::Kind::InventoryCorrupted;
    // An owner in a buffer of its own (a map's member) has its entries inside it, even when there are none.
    if (m_buffer && (located.first < 0 || located.first > bound()))
        return Failure::Kind::InventoryCorrupted;

    // The end of the contents an entry carries, or -1 when they cannot be walked.
    auto contents = [&](auto& self, int position, int end, int depth) -> int {
        const std::int32_t carried = read32(position + kContentsLengthOffset);
        if (carried < 0 || depth > kMaxNesting)
            return -1;
        for (std::int32_t i = 0; i < carried && end >= 0; ++i) {
            const int inner = end;
            const std::optional<int> innerEnd = entryEnd(inner, catalog);
            if (!innerEnd)
                return -1;
            m_inner.push_back(inner);
            end = self(self, inner, *innerEnd, depth + 1);
        }
        return end;
    };

    int position = located.first;
    for (int i = 0; i < located.count; ++i) {
        const std::size_t innerBegin = m_inner.size();
        std::string text = EntryText(position, catalog);
        // Text means the entry passed entryEnd's check.
        const int end = text.empty() ? -1 : contents(contents, position, *entryEnd(position, catalog), 0);
        if (end < 0) {
            rows.clear();
            m_entries.clear();
            m_inner.clear();
            return Failure::Kind::InventoryCorrupted;
        }
        rows.push_back(std::move(text));
        m_entries.push_back({position, end, innerBegin, m_inner.size()});
        position = end;
    }
    m_inventoryEnd = position;
    m_walked = true;
    return {};
}

std::optional<int> SaveBytes::entryEnd(int position, const ItemCatalog& catalog) const
{
    const int length = bound();
    if (position < -static_cast<int>(m_windowStart) || position + kItemNumberOffset + 4 > length)
        return std::nullopt;
    const std::int32_t item = read32(position + kItemNumberOffset);
    if (!catalog.isValidItem(item))
        return std::nullopt;
    const int end = position + EntrySize(catalog.item(item).Category);
    if (end > length)
        return std::nullopt;
    return end;
}

std::string SaveBytes::EntryText(int position, const ItemCatalog& catalog) const
{
    if (!entryEnd(position, catalog))
        return {};
    const std::int32_t count = read32(position + kCountOffset);
    if (count < 0)
        return {};
    const ItemInfo& info = catalog.item(read32(position + kItemNumberOffset));

    // The game marks hands and body by the low three flag bits; the high ones vary and say nothing here.
    std::string text;
    switch (m_bytes[at(position + kPlacementOffset)] & 0x07) {
    case 0x01: text = "[1]"; break;
    case 0x02: text = "[2]"; break;
    case 0x04: text = "[w]"; break;
    default: break;
    }
    text += info.DisplayText;
    if (count > 1) {
        text += " x ";
        text += std::to_string(count);
    }
    return text;
}

Failure SaveBytes::relisted(const ItemCatalog& catalog, SaveBytes&& before, std::vector<std::string>& rows)
{
    m_located.count = read32(m_owner.record + kInventoryLengthOffset);
    m_located.status = m_located.count == 0 ? LocateStatus::Empty : LocateStatus::Found;
    if (!walk(catalog, rows))
        return {};
    // Found by the window's search, the record's length may not be what its one byte said, or the entries may now
    // run past the window: the change is taken back, and the walk before it stands.
    *this = std::move(before);
    rows.clear();
    return Failure::Kind::CannotWalk;
}

std::vector<int> SaveBytes::contentsOf(int row) const
{
    const Walked& entry = m_entries[static_cast<std::size_t>(row)];
    return {m_inner.begin() + static_cast<std::ptrdiff_t>(entry.innerBegin),
            m_inner.begin() + static_cast<std::ptrdiff_t>(entry.innerEnd)};
}

std::vector<int> SaveBytes::allEntries() const
{
    std::vector<int> entries = m_inner;
    for (const Walked& entry : m_entries)
        entries.push_back(entry.position);
    return entries;
}

void SaveBytes::insertBytes(int position, const std::vector<std::uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(at(position)), bytes.begin(), bytes.end());
    if (m_buffer)
        m_windowLength = m_bytes.size();
}

void SaveBytes::eraseBytes(int begin, int end)
{
    m_bytes.erase(m_bytes.begin() + static_cast<std::ptrdiff_t>(at(begin)),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(at(end)));
    if (m_buffer)
        m_windowLength = m_bytes.size();
}

Failure SaveBytes::ListInventory(int count, int first, const ItemCatalog& catalog, std::vector<std::string>& rows)
{
    LocateResult located;
    located.status = count == 0 ? LocateStatus::Empty : LocateStatus::Found;
    located.count = std::min(count, static_cast<int>(kEntryTableSize));
    located.first = first;
    return ListInventory(located, catalog, rows);
}

} // namespace vrok
