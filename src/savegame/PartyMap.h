#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "catalog/ItemCatalog.h"
#include "savegame/SaveBytes.h"

namespace vrok {

// The party's inventories: every member of the player's team (the car trunk included) is an object of the slot's
// current map file, found by the ids SAVE.DAT's party section names.

// A decompressed map larger than this is no map the game wrote; it is never inflated further.
inline constexpr std::size_t kMaxMapSize = std::size_t{16} << 20;
// SAVE.DAT: the current map's file name, zero-terminated in 16 bytes.
inline constexpr std::size_t kCurrentMapOffset = 115;
inline constexpr std::size_t kCurrentMapLength = 16;
// The car trunk: an item container of the party, and its id.
inline constexpr std::int32_t kCarTrunkPid = 455;
inline constexpr std::int32_t kCarTrunkId = kPlayerId + kCarTrunkPid;
// A member parked out of the player's sight (its record's flags).
inline constexpr std::int32_t kHiddenFlag = 0x01;

// The current map's file name as SAVE.DAT gives it; empty when the save is too short or names none.
std::string CurrentMapName(const std::vector<std::uint8_t>& save);

// SAVE.DAT's party section: the members' object ids in the game's order, the player not among them. Found from
// the file's end: the section, then the queue (whose events must end where the 16-byte interface section
// begins). None when no place in the save reads so, or two places read differently.
std::optional<std::vector<std::int32_t>> ReadPartyIds(const std::vector<std::uint8_t>& save);

// The map file's bytes decompressed: gzip (as the game writes it) or plain (as it also reads it). False for a
// broken stream or one that would inflate past kMaxMapSize.
bool InflateMapFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& map);
// gzip, as the game writes map files.
std::vector<std::uint8_t> DeflateMapFile(const std::vector<std::uint8_t>& map);

// Where the map's objects begin (after the header, the variables, the tiles and the scripts); none when the
// map cannot be read that far.
std::optional<int> MapObjectsStart(const std::vector<std::uint8_t>& map);

// A member of the party as the current map holds it.
struct MapMember {
    std::int32_t id = 0;
    std::int32_t pid = 0; // critters 0x01000000 | n; the car trunk the item 455
    int record = -1;      // the one object of the map with that id and pid; -1 when none or several
    int matches = 0;      // how many objects have the id and pid
    bool hidden = false;  // flag 0x01: parked on another elevation
    InventoryOwner owner() const;
};
// The pid a member of that id has (PARTY.md: 18,000 + n; the trunk the item 455).
std::int32_t MemberPid(std::int32_t id);
// Each member by its id and pid among the map's objects, in the order of `ids`.
std::vector<MapMember> FindMembers(const std::vector<std::uint8_t>& map, int objectsStart,
                                   const std::vector<std::int32_t>& ids);

// The type of a scenery proto (door 0, stairs 1, elevator 2, ladders 3 and 4, generic 5) by its pid; none when
// it is not known.
using SceneryTypes = std::function<std::optional<std::int32_t>(std::int32_t pid)>;
// The largest id below the player's over every object of the map and every inventory entry, nested ones too,
// walking every object as the game reads them (item sizes from the catalog, scenery from `scenery`); none when
// a type is not known or the walk does not end at the map's last byte. The entries of the objects whose records
// start at `skipped` are walked but not counted.
std::optional<std::int32_t> LargestMapId(const std::vector<std::uint8_t>& map, int objectsStart,
                                         const ItemCatalog& catalog, const SceneryTypes& scenery,
                                         const std::vector<int>& skipped = {});
// The largest id below the player's in the inventory of the member whose record starts at `record`, nested entries
// too; 0 when there is none; none when it does not walk.
std::optional<std::int32_t> LargestOwnedId(const std::vector<std::uint8_t>& map, int record,
                                           const ItemCatalog& catalog);

} // namespace vrok
