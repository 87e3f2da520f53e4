#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "catalog/ItemCatalog.h"
#include "platform/PathSeparator.h"
#include "savegame/PartyMap.h"
#include "savegame/SaveBytes.h"
#include "savegame/SaveFile.h"

namespace vrok {

class FileSystem;

// A slot's party: SAVE.DAT's party section, the current map's file beside it read whole once and decompressed,
// each member found among the map's objects; the map's bytes edited in memory (one buffer for every member) and
// written back whole, gzip-compressed, as SaveFile writes.
class SlotParty {
public:
    explicit SlotParty(FileSystem& files);

    // The party of the save at `savePath` whose bytes are `save`. NoMapFile (the map file's path) when the current
    // map's file is not beside it; CannotOpenFile or CannotReadMap (the path) when it cannot be opened, read or
    // decompressed. A save without a party section reads as a party of none. Paths are split and joined at
    // `separator` (and '/').
    Failure Load(const std::string& savePath, const std::vector<std::uint8_t>& save, char separator = kPathSeparator);
    void clear();

    bool loaded() const { return m_file.isOpen(); }
    // The map file's name as it lies on disk, and its path.
    const std::string& mapName() const { return m_mapName; }
    const std::string& mapPath() const { return m_file.path(); }
    std::string backupPath() const { return m_file.backupPath(); }
    // The members in the order of the party section, as last found (an edit moves the records after it).
    const std::vector<MapMember>& members() const { return m_members; }
    // The member's message number in pro_crit.msg from the slot's proto of its pid; none without the proto.
    std::optional<std::int32_t> messageNumber(std::size_t member) const;

    // Walks the member's inventory: NotOnThisMap when the map holds it not exactly once, CannotReadMap when its
    // inventory does not walk; then bytes() is that member's, ready for the edits.
    Failure ListMember(std::size_t member, const ItemCatalog& catalog, std::vector<std::string>& rows);
    SaveBytes& bytes() { return m_map; }
    const SaveBytes& bytes() const { return m_map; }
    // The largest id below the player's over the whole map (every object, every entry), for a new item's id;
    // none when the map cannot be walked with these types.
    std::optional<std::int32_t> LargestId(const ItemCatalog& catalog, const SceneryTypes& scenery) const;
    // What an Add to the inventory of `member` (none: the player's, whose bytes are `player`) hands the edit as
    // the largest id outside that inventory (SaveBytes::setLargestOtherId), so a new item's id is 1 + the largest
    // below the player's over every object and entry of the current map and the player's inventory. The map is
    // walked with `scenery` once per load, at the first call, its members' inventories left out; those, which the
    // edits change, are walked at each call. When the map does not walk a member gets no new item
    // (kIdsNeedGameFiles without scenery types, else kUnknownIds) and the player the rule of its own inventory (0).
    std::int32_t LargestOtherId(const SaveBytes& player, std::optional<std::size_t> member, const ItemCatalog& catalog,
                                const SceneryTypes& scenery);

    // Whether the map's bytes differ from the file as loaded (or last written).
    bool changed() const;
    // Writes the map file from the bytes in memory: its backup `<name>.bak` before the first write after a load,
    // then the new bytes compressed into a new file renamed over it, as SaveFile::write does.
    Failure Write();

private:
    void findMembers();

    FileSystem& m_files;
    SaveFile m_file;
    std::string m_mapName;
    std::string m_slotFolder;
    char m_separator = kPathSeparator;
    SaveBytes m_map;
    int m_objects = -1;
    std::vector<std::int32_t> m_ids;
    std::vector<MapMember> m_members;
    // The largest id of the map outside the members' inventories, once walked.
    enum class MapIds { NotWalked, Walked, NoSceneryTypes, Unwalkable };
    MapIds m_mapIds = MapIds::NotWalked;
    std::int32_t m_largestOutsideMembers = 0;
};

} // namespace vrok
