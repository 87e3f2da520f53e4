#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "discovery/GameFinder.h"
#include "gamedata/GameData.h"

namespace vrok {

// The type of each scenery proto of a game (door 0, stairs 1, elevator 2, ladder up 3, ladder down 4, generic 5),
// as the game reads it: `proto/scenery/scenery.lst`, line k naming the proto of scenery number k, and that proto's
// type, big-endian at 0x20. Read whole at once, so no file of the game stays open afterwards (on Windows an open
// file could not be replaced by a mod's installer while the editor runs).
class SceneryTable {
public:
    // The table of the game whose data `data` holds; none when its scenery.lst is nowhere or cannot be read.
    static std::optional<SceneryTable> Read(GameData& data);

    // The type of the scenery `pid` (0x02000000 | k); none for another pid, a number the list does not name, or
    // a proto that is missing, unreadable, too short or of no known type.
    std::optional<std::int32_t> type(std::int32_t pid) const;

private:
    std::vector<std::int8_t> m_types; // scenery k at k - 1, -1 when not known
};

// The scenery types of `game` as a map's walk asks for them (savegame/PartyMap.h's SceneryTypes); none when the
// game has no folder, its data cannot be opened or it has no scenery.lst.
std::function<std::optional<std::int32_t>(std::int32_t pid)> ReadSceneryTypes(const FoundGame& game,
                                                                              FileSystem& files = NativeFileSystem());

} // namespace vrok
