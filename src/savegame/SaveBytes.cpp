#include "savegame/SaveBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "savegame/PerkEffects.h"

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

constexpr std::int32_t kQueuedFlag = 0x2000;
constexpr std::int32_t kWornFlag = 0x04000000;
constexpr std::int32_t kPlacedFlags = 0x07000000;
constexpr std::int32_t kMoney = 41;
constexpr std::int32_t kCapacityStep = 10;
constexpr std::int32_t kFirstPlayerId = 18000;
constexpr std::uint32_t kLookBits = 0xFFF;
constexpr std::uint32_t kAnimationBits = 0xF000;
constexpr int kAnimationShift = 12;
constexpr int kActiveHandFromEnd = 8; // the third of the file's last four int32
constexpr int kStatArmorClass = 9;
constexpr int kStatFirstThreshold = 17;
constexpr int kStatFirstResistance = 24;
constexpr int kStatGender = 34;
constexpr int kStatCount = 35;

std::int32_t big32(const std::uint8_t* b)
{
    const std::uint32_t value =
        (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    return static_cast<std::int32_t>(value);
}

void putBig32(std::uint8_t* b, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    b[0] = static_cast<std::uint8_t>(bits >> 24);
    b[1] = static_cast<std::uint8_t>(bits >> 16);
    b[2] = static_cast<std::uint8_t>(bits >> 8);
    b[3] = static_cast<std::uint8_t>(bits);
}

// The flags a new item gets from its proto's (object.cc objectCreateWithFidPid): the kept bits, then one of
// the transparency kinds.
std::int32_t newItemFlags(std::int32_t protoFlags)
{
    const auto f = static_cast<std::uint32_t>(protoFlags);
    std::uint32_t flags = f & (0x08U | 0x10U | 0x800U | 0x20000000U | 0x80000000U | 0x10000000U | 0x1000U);
    if ((f & 0x8000U) != 0) {
        flags |= 0x8000U;
    } else {
        for (const std::uint32_t kind : {0x10000U, 0x20000U, 0x40000U, 0x80000U, 0x4000U}) {
            if ((f & kind) != 0) {
                flags |= kind;
                break;
            }
        }
    }
    return static_cast<std::int32_t>(flags);
}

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
    m_located = {};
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
    return big32(m_bytes.data() + first);
}

bool SaveBytes::write32(int position, std::int32_t value)
{
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(m_windowStart) + position;
    const std::size_t end = m_windowStart == 0 ? m_windowLength : m_bytes.size();
    if (first < 0 || static_cast<std::size_t>(first) + 4 > end)
        return false;
    putBig32(m_bytes.data() + first, value);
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
        const std::int32_t maps = big32(b + p);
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
        if (p + kPlayerFirstEntryOffset > size || big32(b + p) != kPlayerId)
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
    m_entries.clear();
    m_inner.clear();
    m_walked = false;
    rows.clear();
    if (located.status == LocateStatus::NotFound)
        return {};
    if (located.count < 0)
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

Failure SaveBytes::relisted(const ItemCatalog& catalog, SaveBytes&& before)
{
    LocateResult located = m_located;
    located.count = read32(located.player + kInventoryLengthOffset);
    located.status = located.count == 0 ? LocateStatus::Empty : LocateStatus::Found;
    std::vector<std::string> rows;
    if (!ListInventory(located, catalog, rows))
        return {};
    // Found by the window's search, the record's length may not be what its one byte said, or the entries may now
    // run past the window: the change is taken back, and the walk before it stands.
    *this = std::move(before);
    return Failure::Kind::CannotWalk;
}

std::int32_t SaveBytes::newId() const
{
    std::int32_t largest = 0;
    std::vector<int> entries = m_inner;
    for (const Walked& entry : m_entries)
        entries.push_back(entry.position);
    for (const int e : entries) {
        const std::int32_t id = read32(e + kIdOffset);
        if (id >= 1 && id < kFirstPlayerId)
            largest = std::max(largest, id);
    }
    return largest + 1;
}

std::vector<std::uint8_t> SaveBytes::newRecord(std::int32_t itemNumber, std::int32_t count, const ItemCatalog& catalog,
                                               std::int32_t id) const
{
    const ItemProto& proto = *catalog.proto(itemNumber);
    const ItemCategory category = catalog.item(itemNumber).Category;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(EntrySize(category)), 0);
    auto put = [&](int offset, std::int32_t value) { putBig32(record.data() + offset, value); };
    put(kCountOffset, count);
    put(kIdOffset, id);
    put(8, -1); // tile
    put(kFidOffset, proto.fid);
    put(kFlagsOffset, newItemFlags(proto.flags));
    put(kElevationOffset, read32(m_located.player + kPlayerElevationOffset));
    put(kItemNumberOffset, itemNumber);
    put(52, -1); // cid
    if (proto.lightIntensity > 0) {
        put(56, std::min(proto.lightDistance, 8));
        put(60, proto.lightIntensity);
    }
    put(kScriptIdOffset, -1);
    put(kScriptIdOffset + 4, -1);
    switch (category) {
    case ItemCategory::WEAPON:
        put(kFirstWeaponFieldOffset, proto.magazine);
        put(kSecondWeaponFieldOffset, proto.ammoPid);
        break;
    case ItemCategory::AMMO: put(kFirstWeaponFieldOffset, proto.boxSize); break;
    case ItemCategory::MISC: put(kFirstWeaponFieldOffset, proto.charges); break;
    case ItemCategory::KEY: put(kFirstWeaponFieldOffset, proto.keyCode); break;
    case ItemCategory::ARMOR:
    case ItemCategory::CONTAINER:
    case ItemCategory::DRUG: break;
    }
    return record;
}

Failure SaveBytes::Add(std::int32_t itemNumber, std::int32_t count, const ItemCatalog& catalog, int& row)
{
    if (!catalog.hasProtos())
        return Failure::Kind::NeedsItemData;
    if (!m_walked || catalog.proto(itemNumber) == nullptr || count < 1)
        return {};
    if (!m_whole)
        return Failure::Kind::NotReadWhole;
    const ItemCategory category = catalog.item(itemNumber).Category;
    const std::vector<std::uint8_t> record = newRecord(itemNumber, count, catalog, newId());

    // item.cc _item_identical: the entries the game would stack the new item onto.
    for (std::size_t r = 0; r < m_entries.size() && category != ItemCategory::CONTAINER; ++r) {
        const int e = m_entries[r].position;
        const bool compareData = category != ItemCategory::AMMO && itemNumber != kMoney;
        const std::size_t dataLength = record.size() - kFirstWeaponFieldOffset;
        if (read32(e + kItemNumberOffset) != itemNumber || read32(e + kScriptIdOffset) != -1 ||
            (read32(e + kFlagsOffset) & (kPlacedFlags | kQueuedFlag)) != 0 || read32(e + kContentsLengthOffset) != 0 ||
            read32(e + kItemFlagsOffset) != 0 ||
            (compareData && std::memcmp(&m_bytes[at(e + kFirstWeaponFieldOffset)],
                                        record.data() + kFirstWeaponFieldOffset, dataLength) != 0))
            continue;
        std::int64_t grown = std::int64_t{read32(e + kCountOffset)} + count;
        std::int32_t top = 0;
        if (category == ItemCategory::AMMO) {
            const std::int32_t box = catalog.proto(itemNumber)->boxSize;
            const std::int64_t rounds = std::int64_t{read32(e + kFirstWeaponFieldOffset)} + box;
            if (rounds > box) {
                top = static_cast<std::int32_t>(rounds - box);
            } else {
                top = static_cast<std::int32_t>(rounds);
                --grown;
            }
        }
        if (grown > std::numeric_limits<std::int32_t>::max())
            return Failure::Kind::CountTooLarge;
        write32(e + kCountOffset, static_cast<std::int32_t>(grown));
        if (category == ItemCategory::AMMO)
            write32(e + kFirstWeaponFieldOffset, top);
        row = static_cast<int>(r);
        return {};
    }

    // item.cc itemAdd: appended after the last entry; the game grows a full inventory by ten places.
    SaveBytes before = *this;
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(at(m_inventoryEnd)), record.begin(), record.end());
    const std::int32_t length = read32(m_located.player + kInventoryLengthOffset) + 1;
    write32(m_located.player + kInventoryLengthOffset, length);
    const std::int32_t capacity = read32(m_located.player + kInventoryCapacityOffset);
    if (length > capacity)
        write32(m_located.player + kInventoryCapacityOffset, capacity + kCapacityStep);
    row = listedCount();
    return relisted(catalog, std::move(before));
}

Failure SaveBytes::refusal(std::size_t row, bool withContents) const
{
    // An entry's contents go with it: a queued or scripted item inside refuses as the entry itself would.
    const Walked& entry = m_entries[row];
    std::vector<int> entries{entry.position};
    if (withContents)
        entries.insert(entries.end(), m_inner.begin() + static_cast<std::ptrdiff_t>(entry.innerBegin),
                       m_inner.begin() + static_cast<std::ptrdiff_t>(entry.innerEnd));
    for (const int e : entries) {
        if ((read32(e + kFlagsOffset) & kQueuedFlag) != 0)
            return Failure::Kind::InUse;
        if (read32(e + kScriptIdOffset) != -1)
            return Failure::Kind::Scripted;
    }
    return {};
}

int SaveBytes::activeHandFlag() const
{
    if (m_windowStart == 0 || m_bytes.size() < kWindowOffset)
        return 0;
    const std::int32_t hand = big32(m_bytes.data() + m_bytes.size() - kActiveHandFromEnd);
    return hand == 0 ? 0x01000000 : 0x02000000;
}

Failure SaveBytes::wearing(std::int32_t offItem, std::int32_t onItem, const ItemCatalog& catalog)
{
    const ItemProto* off = catalog.proto(offItem);
    const ItemProto* on = onItem == 0 ? nullptr : catalog.proto(onItem);
    const int c = critterData();
    if (off == nullptr || (onItem != 0 && on == nullptr) || c < 0 || at(c + kCritterDataLength) > m_bytes.size())
        return Failure::Kind::TakeArmorOff;
    for (const ItemProto* armor : {off, on}) {
        const PerkEffect* effect = armor == nullptr ? nullptr : FindPerkEffect(armor->perk);
        if (effect != nullptr && ChangesPrimaryStats(*effect))
            return Failure::Kind::TakeArmorOff;
    }

    // inventory.cc _adjust_ac: the armor's values and its perk's effect go into the bonus stats, in the game's
    // 32-bit arithmetic, which wraps.
    auto bonus = [&](int stat, std::int64_t change) {
        const int field = c + kBonusStatsOffset + 4 * stat;
        write32(field, static_cast<std::int32_t>(static_cast<std::uint32_t>(read32(field) + change)));
    };
    auto apply = [&](const ItemProto& armor, std::int32_t sign) {
        bonus(kStatArmorClass, std::int64_t{sign} * armor.armorClass);
        for (int t = 0; t < 7; ++t) {
            bonus(kStatFirstThreshold + t, std::int64_t{sign} * armor.damageThreshold[static_cast<std::size_t>(t)]);
            bonus(kStatFirstResistance + t, std::int64_t{sign} * armor.damageResistance[static_cast<std::size_t>(t)]);
        }
        if (const PerkEffect* effect = FindPerkEffect(armor.perk);
            effect != nullptr && effect->stat >= 0 && effect->stat < kStatCount)
            bonus(effect->stat, std::int64_t{sign} * effect->statModifier);
    };
    apply(*off, -1);
    if (on == nullptr)
        return {};
    apply(*on, 1);
    const bool female = read32(c + kBaseStatsOffset + 4 * kStatGender) == 1;
    const std::int32_t look = female ? on->femaleFid : on->maleFid;
    if (look != -1) {
        const int fidField = m_located.player + kPlayerFidOffset;
        const auto fid = static_cast<std::uint32_t>(read32(fidField));
        write32(fidField,
                static_cast<std::int32_t>((fid & ~kLookBits) | (static_cast<std::uint32_t>(look) & kLookBits)));
    }
    return {};
}

Failure SaveBytes::Remove(int row, const ItemCatalog& catalog)
{
    if (!m_walked || row < 0 || row >= listedCount())
        return {};
    if (!m_whole)
        return Failure::Kind::NotReadWhole;
    const Walked entry = m_entries[static_cast<std::size_t>(row)];
    if (Failure failure = refusal(static_cast<std::size_t>(row), true); failure)
        return failure;
    const std::int32_t flags = read32(entry.position + kFlagsOffset);
    SaveBytes before = *this;
    if ((flags & kWornFlag) != 0) {
        if (!catalog.hasProtos())
            return Failure::Kind::TakeArmorOff;
        if (Failure failure = wearing(read32(entry.position + kItemNumberOffset), 0, catalog); failure)
            return failure;
    }
    const int hand = activeHandFlag();
    if (hand != 0 && (flags & hand) != 0) {
        const int fidField = m_located.player + kPlayerFidOffset;
        write32(fidField, static_cast<std::int32_t>(static_cast<std::uint32_t>(read32(fidField)) & ~kAnimationBits));
    }
    m_bytes.erase(m_bytes.begin() + static_cast<std::ptrdiff_t>(at(entry.position)),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(at(entry.end)));
    write32(m_located.player + kInventoryLengthOffset, read32(m_located.player + kInventoryLengthOffset) - 1);
    return relisted(catalog, std::move(before));
}

Failure SaveBytes::Exchange(int row, std::int32_t itemNumber, const ItemCatalog& catalog)
{
    if (!m_walked || row < 0 || row >= listedCount() || !catalog.isValidItem(itemNumber))
        return {};
    const Walked entry = m_entries[static_cast<std::size_t>(row)];
    const int e = entry.position;
    const std::int32_t oldItem = read32(e + kItemNumberOffset);
    const ItemCategory category = catalog.item(oldItem).Category;
    if (catalog.item(itemNumber).Category != category)
        return Failure::Kind::SameCategory;
    if (Failure failure = refusal(static_cast<std::size_t>(row), false); failure)
        return failure;
    const std::int32_t flags = read32(e + kFlagsOffset);
    if (!catalog.hasProtos()) {
        if ((flags & kWornFlag) != 0)
            return Failure::Kind::TakeArmorOff;
        write32(e + kItemNumberOffset, itemNumber);
        // A second number of 0 says the catalog has no weapon data for the item (a weapon without ammunition
        // gives -1), so the entry keeps what the game wrote.
        const ItemInfo& info = catalog.item(itemNumber);
        if (category == ItemCategory::WEAPON && info.Number2 != 0) {
            write32(e + kFirstWeaponFieldOffset, info.Number1);
            write32(e + kSecondWeaponFieldOffset, info.Number2);
        }
        return {};
    }
    if (catalog.proto(itemNumber) == nullptr)
        return {};
    if ((flags & kWornFlag) != 0) {
        if (Failure failure = wearing(oldItem, itemNumber, catalog); failure)
            return failure;
    }
    std::vector<std::uint8_t> record = newRecord(itemNumber, read32(e + kCountOffset), catalog, read32(e + kIdOffset));
    // What the entry keeps of itself: where it is and what it holds.
    for (const int kept : {kElevationOffset, kContentsLengthOffset, kContentsLengthOffset + 4})
        putBig32(record.data() + kept, read32(e + kept));
    putBig32(record.data() + kFlagsOffset, big32(record.data() + kFlagsOffset) | (flags & kPlacedFlags));
    std::copy(record.begin(), record.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(at(e)));

    const int hand = activeHandFlag();
    if (hand != 0 && (flags & hand) != 0) {
        const ItemProto& proto = *catalog.proto(itemNumber);
        const std::int32_t code = category == ItemCategory::WEAPON ? proto.animationCode : 0;
        const int fidField = m_located.player + kPlayerFidOffset;
        const auto fid = static_cast<std::uint32_t>(read32(fidField)) & ~kAnimationBits;
        write32(fidField, static_cast<std::int32_t>(
                              fid | ((static_cast<std::uint32_t>(code) << kAnimationShift) & kAnimationBits)));
    }
    return {};
}

} // namespace vrok
