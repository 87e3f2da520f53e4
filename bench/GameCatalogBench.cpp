// Building the catalog from the game's own data: a master.dat of the unmodded game's size alone, and with the
// Unofficial Patch folder over it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameBenchData.h"
#include "discovery/GameConfig.h"
#include "gamedata/GameItems.h"
#include "gamedata/GameScenery.h"

namespace {

namespace fs = std::filesystem;

// Argument 0: the master archive alone; 1: with the patch folder.
const std::string& gameFolder(std::int64_t withPatch)
{
    static const std::string folders[2] = {
        (fs::temp_directory_path() / "vrok-bench-master").string(),
        (fs::temp_directory_path() / "vrok-bench-patch").string(),
    };
    static const std::string none;
    static const bool written[2] = {
        vrok::bench::WriteBenchGame(folders[0], VROK_SHARED_DIR, false),
        vrok::bench::WriteBenchGame(folders[1], VROK_SHARED_DIR, true),
    };
    return written[withPatch] ? folders[withPatch] : none;
}

void LoadGameCatalog(benchmark::State& state)
{
    const std::string& folder = gameFolder(state.range(0));
    if (folder.empty()) {
        state.SkipWithError("no shared game data to build the game folder from");
        return;
    }
    vrok::ItemCatalog catalog;
    for (auto _ : state) {
        const vrok::GameCatalogResult result = vrok::LoadGameCatalog(folder, catalog);
        if (result.outcome != vrok::GameItemsResult::Outcome::Read) {
            state.SkipWithError(result.failure.subject.c_str());
            break;
        }
        benchmark::DoNotOptimize(catalog.ItemCount());
    }
    state.counters["items"] = catalog.ItemCount();
}
BENCHMARK(LoadGameCatalog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's scenery types as a member's first Add reads them: the data opened, scenery.lst and every scenery
// proto read; then the types of 150 distinct scenery pids (about what one map holds) asked for.
void ReadSceneryTypes(benchmark::State& state)
{
    const std::string& folder = gameFolder(1);
    if (folder.empty()) {
        state.SkipWithError("no shared game data to build the game folder from");
        return;
    }
    constexpr std::int32_t kAsked = 150;
    const vrok::FoundGame game = vrok::GameInFolder(folder);
    for (auto _ : state) {
        const auto types = vrok::ReadSceneryTypes(game);
        int known = 0;
        for (std::int32_t k = 1; types && k <= kAsked; ++k)
            known += types(0x02000000 | (k * 13)) ? 1 : 0;
        if (known != kAsked) {
            state.SkipWithError("scenery types not read");
            break;
        }
    }
    state.counters["protos"] = vrok::bench::kBenchSceneryCount;
}
BENCHMARK(ReadSceneryTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
