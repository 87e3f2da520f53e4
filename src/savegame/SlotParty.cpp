#include "savegame/SlotParty.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/CaseBlindLookup.h"
#include "platform/FileSystem.h"
#include "platform/PathSeparator.h"
#include "savegame/BigEndian.h"
#include "savegame/InventoryEdits.h"

namespace vrok {

namespace {

// A member's proto in the slot: at 4 the number of its name in pro_crit.msg.
constexpr std::size_t kProtoMessageAt = 4;

std::string folderOf(const std::string& path, char separator)
{
    const std::size_t slash = path.find_last_of(separator == '\\' ? "/\\" : "/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string joined(const std::string& folder, const std::string& name, char separator)
{
    return folder.empty() || folder.back() == separator || folder.back() == '/' ? folder + name
                                                                                : folder + separator + name;
}

} // namespace

SlotParty::SlotParty(FileSystem& files) : m_files(files), m_file(files) {}

void SlotParty::clear()
{
    m_file.close();
    m_mapName.clear();
    m_slotFolder.clear();
    m_map.assignBuffer({});
    m_objects = -1;
    m_ids.clear();
    m_members.clear();
    m_mapIds = MapIds::NotWalked;
    m_largestOutsideMembers = 0;
}

Failure SlotParty::Load(const std::string& savePath, const std::vector<std::uint8_t>& save, char separator)
{
    clear();
    m_slotFolder = folderOf(savePath, separator);
    // The map file beside the save is named as the save's path names its folder.
    m_separator = m_slotFolder.size() < savePath.size() && savePath[m_slotFolder.size()] == '/' ? '/' : separator;
    const std::string wanted = CurrentMapName(save);
    m_mapName = wanted.empty() ? std::string() : FindNameIgnoringCase(m_files, m_slotFolder, wanted);
    if (m_mapName.empty()) {
        const std::string missing = joined(m_slotFolder, wanted, m_separator);
        clear();
        return {Failure::Kind::NoMapFile, missing};
    }
    const std::string path = joined(m_slotFolder, m_mapName, m_separator);
    Failure failure;
    if (!m_file.open(path, failure)) {
        clear();
        return failure;
    }
    std::vector<std::uint8_t> map;
    const std::optional<int> objects =
        m_file.readWhole() && InflateMapFile(m_file.bytes(), map) ? MapObjectsStart(map) : std::nullopt;
    if (!objects) {
        clear();
        return {Failure::Kind::CannotReadMap, path};
    }
    m_objects = *objects;
    m_ids = ReadPartyIds(save).value_or(std::vector<std::int32_t>{});
    m_map.assignBuffer(std::move(map));
    findMembers();
    return {};
}

void SlotParty::findMembers()
{
    // An edit moves the records after the edited inventory, and makes no record of a member's id and pid: where
    // every member found once still is, it is still the one.
    const std::vector<std::uint8_t>& map = m_map.bytes();
    const auto at = [&](int position) {
        const std::size_t p = static_cast<std::size_t>(position);
        return p + 4 <= map.size() ? static_cast<std::uint32_t>(Big32(map.data() + p)) : 0U;
    };
    const bool unmoved = !m_members.empty() && std::all_of(m_members.begin(), m_members.end(), [&](const MapMember& m) {
        return m.record < 0 || (at(m.record + kRecordIdOffset) == static_cast<std::uint32_t>(m.id) &&
                                at(m.record + kRecordPidOffset) == static_cast<std::uint32_t>(m.pid));
    });
    if (!unmoved)
        m_members = FindMembers(map, m_objects, m_ids);
}

std::optional<std::int32_t> SlotParty::messageNumber(std::size_t member) const
{
    const std::int32_t pid = m_members.at(member).pid;
    const bool trunk = (static_cast<std::uint32_t>(pid) >> 24) == 0;
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "proto/%s/%08d.pro", trunk ? "items" : "critters",
                  static_cast<int>(pid & 0xFFFFFF));
    const std::string path = FindCaseBlind(m_files, m_slotFolder, name.data());
    std::string text;
    Failure failure;
    if (path.empty() || !m_files.readWhole(path, text, failure))
        return std::nullopt;
    std::vector<std::uint8_t> proto;
    if (!InflateMapFile(std::vector<std::uint8_t>(text.begin(), text.end()), proto) ||
        proto.size() < kProtoMessageAt + 4)
        return std::nullopt;
    return Big32(proto.data() + kProtoMessageAt);
}

Failure SlotParty::ListMember(std::size_t member, const ItemCatalog& catalog, std::vector<std::string>& rows)
{
    rows.clear();
    findMembers();
    const MapMember& found = m_members.at(member);
    if (found.record < 0)
        return Failure::Kind::NotOnThisMap;
    if (m_map.ListOwner(found.owner(), catalog, rows))
        return {Failure::Kind::CannotReadMap, mapPath()};
    // No new id is made until the caller knows the ids of the whole map.
    m_map.setLargestOtherId(kUnknownIds);
    return {};
}

std::optional<std::int32_t> SlotParty::LargestId(const ItemCatalog& catalog, const SceneryTypes& scenery) const
{
    return LargestMapId(m_map.bytes(), m_objects, catalog, scenery);
}

std::int32_t SlotParty::LargestOtherId(const SaveBytes& player, std::optional<std::size_t> member,
                                       const ItemCatalog& catalog, const SceneryTypes& scenery)
{
    if (!loaded())
        return member ? kUnknownIds : 0;
    findMembers();
    if (m_mapIds == MapIds::NotWalked) {
        // The edits change the members' inventories alone: what lies outside them is walked once.
        std::vector<int> records;
        for (const MapMember& m : m_members) {
            if (m.record >= 0)
                records.push_back(m.record);
        }
        const std::optional<std::int32_t> largest =
            scenery ? LargestMapId(m_map.bytes(), m_objects, catalog, scenery, records) : std::nullopt;
        m_mapIds = !scenery ? MapIds::NoSceneryTypes : largest ? MapIds::Walked : MapIds::Unwalkable;
        m_largestOutsideMembers = largest.value_or(0);
    }
    const std::int32_t refused = m_mapIds == MapIds::NoSceneryTypes ? kIdsNeedGameFiles : kUnknownIds;
    if (m_mapIds != MapIds::Walked)
        return member ? refused : 0;
    std::int32_t largest = m_largestOutsideMembers;
    // The inventory being edited counts its own ids at each Add.
    for (std::size_t m = 0; m < m_members.size(); ++m) {
        if (m_members[m].record < 0 || m == member)
            continue;
        const std::optional<std::int32_t> owned = LargestOwnedId(m_map.bytes(), m_members[m].record, catalog);
        if (!owned)
            return member ? kUnknownIds : 0;
        largest = std::max(largest, *owned);
    }
    return member ? std::max(largest, LargestInventoryId(player)) : largest;
}

bool SlotParty::changed() const
{
    // The file as loaded (or last written) is kept as it lies on disk and inflated only when asked, at a Save: a
    // copy of the map made at every Load costs more than the Load's own work.
    std::vector<std::uint8_t> written;
    return m_file.isOpen() && (!InflateMapFile(m_file.bytes(), written) || written != m_map.bytes());
}

Failure SlotParty::Write()
{
    const std::vector<std::uint8_t> file = DeflateMapFile(m_map.bytes());
    if (!m_file.isOpen() || file.empty())
        return {Failure::Kind::CannotWriteFile, mapPath()};
    return m_file.write(file);
}

} // namespace vrok
