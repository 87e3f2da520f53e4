/*
 * Edits one owner's inventory inside a loaded save by adding, removing and exchanging items and by
 * changing counts, writing the records and flags the game itself would write. Each public edit
 * checks the row, the catalog and the owner's length and capacity before it writes. Edits that
 * move bytes keep a copy of the SaveBytes from before the change and hand it to relisted along
 * with done.rows; when that fails, done is reset and the failure is returned. Worn armor goes
 * through wearing, which moves its values between the player's bonus stats, and a weapon in the
 * drawn hand goes through setAnimation.
 */
#include "savegame/InventoryEdits.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "savegame/BigEndian.h"
#include "savegame/PerkEffects.h"

namespace vrok {

namespace {

// The item number that stacksOnto lets stack whatever its category fields hold, as it does for
// ammunition.
constexpr std::int32_t kMoney = 41;
// How many places Add grows a full inventory's capacity by.
constexpr std::int32_t kCapacityStep = 10;
// The fid's low 12 bits are the look, which wearing replaces; bits 12 to 15 are the animation,
// which setAnimation replaces.
constexpr std::uint32_t kLookBits = 0xFFF;
constexpr std::uint32_t kAnimationBits = 0xF000;
constexpr int kAnimationShift = 12;
constexpr int kActiveHandFromEnd = 8; // the third of the save's last four int32
// Stat indices, four bytes apart in the critter's stat arrays; thresholds and resistances each run
// over seven stats starting at their first index.
constexpr int kStatArmorClass = 9;
constexpr int kStatFirstThreshold = 17;
constexpr int kStatFirstResistance = 24;
constexpr int kStatGender = 34;
constexpr int kStatCount = 35;

// The flags a new item gets from its proto's (object.cc objectCreateWithFidPid): the kept bits, then one of
// the transparency kinds.
std::int32_t newItemFlags(std::int32_t protoFlags)
{
    const auto f = static_cast<std::uint32_t>(protoFlags);
    std::uint32_t flags = f & (0x08U | 0x10U | 0x800U | 0x20000000U | 0x80000000U | 0x10000000U | 0x1000U);
    // The 0x8000 kind takes precedence over the others; otherwise only the first kind present, in
    // the list's order, is kept, so at most one kind is ever set.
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

// The owner's length and capacity as the game would load them without overrunning its memory.
Failure writable(const SaveBytes& bytes)
{
    const int record = bytes.owner().record;
    const std::int32_t length = bytes.read32(record + kInventoryLengthOffset);
    const std::int32_t capacity = bytes.read32(record + kInventoryCapacityOffset);
    // With length 21, a capacity of 20 is refused, as is any capacity that is negative or above
    // kMaxInventoryCapacity.
    if (capacity < 0 || capacity > kMaxInventoryCapacity || capacity < length)
        return Failure::Kind::InventoryCorrupted;
    return {};
}

bool listedRow(const SaveBytes& bytes, int row)
{
    // Rows are zero-based; the refusals report them one-based as row + 1.
    return row >= 0 && row < bytes.listedCount();
}

// The hand whose weapon the owner is drawn holding (its fid's bits 12..15): the player's active hand, from the
// save's end; a member's right hand; none for a container or a save that is not the game's whole file.
std::int32_t drawnHandFlag(const SaveBytes& bytes)
{
    switch (bytes.owner().kind) {
    case OwnerKind::Player: {
        const std::vector<std::uint8_t>& file = bytes.bytes();
        if (bytes.windowStart() == 0 || file.size() < kWindowOffset)
            return 0;
        // A zero in that int32 means the left hand is active; any other value means the right.
        return Big32(file.data() + file.size() - kActiveHandFromEnd) == 0 ? kLeftHandFlag : kRightHandFlag;
    }
    case OwnerKind::Member: return kRightHandFlag;
    case OwnerKind::Container: break;
    }
    return 0;
}

void setAnimation(SaveBytes& bytes, std::int32_t code)
{
    // Only bits 12 to 15 change, and any higher bits of the code are dropped: code 3 on fid
    // 0x01000042 gives 0x01003042.
    const int fidField = bytes.owner().record + kRecordFidOffset;
    const auto fid = static_cast<std::uint32_t>(bytes.read32(fidField)) & ~kAnimationBits;
    bytes.write32(fidField, static_cast<std::int32_t>(
                                fid | ((static_cast<std::uint32_t>(code) << kAnimationShift) & kAnimationBits)));
}

std::int32_t newId(const SaveBytes& bytes)
{
    // One past the larger of the owner's largestOtherId and every inventory id in the save, so the
    // new id repeats neither.
    return std::max(bytes.owner().largestOtherId, LargestInventoryId(bytes)) + 1;
}

std::vector<std::uint8_t> newRecord(const SaveBytes& bytes, std::int32_t itemNumber, const ItemProto& proto,
                                    std::int32_t count, const ItemCatalog& catalog, std::int32_t id)
{
    const ItemCategory category = catalog.item(itemNumber).Category;
    // Sized by the item's category; every field not set below stays zero.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(EntrySize(category)), 0);
    auto put = [&](int offset, std::int32_t value) { PutBig32(record.data() + offset, value); };
    put(kCountOffset, count);
    put(kIdOffset, id);
    put(kTileOffset, -1);
    put(kFidOffset, proto.fid);
    put(kFlagsOffset, newItemFlags(proto.flags));
    // The new item takes the elevation of the owner's record.
    put(kElevationOffset, bytes.read32(bytes.owner().record + kRecordElevationOffset));
    put(kItemNumberOffset, itemNumber);
    put(kCidOffset, -1);
    if (proto.lightIntensity > 0) {
        // Both light fields are written only for a positive intensity, and the distance is capped
        // at 8.
        put(kLightDistanceOffset, std::min(proto.lightDistance, 8));
        put(kLightIntensityOffset, proto.lightIntensity);
    }
    put(kScriptIdOffset, -1);
    put(kScriptIndexOffset, -1);
    // The first field after the common ones depends on the category; armor, containers and drugs
    // keep zeros there.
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

// An entry's contents go with it: a queued or scripted item inside refuses as the entry itself would.
Failure inUse(const SaveBytes& bytes, int row, bool withContents)
{
    // Brace initialisation: a list holding one element, the entry's own offset, not that many
    // zeros.
    std::vector<int> entries{bytes.EntryTable(row)};
    if (withContents) {
        const std::vector<int> inner = bytes.contentsOf(row);
        entries.insert(entries.end(), inner.begin(), inner.end());
    }
    // The first entry that is queued or scripted decides the refusal; the entry itself is checked
    // before its contents.
    for (const int e : entries) {
        if ((bytes.read32(e + kFlagsOffset) & kQueuedFlag) != 0)
            return Failure::Kind::InUse;
        if (bytes.read32(e + kScriptIdOffset) != -1)
            return Failure::Kind::Scripted;
    }
    return {};
}

// The player's armor taken off (`onItem` 0) or changed for another: its values out of and into the bonus stats,
// the look changed. Only the player's: a member's protection lives in the slot's critter proto.
Failure wearing(SaveBytes& bytes, std::int32_t offItem, std::int32_t onItem, const ItemCatalog& catalog)
{
    // Every refusal returns before any write, so a refused change leaves the bytes as they were.
    if (bytes.owner().kind != OwnerKind::Player || !catalog.hasProtos())
        return Failure::Kind::TakeArmorOff;
    const ItemProto* off = catalog.proto(offItem);
    const ItemProto* on = onItem == 0 ? nullptr : catalog.proto(onItem);
    const int c = bytes.critterData();
    const std::size_t critterEnd =
        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(bytes.windowStart()) + c + kCritterDataLength);
    // The critter data must lie wholly inside the file before any bonus field is read or written.
    if (off == nullptr || (onItem != 0 && on == nullptr) || c + static_cast<int>(bytes.windowStart()) < 0 ||
        critterEnd > bytes.bytes().size())
        return Failure::Kind::TakeArmorOff;
    // An armor whose perk changes primary stats is refused, whether it is the one taken off or the
    // one put on.
    for (const ItemProto* armor : {off, on}) {
        const PerkEffect* effect = armor == nullptr ? nullptr : FindPerkEffect(armor->perk);
        if (effect != nullptr && ChangesPrimaryStats(*effect))
            return Failure::Kind::TakeArmorOff;
    }

    // inventory.cc _adjust_ac: the armor's values and its perk's effect go into the bonus stats, in the game's
    // 32-bit arithmetic, which wraps.
    auto bonus = [&](int stat, std::int64_t change) {
        const int field = c + kBonusStatsOffset + 4 * stat;
        // The sum is taken in 64 bits and wrapped through uint32: 2147483647 plus 1 stores
        // -2147483648.
        bytes.write32(field, static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes.read32(field) + change)));
    };
    auto apply = [&](const ItemProto& armor, std::int32_t sign) {
        bonus(kStatArmorClass, std::int64_t{sign} * armor.armorClass);
        // Seven damage kinds, each with a threshold and a resistance.
        for (int t = 0; t < 7; ++t) {
            bonus(kStatFirstThreshold + t, std::int64_t{sign} * armor.damageThreshold[static_cast<std::size_t>(t)]);
            bonus(kStatFirstResistance + t, std::int64_t{sign} * armor.damageResistance[static_cast<std::size_t>(t)]);
        }
        if (const PerkEffect* effect = FindPerkEffect(armor.perk);
            effect != nullptr && effect->stat >= 0 && effect->stat < kStatCount)
            bonus(effect->stat, std::int64_t{sign} * effect->statModifier);
    };
    // The old armor's values are taken out first; with onItem 0 nothing more happens and the look
    // is left alone.
    apply(*off, -1);
    if (on == nullptr)
        return {};
    apply(*on, 1);
    // Gender 1 takes the female look, any other value the male; a look of -1 leaves the fid alone,
    // and otherwise only its low 12 bits are replaced.
    const bool female = bytes.read32(c + kBaseStatsOffset + 4 * kStatGender) == 1;
    const std::int32_t look = female ? on->femaleFid : on->maleFid;
    if (look != -1) {
        const int fidField = bytes.owner().record + kRecordFidOffset;
        const auto fid = static_cast<std::uint32_t>(bytes.read32(fidField));
        bytes.write32(fidField,
                      static_cast<std::int32_t>((fid & ~kLookBits) | (static_cast<std::uint32_t>(look) & kLookBits)));
    }
    return {};
}

// item.cc _item_identical: whether the game would stack `record` (a new one of `itemNumber`) onto the entry.
bool stacksOnto(const SaveBytes& bytes, int e, std::int32_t itemNumber, ItemCategory category,
                const std::vector<std::uint8_t>& record)
{
    // A script, a placed or queued flag, contents or any item flags on the entry rule out
    // stacking.
    if (bytes.read32(e + kItemNumberOffset) != itemNumber || bytes.read32(e + kScriptIdOffset) != -1 ||
        (bytes.read32(e + kFlagsOffset) & (kPlacedFlags | kQueuedFlag)) != 0 ||
        bytes.read32(e + kContentsLengthOffset) != 0 || bytes.read32(e + kItemFlagsOffset) != 0)
        return false;
    // Ammunition and money stack whatever their category fields hold.
    if (category == ItemCategory::AMMO || itemNumber == kMoney)
        return true;
    // Other items must match the new record in every field from the first category field to the
    // record's end, so a weapon holding a different magazine count stays a separate entry.
    for (int offset = kFirstWeaponFieldOffset; offset < static_cast<int>(record.size()); offset += 4) {
        if (bytes.read32(e + offset) != Big32(record.data() + offset))
            return false;
    }
    return true;
}

} // namespace

std::int32_t LargestInventoryId(const SaveBytes& bytes)
{
    std::int32_t largest = 0;
    for (const int e : bytes.allEntries()) {
        const std::int32_t id = bytes.read32(e + kIdOffset);
        // Only ids from 1 up to below kPlayerId count toward the largest.
        if (id >= 1 && id < kPlayerId)
            largest = std::max(largest, id);
    }
    return largest;
}

Failure AddRefusal(const ItemCatalog& catalog)
{
    return catalog.hasProtos() ? Failure{} : Failure::Kind::NeedsItemData;
}

Failure Add(SaveBytes& bytes, std::int32_t itemNumber, std::int32_t count, const ItemCatalog& catalog, EditDone& done)
{
    // Callers must have walked the save first; the checks below then run in order, and the first
    // refusal is returned.
    assert(bytes.walked());
    if (!catalog.isValidItem(itemNumber))
        return {Failure::Kind::NoSuchItem, std::to_string(itemNumber)};
    if (Failure refused = AddRefusal(catalog))
        return refused;
    const ItemProto* proto = catalog.proto(itemNumber);
    if (proto == nullptr)
        return {Failure::Kind::NoSuchItem, std::to_string(itemNumber)};
    if (count < 1)
        return Failure::Kind::BadAddCount;
    if (!bytes.whole())
        return Failure::Kind::NotReadWhole;
    if (Failure refused = writable(bytes))
        return refused;
    const ItemCategory category = catalog.item(itemNumber).Category;
    // The record is built even when the item will stack, because stacksOnto compares against it.
    const std::vector<std::uint8_t> record = newRecord(bytes, itemNumber, *proto, count, catalog, newId(bytes));

    // Containers never stack; the first entry that stacks takes the whole count.
    for (int r = 0; r < bytes.listedCount() && category != ItemCategory::CONTAINER; ++r) {
        const int e = bytes.EntryTable(r);
        if (!stacksOnto(bytes, e, itemNumber, category, record))
            continue;
        std::int64_t grown = std::int64_t{bytes.read32(e + kCountOffset)} + count;
        std::int32_t top = 0;
        // With a box of 20, an entry holding 5 rounds keeps 5 and gains every added box; an entry
        // holding 0 rounds is set to 20 and its count rises by one less than count.
        if (category == ItemCategory::AMMO) {
            const std::int32_t box = proto->boxSize;
            const std::int64_t rounds = std::int64_t{bytes.read32(e + kFirstWeaponFieldOffset)} + box;
            if (rounds > box) {
                top = static_cast<std::int32_t>(rounds - box);
            } else {
                top = static_cast<std::int32_t>(rounds);
                --grown;
            }
        }
        // The sum is checked in 64 bits, so a stack past the int32 maximum is refused before
        // anything is written.
        if (grown > std::numeric_limits<std::int32_t>::max())
            return Failure::Kind::CountTooLarge;
        bytes.write32(e + kCountOffset, static_cast<std::int32_t>(grown));
        if (category == ItemCategory::AMMO)
            bytes.write32(e + kFirstWeaponFieldOffset, top);
        // done names the stacked row with no rows list, since no bytes moved.
        done = {r, {}};
        return {};
    }

    // item.cc itemAdd: appended after the last entry; the game grows a full inventory by ten places. Its id must
    // not be one a queued event of the map could take on load.
    if (bytes.owner().largestOtherId == kUnknownIds)
        return Failure::Kind::CannotReadMap;
    if (bytes.owner().largestOtherId == kIdsNeedGameFiles)
        return Failure::Kind::NeedsGameFiles;
    // The copy from before the insert is what relisted receives.
    SaveBytes before = bytes;
    const int record0 = bytes.owner().record;
    bytes.insertBytes(bytes.inventoryEnd(), record);
    const std::int32_t length = bytes.read32(record0 + kInventoryLengthOffset) + 1;
    bytes.write32(record0 + kInventoryLengthOffset, length);
    const std::int32_t capacity = bytes.read32(record0 + kInventoryCapacityOffset);
    // Capacity grows only when the new length passes it: a length of 21 over a capacity of 20
    // makes the capacity 30.
    if (length > capacity)
        bytes.write32(record0 + kInventoryCapacityOffset, capacity + kCapacityStep);
    done.row = bytes.listedCount();
    if (Failure failed = bytes.relisted(catalog, std::move(before), done.rows)) {
        done = {};
        return failed;
    }
    return {};
}

Failure Remove(SaveBytes& bytes, int row, const ItemCatalog& catalog, EditDone& done)
{
    assert(bytes.walked());
    if (!listedRow(bytes, row))
        return {Failure::Kind::NoSuchRow, std::to_string(row + 1)};
    if (!bytes.whole())
        return Failure::Kind::NotReadWhole;
    if (Failure refused = writable(bytes))
        return refused;
    if (Failure refused = inUse(bytes, row, true))
        return refused;
    const int position = bytes.EntryTable(row);
    // The erased range covers the entry together with all of its contents.
    const int end = bytes.entryEndWithContents(row);
    const std::int32_t flags = bytes.read32(position + kFlagsOffset);
    // The copy is taken before wearing or setAnimation writes, so relisted receives the bytes as
    // they were.
    SaveBytes before = bytes;
    // Worn armor is taken off first; a refusal there returns before anything has been written.
    if ((flags & kWornFlag) != 0) {
        if (Failure refused = wearing(bytes, bytes.read32(position + kItemNumberOffset), 0, catalog))
            return refused;
    }
    // Removing the weapon in the drawn hand sets the animation code to 0.
    if (const std::int32_t hand = drawnHandFlag(bytes); hand != 0 && (flags & hand) != 0)
        setAnimation(bytes, 0);
    const int record = bytes.owner().record;
    bytes.eraseBytes(position, end);
    // Only the length drops; the capacity stays as it was.
    bytes.write32(record + kInventoryLengthOffset, bytes.read32(record + kInventoryLengthOffset) - 1);
    if (Failure failed = bytes.relisted(catalog, std::move(before), done.rows)) {
        done = {};
        return failed;
    }
    // The selection stays on the same row, or moves to the new last row; it is -1 when the list is
    // now empty.
    done.row = std::min(row, bytes.listedCount() - 1);
    return {};
}

Failure Exchange(SaveBytes& bytes, int row, std::int32_t itemNumber, const ItemCatalog& catalog, EditDone& done)
{
    assert(bytes.walked());
    if (!listedRow(bytes, row))
        return {Failure::Kind::NoSuchRow, std::to_string(row + 1)};
    if (!catalog.isValidItem(itemNumber))
        return {Failure::Kind::NoSuchItem, std::to_string(itemNumber)};
    const int e = bytes.EntryTable(row);
    const std::int32_t oldItem = bytes.read32(e + kItemNumberOffset);
    // The category comes from the old item, and the new item must share it.
    const ItemCategory category = catalog.item(oldItem).Category;
    // A container's record holds its contents' length and capacity; the game never turns one into another.
    if (catalog.item(itemNumber).Category != category || category == ItemCategory::CONTAINER)
        return Failure::Kind::SameCategory;
    if (Failure refused = writable(bytes))
        return refused;
    if (Failure refused = inUse(bytes, row, false))
        return refused;
    const std::int32_t flags = bytes.read32(e + kFlagsOffset);
    // Without protos, only the item number and, for a weapon, its two weapon fields change; worn
    // armor is refused because its stats cannot be moved.
    if (!catalog.hasProtos()) {
        if ((flags & kWornFlag) != 0)
            return Failure::Kind::TakeArmorOff;
        bytes.write32(e + kItemNumberOffset, itemNumber);
        // A second number of 0 says the catalog has no weapon data for the item (a weapon without ammunition
        // gives -1), so the entry keeps what the game wrote.
        const ItemInfo& info = catalog.item(itemNumber);
        if (category == ItemCategory::WEAPON && info.Number2 != 0) {
            bytes.write32(e + kFirstWeaponFieldOffset, info.Number1);
            bytes.write32(e + kSecondWeaponFieldOffset, info.Number2);
        }
        done = {row, {}};
        return {};
    }
    const ItemProto* proto = catalog.proto(itemNumber);
    if (proto == nullptr)
        return {Failure::Kind::NoSuchItem, std::to_string(itemNumber)};
    // wearing() refuses before it writes anything.
    if ((flags & kWornFlag) != 0) {
        if (Failure refused = wearing(bytes, oldItem, itemNumber, catalog))
            return refused;
    }
    // The entry is rebuilt from the new item's proto, keeping the old entry's count and id.
    std::vector<std::uint8_t> record =
        newRecord(bytes, itemNumber, *proto, bytes.read32(e + kCountOffset), catalog, bytes.read32(e + kIdOffset));
    // What the entry keeps of itself: where it is and what it holds.
    for (const int kept : {kElevationOffset, kContentsLengthOffset, kContentsCapacityOffset})
        PutBig32(record.data() + kept, bytes.read32(e + kept));
    // The old entry's placed flags are carried over onto the new item's flags.
    PutBig32(record.data() + kFlagsOffset, Big32(record.data() + kFlagsOffset) | (flags & kPlacedFlags));
    // Same category, same entry size, so the record overwrites the entry field by field without
    // moving any bytes.
    for (int offset = 0; offset < static_cast<int>(record.size()); offset += 4)
        bytes.write32(e + offset, Big32(record.data() + offset));

    // A weapon in the drawn hand gives its own animation code to the owner; any other category
    // sets the code to 0.
    if (const std::int32_t hand = drawnHandFlag(bytes); hand != 0 && (flags & hand) != 0)
        setAnimation(bytes, category == ItemCategory::WEAPON ? proto->animationCode : 0);
    done = {row, {}};
    return {};
}

Failure ChangeCount(SaveBytes& bytes, int row, std::int32_t count, EditDone& done)
{
    // A negative count would make the entry fail its check and empty the list.
    if (count < 0)
        return Failure::Kind::BadCount;
    if (!listedRow(bytes, row))
        return {Failure::Kind::NoSuchRow, std::to_string(row + 1)};
    if (Failure refused = writable(bytes))
        return refused;
    // A count of 0 is accepted and written as it is; no bytes move, so no relisting is done.
    bytes.write32(bytes.EntryTable(row) + kCountOffset, count);
    done = {row, {}};
    return {};
}

} // namespace vrok
