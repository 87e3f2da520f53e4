/*
 * Builds a table from scenery.lst mapping each scenery number to the type in its proto, and offers
 * it as a lookup by pid. Read() adds one entry per list line, -1 where the proto is missing, too
 * short or holds a type outside 0 to 5, so a bad proto blanks only its own entry. type() splits a
 * pid into its top byte, which must be 2, and a 1-based number in the low 24 bits.
 * ReadSceneryTypes opens the game's data and returns the lookup, or null when any step fails.
 */
#include "gamedata/GameScenery.h"

#include "gamedata/GameItems.h"

namespace vrok {

namespace {

constexpr std::string_view kSceneryList = "proto/scenery/scenery.lst";
constexpr std::uint32_t kSceneryPidType = 2;
constexpr std::size_t kTypeAt = 0x20;
constexpr std::int32_t kLastSceneryType = 5; // generic
constexpr std::int8_t kUnknown = -1;

} // namespace

std::optional<SceneryTable> SceneryTable::Read(GameData& data)
{
    std::string list;
    Failure failure;
    if (!data.read(kSceneryList, list, failure))
        return std::nullopt;
    SceneryTable table;
    std::string proto;
    for (const std::string_view name : ProtoListNames(list)) {
        std::int8_t known = kUnknown;
        if (!name.empty() && data.read("proto/scenery/" + std::string(name), proto, failure) &&
            proto.size() >= kTypeAt + 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(proto.data() + kTypeAt);
            const auto type = static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                                        std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
            if (type >= 0 && type <= kLastSceneryType)
                known = static_cast<std::int8_t>(type);
        }
        table.m_types.push_back(known);
    }
    return table;
}

std::optional<std::int32_t> SceneryTable::type(std::int32_t pid) const
{
    const auto bits = static_cast<std::uint32_t>(pid);
    const std::size_t number = bits & 0xFFFFFF;
    // Pid 0x02000003 gives number 3, index 2; 0x01000003 is no scenery pid, and number 0 is none.
    if ((bits >> 24) != kSceneryPidType || number < 1 || number > m_types.size() || m_types[number - 1] == kUnknown)
        return std::nullopt;
    return m_types[number - 1];
}

std::function<std::optional<std::int32_t>(std::int32_t pid)> ReadSceneryTypes(const FoundGame& game, FileSystem& files)
{
    if (game.gameFolder.empty())
        return nullptr;
    GameData data(files);
    if (data.open(game))
        return nullptr;
    std::optional<SceneryTable> table = SceneryTable::Read(data);
    if (!table)
        return nullptr;
    // The table moves into the closure, which outlives the GameData.
    return [table = std::move(*table)](std::int32_t pid) { return table.type(pid); };
}

} // namespace vrok
