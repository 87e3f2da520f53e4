#include "savegame/SaveGame.h"

#include <algorithm>
#include <cstring>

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
constexpr int kCountByteOffset = 73;
constexpr int kSearchStartOffset = 74;

// Containers inside containers go a few levels deep in real saves; more means the walk lost its way.
constexpr int kMaxNesting = 16;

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

SaveGame::SaveGame(FileSystem& files) : m_file(files) {}

SaveGame::~SaveGame() = default;

LoadOutcome SaveGame::LoadSaveFile(const std::string& path, const ItemCatalog& catalog)
{
    LoadOutcome outcome;
    m_listedCount = 0;
    if (!OpenSaveFile(path, outcome.message))
        return outcome;
    outcome.opened = true;
    outcome.name = ReadSaveName();
    ReadSaveWindow();

    LocateResult located = LocateInventory(catalog);
    if (located.status == LocateStatus::NotFound) {
        outcome.message = kCannotLocateInventory;
        return outcome;
    }
    if (located.status == LocateStatus::Empty)
        return outcome;
    outcome.message = ListInventory(located.count, located.first, catalog, outcome.rows);
    return outcome;
}

bool SaveGame::OpenSaveFile(const std::string& path, std::string& message)
{
    m_windowLength = 0;
    return m_file.open(path, message);
}

std::string SaveGame::ReadSaveName()
{
    const std::vector<std::uint8_t>& bytes = m_file.bytes();
    if (bytes.size() <= kNameOffset)
        return {};
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(kNameOffset);
    const auto field = std::min<std::size_t>(kNameLength, bytes.size() - kNameOffset);
    return std::string(begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(field), std::uint8_t{0}));
}

void SaveGame::ReadSaveWindow()
{
    const std::vector<std::uint8_t>& bytes = m_file.bytes();
    m_windowLength =
        bytes.size() > kWindowOffset ? std::min<std::size_t>(kWindowCapacity, bytes.size() - kWindowOffset) : 0;
    std::fill(m_window.begin(), m_window.end(), std::uint8_t{0});
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(kWindowOffset, bytes.size())),
                m_windowLength, m_window.begin());
}

LocateResult SaveGame::LocateInventory(const ItemCatalog& catalog) const
{
    LocateResult result;
    const int length = static_cast<int>(m_windowLength);
    const std::uint8_t* w = m_window.data();

    int marker = -1;
    for (int m = 0; m + 4 <= length; ++m) {
        if (w[m] == kInventoryMarker[0] && w[m + 1] == kInventoryMarker[1] && w[m + 2] == kInventoryMarker[2] &&
            w[m + 3] == kInventoryMarker[3]) {
            marker = m;
            break;
        }
    }
    if (marker < 0)
        return result;

    if (marker + kCountByteOffset >= length)
        return result;
    const int count = w[marker + kCountByteOffset];
    if (count == 0) {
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
        if (entry < 0 || !catalog.isValidItem(entryItem(entry)))
            continue;
        if (entryCount(entry) < 0)
            return result;
        result.status = LocateStatus::Found;
        result.count = count;
        result.first = entry;
        return result;
    }
    return result;
}

std::string SaveGame::ListInventory(int count, int first, const ItemCatalog& catalog, std::vector<std::string>& rows)
{
    const int length = static_cast<int>(m_windowLength);

    // The end of the entry at `position` with everything it carries, or -1 when it cannot be walked.
    auto walk = [&](auto& self, int position, int depth) -> int {
        if (depth > kMaxNesting || position < 0 || position + kItemNumberOffset + 4 > length)
            return -1;
        const std::int32_t item = entryItem(position);
        if (!catalog.isValidItem(item))
            return -1;
        int end = position + EntrySize(catalog.item(item).Category);
        if (end > length)
            return -1;
        const std::int32_t contents = ReadBigEndian32(position + kContentsLengthOffset);
        if (contents < 0)
            return -1;
        for (std::int32_t i = 0; i < contents; ++i) {
            end = self(self, end, depth + 1);
            if (end < 0)
                return -1;
        }
        return end;
    };

    m_listedCount = 0;
    rows.clear();
    int position = first;
    for (int i = 0; i < count && i < static_cast<int>(kEntryTableSize); ++i) {
        std::string text = EntryText(position, catalog);
        int next = text.empty() ? -1 : walk(walk, position, 0);
        if (next < 0) {
            rows.clear();
            m_listedCount = 0;
            return kInventoryCorrupted;
        }
        rows.push_back(std::move(text));
        m_entryTable[static_cast<std::size_t>(i)] = position;
        m_listedCount = i + 1;
        position = next;
    }
    return {};
}

std::string SaveGame::EntryText(int position, const ItemCatalog& catalog) const
{
    const int length = static_cast<int>(m_windowLength);
    if (position < 0 || position + kItemNumberOffset + 4 > length)
        return {};
    const std::int32_t count = entryCount(position);
    const std::int32_t item = entryItem(position);
    if (count < 0 || !catalog.isValidItem(item))
        return {};
    const ItemInfo& info = catalog.item(item);
    if (position + EntrySize(info.Category) > length)
        return {};

    // The game marks hands and body by the low three flag bits; the high ones vary and say nothing here.
    std::string text;
    switch (m_window[static_cast<std::size_t>(position) + kPlacementOffset] & 0x07) {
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

WriteResult SaveGame::WriteSaveWindow()
{
    std::vector<std::uint8_t> bytes = m_file.bytes();
    // The window came from these bytes, so it goes back where it was read and the file keeps its size.
    if (!m_file.isOpen() || (m_windowLength > 0 && bytes.size() < kWindowOffset + m_windowLength))
        return WriteResult::Failed;
    if (m_windowLength > 0)
        std::copy_n(m_window.begin(), m_windowLength, bytes.begin() + static_cast<std::ptrdiff_t>(kWindowOffset));
    return m_file.write(bytes);
}

std::int32_t SaveGame::ReadBigEndian32(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) + 4 > m_windowLength)
        return 0;
    const std::uint8_t* b = m_window.data() + position;
    const std::uint32_t value =
        (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    return static_cast<std::int32_t>(value);
}

bool SaveGame::WriteBigEndian32(int position, std::int32_t value)
{
    if (position < 0 || static_cast<std::size_t>(position) + 4 > m_windowLength)
        return false;
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint8_t* b = m_window.data() + position;
    b[0] = static_cast<std::uint8_t>(bits >> 24);
    b[1] = static_cast<std::uint8_t>(bits >> 16);
    b[2] = static_cast<std::uint8_t>(bits >> 8);
    b[3] = static_cast<std::uint8_t>(bits);
    return true;
}

void SaveGame::setWindow(const std::uint8_t* bytes, std::size_t length)
{
    m_file.close();
    m_windowLength = std::min(length, kWindowCapacity);
    std::fill(m_window.begin(), m_window.end(), std::uint8_t{0});
    if (m_windowLength > 0)
        std::memcpy(m_window.data(), bytes, m_windowLength);
    m_listedCount = 0;
}

} // namespace vrok
