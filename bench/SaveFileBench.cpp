// A Save on the disk (check, new file written and flushed, read back, renamed over the save, opened again) against
// the least any save can cost: the same bytes written into the file and flushed; and against the least a save that
// is never half-written can cost: the file read, a new file written and flushed, renamed over it, the folder
// flushed. The same after an Add, which changes the file's size. A Load of a real save (read, the structure, the
// listing) against reading its bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchData.h"
#include "catalog/ItemCatalog.h"
#include "platform/FileSystem.h"
#include "savegame/InventoryEdits.h"
#include "savegame/PartyMap.h"
#include "savegame/SaveFile.h"
#include "savegame/SaveGame.h"
#include "savegame/SlotParty.h"
#include "testkit/Files.h"
#include "testkit/MapBuilder.h"

namespace {

namespace fs = std::filesystem;

// A real save of the unmodded game when the shared saves are there, else one of a real save's size.
std::vector<std::uint8_t> saveBytes()
{
    const fs::path real = fs::path(VROK_SHARED_DIR) / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT";
    std::error_code ec;
    if (fs::is_regular_file(real, ec))
        return vrok::test::readFile(real);
    std::vector<std::uint8_t> bytes(60000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// A folder on the disk the build is on (not a tmpfs /tmp, where a flush costs nothing).
class BenchFolder {
public:
    BenchFolder() : m_path(fs::current_path() / ("vrok-bench-save-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Two versions that differ in a byte, as a Save after an edit.
std::vector<std::vector<std::uint8_t>> versions()
{
    std::vector<std::uint8_t> other = saveBytes();
    other[other.size() / 2] ^= 0x01;
    return {saveBytes(), other};
}

bool plainWriteAndFlush(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                      ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// The least a replace that leaves the old file or the new one whole can cost, without the editor's checks: the
// file read (as a Save must, to see it unchanged), a new file beside it written and flushed, renamed over it, the
// folder flushed so the rename lasts.
bool durableReplace(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> old(bytes.size() + 4096);
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    ssize_t got = 0;
    while ((got = ::read(in, old.data(), old.size())) > 0) {
    }
    ::close(in);
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool done = fd >= 0 && got == 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                ::fsync(fd) == 0;
    if (fd >= 0)
        done = ::close(fd) == 0 && done;
    done = done && ::rename(temp.c_str(), path.c_str()) == 0;
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    done = done && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return done;
}

void PlainWriteAndFlush(benchmark::State& state)
{
    const BenchFolder folder;
    const std::vector<std::vector<std::uint8_t>> bytes = versions();
    const std::string path = folder.file("SAVE.DAT");
    vrok::test::writeFile(path, bytes[0]);
    std::size_t turn = 0;
    for (auto _ : state) {
        if (!plainWriteAndFlush(path, bytes[++turn % 2]))
            state.SkipWithError("plain write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes[0].size());
}

void SaveFileWrite(benchmark::State& state)
{
    const BenchFolder folder;
    const std::vector<std::vector<std::uint8_t>> bytes = versions();
    const std::string path = folder.file("SAVE.DAT");
    vrok::test::writeFile(path, bytes[0]);
    vrok::SaveFile file(vrok::NativeFileSystem());
    vrok::Failure failure;
    if (!file.open(path, failure))
        state.SkipWithError(failure.subject.c_str());
    // The backup is made by the first Save after a load only; made here, it stays out of the loop.
    if (file.write(bytes[0]))
        state.SkipWithError("first save failed");
    std::size_t turn = 0;
    for (auto _ : state) {
        if (file.write(bytes[++turn % 2]))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes[0].size());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The times of a base and the work measured against it, iteration by iteration; the counters are the medians of
// each and of their ratio.
class PairedTimes {
public:
    PairedTimes(std::string baseName, std::string workName, std::string ratioName = "ratio")
        : m_baseName(std::move(baseName)), m_workName(std::move(workName)), m_ratioName(std::move(ratioName))
    {}

    void add(Clock::time_point start, Clock::time_point between, Clock::time_point end)
    {
        add(microseconds(start, between), microseconds(between, end));
    }
    void add(double baseMicroseconds, double workMicroseconds)
    {
        m_base.push_back(baseMicroseconds);
        m_work.push_back(workMicroseconds);
        m_ratio.push_back(m_work.back() / m_base.back());
    }

    void report(benchmark::State& state) const
    {
        state.counters[m_baseName] = median(m_base);
        state.counters[m_workName] = median(m_work);
        state.counters[m_ratioName] = median(m_ratio);
    }

private:
    std::string m_baseName;
    std::string m_workName;
    std::string m_ratioName;
    std::vector<double> m_base;
    std::vector<double> m_work;
    std::vector<double> m_ratio;
};

// The three side by side, one of each per iteration, so a disk that other programs keep busy slows them alike:
// the counters are the medians of each and of the Save's ratios to the plain write ("ratio") and to the durable
// replace ("ratio_replace"), iteration by iteration.
void SaveAgainstPlain(benchmark::State& state)
{
    const BenchFolder folder;
    const std::vector<std::vector<std::uint8_t>> bytes = versions();
    const std::string plainPath = folder.file("PLAIN.DAT");
    const std::string replacePath = folder.file("REPLACE.DAT");
    const std::string savePath = folder.file("SAVE.DAT");
    vrok::test::writeFile(plainPath, bytes[0]);
    vrok::test::writeFile(replacePath, bytes[0]);
    vrok::test::writeFile(savePath, bytes[0]);
    vrok::SaveFile file(vrok::NativeFileSystem());
    vrok::Failure failure;
    if (!file.open(savePath, failure) || file.write(bytes[0]))
        state.SkipWithError("first save failed");
    PairedTimes againstPlain("plain_us", "save_us");
    PairedTimes againstReplace("replace_us", "save_us", "ratio_replace");
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t>& next = bytes[++turn % 2];
        const Clock::time_point start = Clock::now();
        const bool plainDone = plainWriteAndFlush(plainPath, next);
        const Clock::time_point replaceStart = Clock::now();
        const bool replaced = durableReplace(replacePath, next);
        const Clock::time_point between = Clock::now();
        const bool saved = !file.write(next);
        const Clock::time_point end = Clock::now();
        if (!plainDone || !replaced || !saved)
            state.SkipWithError("a write failed");
        againstPlain.add(microseconds(start, replaceStart), microseconds(between, end));
        againstReplace.add(microseconds(replaceStart, between), microseconds(between, end));
    }
    againstPlain.report(state);
    againstReplace.report(state);
}

// The shipped items, each with a proto of its type, so Add has what it needs.
const vrok::ItemCatalog& protoItems()
{
    static const vrok::ItemCatalog catalog = [] {
        vrok::ItemCatalog c;
        c.parse(vrok::bench::shippedCatalog());
        std::vector<vrok::ItemProto> protos(static_cast<std::size_t>(c.ItemCount()));
        for (int k = 1; k <= c.ItemCount(); ++k)
            protos[static_cast<std::size_t>(k - 1)].type = static_cast<std::int32_t>(c.item(k).Category);
        c.setProtos(std::move(protos));
        return c;
    }();
    return catalog;
}

// A real save's Load (open, read whole, the structure, the listing) beside the open and read of its bytes alone.
void LoadAgainstRead(benchmark::State& state)
{
    const BenchFolder folder;
    const std::string path = folder.file("SAVE.DAT");
    vrok::test::writeFile(path, saveBytes());
    vrok::SaveGame game(vrok::NativeFileSystem());
    std::vector<std::uint8_t> bytes;
    PairedTimes times("read_us", "load_us");
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        vrok::Failure failure;
        const std::unique_ptr<vrok::OpenFile> file = vrok::NativeFileSystem().openExisting(path, failure);
        const bool wasRead = file && file->readAll(bytes, vrok::kMaxSaveSize);
        const Clock::time_point between = Clock::now();
        const vrok::LoadOutcome outcome = game.LoadSaveFile(path, protoItems());
        const Clock::time_point end = Clock::now();
        if (!wasRead || outcome.failure || outcome.rows.empty())
            state.SkipWithError("not read or not listed");
        benchmark::DoNotOptimize(bytes.data());
        times.add(start, between, end);
    }
    times.report(state);
}

// A Save after an edit that changes the size (a bag added, then taken out again, in turn) beside a plain write and
// flush of the same new bytes and a durable replace with them, as SaveAgainstPlain.
void SaveAfterAddAgainstPlain(benchmark::State& state)
{
    const BenchFolder folder;
    const std::string plainPath = folder.file("PLAIN.DAT");
    const std::string replacePath = folder.file("REPLACE.DAT");
    const std::string savePath = folder.file("SAVE.DAT");
    vrok::test::writeFile(plainPath, saveBytes());
    vrok::test::writeFile(replacePath, saveBytes());
    vrok::test::writeFile(savePath, saveBytes());
    vrok::SaveGame game(vrok::NativeFileSystem());
    std::int32_t bag = 1;
    while (protoItems().item(bag).Category != vrok::ItemCategory::CONTAINER)
        ++bag;
    vrok::EditDone done;
    // The backup is made by the first Save after a load only; made here, it stays out of the loop.
    if (game.LoadSaveFile(savePath, protoItems()).failure || vrok::Add(game.bytes(), bag, 1, protoItems(), done) ||
        game.WriteSaveWindow())
        state.SkipWithError("first save failed");
    bool added = true;
    PairedTimes againstPlain("plain_us", "save_us");
    PairedTimes againstReplace("replace_us", "save_us", "ratio_replace");
    for (auto _ : state) {
        const vrok::Failure refused = added ? vrok::Remove(game.bytes(), done.row, protoItems(), done)
                                            : vrok::Add(game.bytes(), bag, 1, protoItems(), done);
        added = !added;
        const Clock::time_point start = Clock::now();
        const bool plainDone = plainWriteAndFlush(plainPath, game.bytes().bytes());
        const Clock::time_point replaceStart = Clock::now();
        const bool replaced = durableReplace(replacePath, game.bytes().bytes());
        const Clock::time_point between = Clock::now();
        const bool saved = !game.WriteSaveWindow();
        const Clock::time_point end = Clock::now();
        if (refused || !plainDone || !replaced || !saved)
            state.SkipWithError("an edit or a write failed");
        againstPlain.add(microseconds(start, replaceStart), microseconds(between, end));
        againstReplace.add(microseconds(replaceStart, between), microseconds(between, end));
    }
    againstPlain.report(state);
    againstReplace.report(state);
}

// A real slot with its party (Sulik, Vic, Bess, the dog, the trunk), copied beside the other benchmarks' files.
bool copySlot(const BenchFolder& folder)
{
    const fs::path slot = fs::path(VROK_SHARED_DIR) / "slots" / "jnovax" / "SLOT05_f9f893c8";
    std::error_code ec;
    for (const char* name : {"SAVE.DAT", "GECKSETL.SAV"}) {
        if (!fs::copy_file(slot / name, folder.file(name), fs::copy_options::overwrite_existing, ec))
            return false;
        fs::permissions(folder.file(name), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return true;
}

// The load of a slot with its party (SAVE.DAT, the map file read and decompressed, the members found, every
// member's rows made) beside the read of both files and the decompression of the map alone.
void PartyLoadAgainstRead(benchmark::State& state)
{
    const BenchFolder folder;
    if (!copySlot(folder)) {
        state.SkipWithError("no real slot");
        return;
    }
    const std::string save = folder.file("SAVE.DAT");
    const std::string map = folder.file("GECKSETL.SAV");
    PairedTimes times("read_us", "load_us");
    std::vector<std::uint8_t> saveRead;
    std::vector<std::uint8_t> mapRead;
    std::vector<std::uint8_t> inflated;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        vrok::Failure failure;
        const std::unique_ptr<vrok::OpenFile> saveFile = vrok::NativeFileSystem().openExisting(save, failure);
        const std::unique_ptr<vrok::OpenFile> mapFile = vrok::NativeFileSystem().openExisting(map, failure);
        const bool wasRead = saveFile && mapFile && saveFile->readAll(saveRead, vrok::kMaxSaveSize) &&
                             mapFile->readAll(mapRead, vrok::kMaxSaveSize) && vrok::InflateMapFile(mapRead, inflated);
        const Clock::time_point between = Clock::now();
        vrok::SaveGame game(vrok::NativeFileSystem());
        vrok::SlotParty party(vrok::NativeFileSystem());
        const vrok::LoadOutcome outcome = game.LoadSaveFile(save, protoItems());
        bool listed = !outcome.failure && !party.Load(save, game.file().bytes());
        std::vector<std::string> rows;
        for (std::size_t m = 0; listed && m < party.members().size(); ++m)
            listed = !party.ListMember(m, protoItems(), rows);
        const Clock::time_point end = Clock::now();
        if (!wasRead || !listed || party.members().size() != 5)
            state.SkipWithError("not read or not listed");
        times.add(start, between, end);
    }
    times.report(state);
}

// The least a durable replace of a map file can cost: compressed at the same level, a new file written and
// flushed, renamed over it, the folder flushed.
bool durableMapReplace(const std::string& path, const std::vector<std::uint8_t>& map)
{
    const std::vector<std::uint8_t> file = vrok::DeflateMapFile(map);
    const std::string next = path + ".new";
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool done =
        fd >= 0 && ::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    done = done && ::rename(next.c_str(), path.c_str()) == 0;
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    done = done && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return done;
}

// A member's Save after a count's change (the map read back, compressed, replaced durably with its checks) beside
// the least such a replace can cost.
void MemberSaveAgainstDurableReplace(benchmark::State& state)
{
    const BenchFolder folder;
    if (!copySlot(folder)) {
        state.SkipWithError("no real slot");
        return;
    }
    const std::string save = folder.file("SAVE.DAT");
    vrok::SaveGame game(vrok::NativeFileSystem());
    vrok::SlotParty party(vrok::NativeFileSystem());
    std::vector<std::string> rows;
    vrok::EditDone done;
    // The backup is made by the first Save after a load only; made here, it stays out of the loop.
    if (game.LoadSaveFile(save, protoItems()).failure || party.Load(save, game.file().bytes()) ||
        party.ListMember(0, protoItems(), rows) || party.Write())
        state.SkipWithError("first save failed");
    const std::string plain = folder.file("PLAIN.SAV");
    std::int32_t count = 1;
    PairedTimes times("replace_us", "save_us");
    for (auto _ : state) {
        const vrok::Failure refused = vrok::ChangeCount(party.bytes(), 0, ++count % 5 + 1, done);
        const Clock::time_point start = Clock::now();
        const bool replaced = durableMapReplace(plain, party.bytes().bytes());
        const Clock::time_point between = Clock::now();
        // As the editor saves: whether the map changed since it was loaded or written, then the write.
        const bool saved = party.changed() && !party.Write();
        const Clock::time_point end = Clock::now();
        if (refused || !replaced || !saved)
            state.SkipWithError("an edit or a write failed");
        times.add(start, between, end);
    }
    times.report(state);
}

// The walk a member's first Add makes, once per load: every object and entry of a map of a real one's size
// (GECKSETL's 227 KB: the tiles of three elevations, 1,000 scenery objects of every type, 200 items on the
// floor, 30 critters carrying 5 items each), each scenery sized by its type.
void MapWalkForNewIds(benchmark::State& state)
{
    using vrok::test::Entry;
    using vrok::test::MapObject;
    vrok::test::MapBuilder builder;
    builder.tiles(true);
    for (int i = 0; i < 1000; ++i)
        builder.add(MapObject::scenery(100 + i, 1 + i % 100, i % 100 % 6).on(i % 3));
    for (int i = 0; i < 200; ++i)
        builder.add(MapObject::item(2000 + i, 40, 0).on(i % 3));
    for (int i = 0; i < 30; ++i) {
        std::vector<Entry> carried(5, Entry::of(vrok::ItemCategory::DRUG, 40));
        builder.add(MapObject::critter(3000 + i, 10 + i).holding(std::move(carried)));
    }
    const std::vector<std::uint8_t> map = builder.build();
    const vrok::SceneryTypes types = [](std::int32_t pid) {
        return std::optional<std::int32_t>(((pid & 0xFFFFFF) - 1) % 6);
    };
    const int objects = vrok::MapObjectsStart(map).value_or(-1);
    for (auto _ : state) {
        const std::optional<std::int32_t> largest = vrok::LargestMapId(map, objects, protoItems(), types);
        if (!largest)
            state.SkipWithError("the map did not walk");
        benchmark::DoNotOptimize(largest);
    }
    state.counters["kb"] = static_cast<double>(map.size()) / 1024;
}

} // namespace

BENCHMARK(PlainWriteAndFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveFileWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveAgainstPlain)->UseRealTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadAgainstRead)->UseRealTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveAfterAddAgainstPlain)->UseRealTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartyLoadAgainstRead)->UseRealTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemberSaveAgainstDurableReplace)->UseRealTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapWalkForNewIds)->Unit(benchmark::kMicrosecond);
