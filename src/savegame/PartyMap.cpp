#include "savegame/PartyMap.h"

#include <algorithm>
#include <array>

#include <zlib.h>

#include "savegame/BigEndian.h"

namespace vrok {

namespace {

constexpr std::size_t kInterfaceSection = 16;
constexpr std::int32_t kMaxPartyCount = 64;
constexpr std::int32_t kMaxPartySections = 64; // `[Party Member n]` sections of party.txt, plus one
constexpr std::int32_t kFirstScriptedItemId = 20000;
constexpr std::int32_t kLastScriptedItemId = 30000;
constexpr std::int32_t kMaxQueueEvents = 100000;
constexpr std::int32_t kQueueEventTypes = 14;
// queue.cc: the int32 each event type keeps after its time, type and object id.
constexpr std::array<int, 7> kQueueEventExtra = {6, 0, 3, 2, 0, 0, 2};

// map.cc mapLoad: the header and what follows it.
constexpr int kMapHeader = 236;
constexpr int kMapLocalsAt = 32;
constexpr int kMapFlagsAt = 40;
constexpr int kMapGlobalsAt = 48;
constexpr std::size_t kTileBytesPerElevation = std::size_t{4} * 10000;
constexpr std::array<std::int32_t, 3> kNoTilesFlags = {0x2, 0x4, 0x8};
constexpr int kScriptLists = 5;
constexpr int kScriptsPerBlock = 16;
constexpr int kScriptRecord = 64;
constexpr std::int32_t kMaxVariables = 1000000;
constexpr std::int32_t kMaxScripts = 100000;
constexpr int kElevations = 3;
constexpr std::int32_t kMaxObjects = 1000000;

// An object's record before its type's own fields: 18 int32, the inventory's length, capacity and a pointer,
// then the flags every type but a critter has.
constexpr int kObjectCommon = 84;
constexpr int kCritterRecord = 128;
constexpr int kMaxNesting = 16;

std::int32_t read32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    if (at + 4 > b.size() || at + 4 < at)
        return 0;
    return Big32(b.data() + at);
}

// Whether the queue that starts at `at` ends exactly where the interface section begins.
bool queueEndsTheFile(const std::vector<std::uint8_t>& save, std::size_t at)
{
    const std::size_t end = save.size() - kInterfaceSection;
    if (at + 4 > end)
        return false;
    const std::int32_t events = read32(save, at);
    if (events < 0 || events > kMaxQueueEvents)
        return false;
    at += 4;
    for (std::int32_t i = 0; i < events; ++i) {
        if (at + 12 > end)
            return false;
        const std::int32_t type = read32(save, at + 4);
        if (type < 0 || type >= kQueueEventTypes)
            return false;
        at += 12;
        if (type < static_cast<std::int32_t>(kQueueEventExtra.size()))
            at += 4 * static_cast<std::size_t>(kQueueEventExtra[static_cast<std::size_t>(type)]);
    }
    return at == end;
}

} // namespace

std::string CurrentMapName(const std::vector<std::uint8_t>& save)
{
    if (save.size() < kCurrentMapOffset + kCurrentMapLength)
        return {};
    const auto begin = save.begin() + static_cast<std::ptrdiff_t>(kCurrentMapOffset);
    return {begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(kCurrentMapLength), std::uint8_t{0})};
}

std::optional<std::vector<std::int32_t>> ReadPartyIds(const std::vector<std::uint8_t>& save)
{
    if (save.size() < kInterfaceSection + 12)
        return std::nullopt;
    std::optional<std::vector<std::int32_t>> found;
    std::size_t foundAt = 0;
    // The section is the last but two; its start is not aligned, so every byte is a candidate.
    for (std::size_t at = save.size() - kInterfaceSection - 12;; --at) {
        // Quick tests first, as every byte is tried: a count of at most kMaxPartyCount has its first three bytes 0,
        // the next scripted item's number (20,000 to 29,999) its third byte between 0x4E and 0x75.
        if (save[at + 6] < 0x4E || save[at + 6] > 0x75 || (save[at] | save[at + 1] | save[at + 2]) != 0) {
            if (at == 0)
                break;
            continue;
        }
        const std::int32_t count = read32(save, at);
        const std::int32_t nextScripted = read32(save, at + 4);
        bool party = count >= 1 && count <= kMaxPartyCount && nextScripted >= kFirstScriptedItemId &&
                     nextScripted < kLastScriptedItemId;
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; party && i < count - 1; ++i) {
            const std::int32_t id = read32(save, at + 8 + 4 * static_cast<std::size_t>(i));
            party = id > kPlayerId && id < kFirstScriptedItemId;
            ids.push_back(id);
        }
        const std::size_t levels = at + 8 + 4 * static_cast<std::size_t>(party ? count - 1 : 0);
        for (std::int32_t sections = 1; party && sections <= kMaxPartySections; ++sections) {
            const std::size_t queue = levels + 12 * static_cast<std::size_t>(sections - 1);
            if (queue + 4 > save.size() - kInterfaceSection)
                break;
            if (!queueEndsTheFile(save, queue))
                continue;
            if (found && (foundAt != at || *found != ids))
                return std::nullopt;
            found = ids;
            foundAt = at;
        }
        if (at == 0)
            break;
    }
    return found;
}

bool InflateMapFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& map)
{
    map.clear();
    if (file.size() < 18 || file[0] != 0x1F || file[1] != 0x8B) {
        if (file.size() > kMaxMapSize)
            return false;
        map = file;
        return true;
    }
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return false;
    // zlib reads its input through a pointer to non-const bytes but never writes them.
    stream.next_in = const_cast<Bytef*>(file.data());
    stream.avail_in = static_cast<uInt>(file.size());
    // The gzip trailer's size (modulo 4 GiB) is only a hint: the room grows when the stream says more.
    const std::size_t hint = std::uint32_t{file[file.size() - 4]} | (std::uint32_t{file[file.size() - 3]} << 8) |
                             (std::uint32_t{file[file.size() - 2]} << 16) |
                             (std::uint32_t{file[file.size() - 1]} << 24);
    map.resize(std::clamp<std::size_t>(hint, 1, kMaxMapSize + 1));
    std::size_t made = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        if (made == map.size()) {
            if (map.size() > kMaxMapSize) {
                result = Z_MEM_ERROR;
                break;
            }
            map.resize(std::min(map.size() * 2, kMaxMapSize + 1));
        }
        stream.next_out = map.data() + made;
        stream.avail_out = static_cast<uInt>(map.size() - made);
        result = inflate(&stream, Z_NO_FLUSH);
        made = map.size() - stream.avail_out;
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    if (result == Z_STREAM_END && made > kMaxMapSize)
        result = Z_MEM_ERROR;
    map.resize(made);
    // A stream that ends with input left over holds something else after the map.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        map.clear();
    return whole;
}

std::vector<std::uint8_t> DeflateMapFile(const std::vector<std::uint8_t>& map)
{
    z_stream stream{};
    std::vector<std::uint8_t> file;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return file;
    file.resize(deflateBound(&stream, static_cast<uLong>(map.size())));
    stream.next_in = const_cast<Bytef*>(map.data());
    stream.avail_in = static_cast<uInt>(map.size());
    stream.next_out = file.data();
    stream.avail_out = static_cast<uInt>(file.size());
    const int result = deflate(&stream, Z_FINISH);
    file.resize(result == Z_STREAM_END ? stream.total_out : 0);
    deflateEnd(&stream);
    return file;
}

std::optional<int> MapObjectsStart(const std::vector<std::uint8_t>& map)
{
    if (map.size() < kMapHeader || map.size() > kMaxMapSize)
        return std::nullopt;
    const std::int32_t version = read32(map, 0);
    const std::int32_t locals = read32(map, kMapLocalsAt);
    const std::int32_t globals = read32(map, kMapGlobalsAt);
    const std::int32_t flags = read32(map, kMapFlagsAt);
    if ((version != 19 && version != 20) || locals < 0 || locals > kMaxVariables || globals < 0 ||
        globals > kMaxVariables)
        return std::nullopt;
    std::size_t at = kMapHeader + 4 * static_cast<std::size_t>(globals) + 4 * static_cast<std::size_t>(locals);
    for (const std::int32_t noTiles : kNoTilesFlags) {
        if ((flags & noTiles) == 0)
            at += kTileBytesPerElevation;
    }
    // scripts.cc scriptLoadAll: each record's size by its own sid's type, the unused ones of a block included.
    for (int list = 0; list < kScriptLists; ++list) {
        if (at + 4 > map.size())
            return std::nullopt;
        const std::int32_t scripts = read32(map, at);
        at += 4;
        if (scripts < 0 || scripts > kMaxScripts)
            return std::nullopt;
        const std::int32_t blocks = (scripts + kScriptsPerBlock - 1) / kScriptsPerBlock;
        for (std::int32_t block = 0; block < blocks; ++block) {
            for (int s = 0; s < kScriptsPerBlock; ++s) {
                if (at + 4 > map.size())
                    return std::nullopt;
                const auto type = static_cast<std::uint32_t>(read32(map, at)) >> 24;
                at += kScriptRecord + (type == 1 ? 8 : type == 2 ? 4 : 0);
            }
            at += 8; // the block's used count and a word the game ignores
        }
    }
    if (at > map.size())
        return std::nullopt;
    return static_cast<int>(at);
}

InventoryOwner MapMember::owner() const
{
    InventoryOwner owner;
    const bool trunk = (static_cast<std::uint32_t>(pid) >> 24) == 0;
    owner.kind = trunk ? OwnerKind::Container : OwnerKind::Member;
    owner.record = record;
    owner.firstEntry = record + (trunk ? kContainerEntriesOffset : kCritterEntriesOffset);
    return owner;
}

std::int32_t MemberPid(std::int32_t id)
{
    const std::int32_t n = id - kPlayerId;
    return n == kCarTrunkPid ? kCarTrunkPid : static_cast<std::int32_t>(0x01000000U | static_cast<std::uint32_t>(n));
}

std::vector<MapMember> FindMembers(const std::vector<std::uint8_t>& map, int objectsStart,
                                   const std::vector<std::int32_t>& ids)
{
    std::vector<MapMember> members;
    for (const std::int32_t id : ids) {
        MapMember member;
        member.id = id;
        member.pid = MemberPid(id);
        members.push_back(member);
    }
    // One pass over the objects: a member's id lies above the player's and below the scripted items'. Every field
    // of the section is an int32, so every record starts a multiple of 4 bytes after the section's start.
    const std::size_t first = static_cast<std::size_t>(std::max(objectsStart, 0));
    for (std::size_t at = first; at + kContainerEntriesOffset <= map.size(); at += 4) {
        // A quick test first: an id between the player's and the scripted items' (0x4651 to 0x4E1F) has its first
        // two bytes 0 and its third between 0x46 and 0x4E.
        const std::uint8_t third = map[at + kRecordIdOffset + 2];
        if (third < 0x46 || third > 0x4E || (map[at + kRecordIdOffset] | map[at + kRecordIdOffset + 1]) != 0)
            continue;
        const std::int32_t id = read32(map, at + kRecordIdOffset);
        if (id <= kPlayerId || id >= kFirstScriptedItemId)
            continue;
        for (MapMember& member : members) {
            if (member.id != id || read32(map, at + kRecordPidOffset) != member.pid)
                continue;
            ++member.matches;
            member.record = static_cast<int>(at);
        }
    }
    for (MapMember& member : members) {
        // The whole record lies inside the map: where its entries would start too.
        if (member.matches == 1 && static_cast<std::size_t>(member.owner().firstEntry) > map.size())
            member.matches = 0;
        if (member.matches != 1)
            member.record = -1;
        else
            member.hidden =
                (read32(map, static_cast<std::size_t>(member.record) + kRecordFlagsOffset) & kHiddenFlag) != 0;
    }
    return members;
}

namespace {

// object.cc objectRead: one object and its inventory from `at`; the end, or none.
struct MapWalk {
    const std::vector<std::uint8_t>& map;
    const ItemCatalog& catalog;
    const SceneryTypes& scenery;
    const std::vector<int>& skipped;
    std::int32_t largest = 0;
    int quiet = 0; // inside an inventory whose ids are not counted

    void seen(std::int32_t id)
    {
        if (quiet == 0 && id >= 1 && id < kPlayerId)
            largest = std::max(largest, id);
    }

    std::optional<std::size_t> object(std::size_t at, int depth)
    {
        if (depth > kMaxNesting || at + kObjectCommon > map.size())
            return std::nullopt;
        seen(read32(map, at + kRecordIdOffset));
        const std::int32_t pid = read32(map, at + kRecordPidOffset);
        const std::int32_t length = read32(map, at + kInventoryLengthOffset);
        if (length < 0 || length > kMaxInventoryCapacity)
            return std::nullopt;
        std::size_t end = at + kObjectCommon;
        switch (static_cast<std::uint32_t>(pid) >> 24) {
        case 0: {
            if (!catalog.isValidItem(pid))
                return std::nullopt;
            end = at + static_cast<std::size_t>(EntrySize(catalog.item(pid).Category)) - 4;
            break;
        }
        case 1: end = at + kCritterRecord; break;
        case 2: {
            const std::optional<std::int32_t> type = scenery ? scenery(pid) : std::nullopt;
            if (!type || *type < 0 || *type > 5)
                return std::nullopt;
            end += 4 + 4 * static_cast<std::size_t>(*type == 0 ? 1 : *type == 5 ? 0 : 2);
            break;
        }
        case 5: end += 4 + (pid >= 0x05000010 && pid <= 0x05000017 ? 16 : 0); break;
        default: end += 4; break;
        }
        const bool skip = std::find(skipped.begin(), skipped.end(), static_cast<int>(at)) != skipped.end();
        quiet += skip ? 1 : 0;
        for (std::int32_t i = 0; i < length; ++i) {
            if (end + 4 > map.size())
                return std::nullopt;
            const std::optional<std::size_t> inner = object(end + 4, depth + 1);
            if (!inner)
                return std::nullopt;
            end = *inner;
        }
        quiet -= skip ? 1 : 0;
        if (end > map.size())
            return std::nullopt;
        return end;
    }
};

} // namespace

std::optional<std::int32_t> LargestMapId(const std::vector<std::uint8_t>& map, int objectsStart,
                                         const ItemCatalog& catalog, const SceneryTypes& scenery,
                                         const std::vector<int>& skipped)
{
    if (objectsStart < 0)
        return std::nullopt;
    MapWalk walk{map, catalog, scenery, skipped};
    std::size_t at = static_cast<std::size_t>(objectsStart);
    const std::int32_t total = read32(map, at);
    if (total < 0 || total > kMaxObjects)
        return std::nullopt;
    at += 4;
    std::int64_t counted = 0;
    for (int elevation = 0; elevation < kElevations; ++elevation) {
        if (at + 4 > map.size())
            return std::nullopt;
        const std::int32_t count = read32(map, at);
        at += 4;
        if (count < 0 || count > kMaxObjects)
            return std::nullopt;
        counted += count;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::optional<std::size_t> end = walk.object(at, 0);
            if (!end)
                return std::nullopt;
            at = *end;
        }
    }
    if (at != map.size() || counted != total)
        return std::nullopt;
    return walk.largest;
}

std::optional<std::int32_t> LargestOwnedId(const std::vector<std::uint8_t>& map, int record, const ItemCatalog& catalog)
{
    if (record < 0)
        return std::nullopt;
    // A member is a critter or an item container: no scenery on the way.
    const std::vector<int> none;
    MapWalk walk{map, catalog, nullptr, none};
    if (!walk.object(static_cast<std::size_t>(record), 0))
        return std::nullopt;
    return walk.largest;
}

} // namespace vrok
