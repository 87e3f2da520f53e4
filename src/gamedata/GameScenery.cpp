#include "gamedata/GameScenery.h"

#include "gamedata/GameItems.h"

namespace vrok {

namespace {

constexpr std::string_view kSceneryList = "proto/scenery/scenery.lst";
constexpr std::uint32_t kSceneryPidType = 2;
constexpr std::size_t kTypeAt = 0x20;
constexpr std::int32_t kLastSceneryType = 5; // generic

} // namespace

std::shared_ptr<SceneryTable> SceneryTable::Read(std::unique_ptr<GameData> data)
{
    std::string list;
    Failure failure;
    if (!data || !data->read(kSceneryList, list, failure))
        return nullptr;
    auto table = std::shared_ptr<SceneryTable>(new SceneryTable());
    for (const std::string_view name : ProtoListNames(list))
        table->m_names.emplace_back(name);
    table->m_types.assign(table->m_names.size(), kNotRead);
    table->m_data = std::move(data);
    return table;
}

std::optional<std::int32_t> SceneryTable::type(std::int32_t pid)
{
    const auto bits = static_cast<std::uint32_t>(pid);
    const std::size_t number = bits & 0xFFFFFF;
    if ((bits >> 24) != kSceneryPidType || number < 1 || number > m_names.size())
        return std::nullopt;
    std::int8_t& known = m_types[number - 1];
    if (known == kNotRead) {
        known = kUnknown;
        std::string proto;
        Failure failure;
        const std::string& name = m_names[number - 1];
        if (!name.empty() && m_data->read("proto/scenery/" + name, proto, failure) && proto.size() >= kTypeAt + 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(proto.data() + kTypeAt);
            const auto type = static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                                        std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
            if (type >= 0 && type <= kLastSceneryType)
                known = static_cast<std::int8_t>(type);
        }
    }
    return known == kUnknown ? std::nullopt : std::optional<std::int32_t>(known);
}

std::function<std::optional<std::int32_t>(std::int32_t pid)> ReadSceneryTypes(const FoundGame& game, FileSystem& files)
{
    if (game.gameFolder.empty())
        return nullptr;
    auto data = std::make_unique<GameData>(files);
    if (data->open(game))
        return nullptr;
    std::shared_ptr<SceneryTable> table = SceneryTable::Read(std::move(data));
    if (!table)
        return nullptr;
    return [table](std::int32_t pid) { return table->type(pid); };
}

} // namespace vrok
