#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/GameFinder.h"
#include "gamedata/GameData.h"

namespace vrok {

// The type of each scenery proto of a game (door 0, stairs 1, elevator 2, ladder up 3, ladder down 4, generic 5),
// as the game reads it: `proto/scenery/scenery.lst`, line k naming the proto of scenery number k, and that proto's
// type, big-endian at 0x20. A map's walk asks for a few dozen of the game's thousands, so each proto is read the
// first time its pid is asked for and kept.
class SceneryTable {
public:
    // The table of the game whose data `data` holds, kept open for the protos; none when its scenery.lst is
    // nowhere or cannot be read.
    static std::shared_ptr<SceneryTable> Read(std::unique_ptr<GameData> data);

    // The type of the scenery `pid` (0x02000000 | k); none for another pid, a number the list does not name, or
    // a proto that is missing, unreadable, too short or of no known type.
    std::optional<std::int32_t> type(std::int32_t pid);

private:
    static constexpr std::int8_t kNotRead = -2;
    static constexpr std::int8_t kUnknown = -1;

    std::unique_ptr<GameData> m_data;
    std::vector<std::string> m_names; // line k at k - 1
    std::vector<std::int8_t> m_types; // by line, kNotRead until asked for
};

// The scenery types of `game` as a map's walk asks for them (savegame/PartyMap.h's SceneryTypes); none when the
// game has no folder, its data cannot be opened or it has no scenery.lst.
std::function<std::optional<std::int32_t>(std::int32_t pid)> ReadSceneryTypes(const FoundGame& game,
                                                                              FileSystem& files = NativeFileSystem());

} // namespace vrok
