// Locating and listing the inventory of a window that is full of entries, and the whole load of such a save.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchData.h"
#include "catalog/ItemCatalog.h"
#include "savegame/SaveGame.h"
#include "testkit/MemoryFileSystem.h"

namespace {

using vrok::ItemCatalog;
using vrok::SaveGame;

const ItemCatalog& shippedItems()
{
    static const ItemCatalog catalog = [] {
        ItemCatalog c;
        c.parse(vrok::bench::shippedCatalog());
        return c;
    }();
    return catalog;
}

// Argument 0: the count byte says how many entries the window holds, and all of them are listed.
// Argument 255: the count byte says 255; the walk lists every entry the window holds, then finds the next one
// past the window's end and reports the inventory corrupted, the most work a count byte can cause.
vrok::bench::FullSave save(std::int64_t countByte)
{
    return vrok::bench::fullSave(shippedItems(), static_cast<int>(countByte));
}

void LocateAndList(benchmark::State& state)
{
    const vrok::bench::FullSave full = save(state.range(0));
    vrok::test::MemoryFileSystem files;
    SaveGame game(files);
    game.setWindow(full.file.data() + vrok::kWindowOffset, vrok::kWindowCapacity);
    std::vector<std::string> rows;
    for (auto _ : state) {
        const vrok::LocateResult located = game.bytes().LocateInventory(shippedItems());
        if (located.status != vrok::LocateStatus::Found)
            state.SkipWithError("inventory not found");
        const vrok::Failure failure = game.bytes().ListInventory(located.count, located.first, shippedItems(), rows);
        benchmark::DoNotOptimize(failure);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["entries"] = full.entries;
}

void LoadSaveFile(benchmark::State& state)
{
    const vrok::bench::FullSave full = save(state.range(0));
    vrok::test::MemoryFileSystem files;
    files.addFile("save.dat", full.file);
    SaveGame game(files);
    std::size_t rows = 0;
    for (auto _ : state) {
        const vrok::LoadOutcome outcome = game.LoadSaveFile("save.dat", shippedItems());
        if (!outcome.opened)
            state.SkipWithError("not opened");
        rows = outcome.rows.size();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["entries"] = full.entries;
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

BENCHMARK(LocateAndList)->ArgName("count")->Arg(0)->Arg(255)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadSaveFile)->ArgName("count")->Arg(0)->Arg(255)->Unit(benchmark::kMicrosecond);
