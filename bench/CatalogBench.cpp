// Reading the item info file against the least that reading its lines can cost: a scan for CR and LF that
// records where each line lies, into storage that is already there.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchData.h"
#include "app/LoadItemCatalog.h"
#include "catalog/ItemCatalog.h"
#include "testkit/MemoryFileSystem.h"

namespace {

using vrok::ItemCatalog;

// Argument 0: the shipped file; any other: a generated file of that many lines.
const std::string& input(std::int64_t lines)
{
    static const std::string generated999 = vrok::bench::generatedCatalog(999);
    if (lines == 0)
        return vrok::bench::shippedCatalog();
    if (lines == 999)
        return generated999;
    static std::string other;
    other = vrok::bench::generatedCatalog(static_cast<int>(lines));
    return other;
}

void splitLines(std::string_view text, std::vector<std::string_view>& lines)
{
    lines.clear();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(begin, i - begin));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            begin = i + 1;
        }
    }
    if (begin < text.size())
        lines.push_back(text.substr(begin));
}

void setCounters(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BareLineSplit(benchmark::State& state)
{
    const std::string& bytes = input(state.range(0));
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        splitLines(bytes, lines);
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    setCounters(state, bytes);
}

// Catalogs are made and destroyed outside the timed part, a batch at a time, as the editor makes its one
// catalog before FormCreate reads the file and never frees it while it runs.
constexpr int kBatch = 32;

template <typename Read>
void parseNewCatalogs(benchmark::State& state, const std::string& bytes, Read read)
{
    std::vector<std::unique_ptr<ItemCatalog>> catalogs;
    int items = 0;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        catalogs.clear();
        for (int i = 0; i < kBatch; ++i)
            catalogs.push_back(std::make_unique<ItemCatalog>());
        state.ResumeTiming();
        for (const auto& catalog : catalogs) {
            if (!read(*catalog))
                state.SkipWithError("the catalog did not parse");
            benchmark::DoNotOptimize(catalog->ItemCount());
        }
        benchmark::ClobberMemory();
    }
    if (!catalogs.empty())
        items = catalogs.front()->ItemCount();
    state.counters["items"] = items;
    setCounters(state, bytes);
}

// As at start-up: the file's bytes parsed into a new catalog, the exchange lists built.
void ParseNewCatalog(benchmark::State& state)
{
    const std::string& bytes = input(state.range(0));
    parseNewCatalogs(state, bytes, [&](ItemCatalog& catalog) { return catalog.parse(bytes) == 0; });
}

// The whole of LoadItemCatalog into a new catalog, the file handed over from memory.
void LoadItemCatalog(benchmark::State& state)
{
    const std::string& bytes = input(state.range(0));
    vrok::test::MemoryFileSystem files;
    files.addFile("vrok2.inf", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    parseNewCatalogs(state, bytes,
                     [&](ItemCatalog& catalog) { return !vrok::LoadItemCatalog("vrok2.inf", files, catalog); });
}

// The same catalog parsed again: the records of the parse before are let go first.
void ParseAgain(benchmark::State& state)
{
    const std::string& bytes = input(state.range(0));
    ItemCatalog catalog;
    for (auto _ : state) {
        if (catalog.parse(bytes) != 0)
            state.SkipWithError("the catalog did not parse");
        benchmark::DoNotOptimize(catalog.ItemCount());
    }
    setCounters(state, bytes);
}

} // namespace

BENCHMARK(BareLineSplit)->ArgName("lines")->Arg(0)->Arg(999);
BENCHMARK(ParseNewCatalog)->ArgName("lines")->Arg(0)->Arg(999);
BENCHMARK(LoadItemCatalog)->ArgName("lines")->Arg(0)->Arg(999);
BENCHMARK(ParseAgain)->ArgName("lines")->Arg(0)->Arg(999);
