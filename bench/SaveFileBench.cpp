// A Save on the disk (check, new file written and flushed, read back, renamed over the save, opened again) against
// the least any save can cost: the same bytes written into the file and flushed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/SaveFile.h"
#include "testkit/Files.h"

namespace {

namespace fs = std::filesystem;

// A real save of the unmodded game when the shared saves are there, else one of a real save's size.
std::vector<std::uint8_t> saveBytes()
{
    const fs::path real = fs::path(VROK_SHARED_DIR) / "saves" / "jnovax" / "SLOT01_1d50d8f8.DAT";
    std::error_code ec;
    if (fs::is_regular_file(real, ec))
        return vrok::savewriter::readFile(real);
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

void PlainWriteAndFlush(benchmark::State& state)
{
    const BenchFolder folder;
    const std::vector<std::vector<std::uint8_t>> bytes = versions();
    const std::string path = folder.file("SAVE.DAT");
    vrok::savewriter::writeFile(path, bytes[0]);
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t>& next = bytes[++turn % 2];
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const bool done = fd >= 0 && ::pwrite(fd, next.data(), next.size(), 0) == static_cast<ssize_t>(next.size()) &&
                          ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!done)
            state.SkipWithError("plain write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes[0].size());
}

void SaveFileWrite(benchmark::State& state)
{
    const BenchFolder folder;
    const std::vector<std::vector<std::uint8_t>> bytes = versions();
    const std::string path = folder.file("SAVE.DAT");
    vrok::savewriter::writeFile(path, bytes[0]);
    vrok::SaveFile file(vrok::NativeFileSystem());
    std::string message;
    if (!file.open(path, message))
        state.SkipWithError(message.c_str());
    // The backup is made by the first Save after a load only; made here, it stays out of the loop.
    if (file.write(bytes[0]) != vrok::WriteResult::Written)
        state.SkipWithError("first save failed");
    std::size_t turn = 0;
    for (auto _ : state) {
        if (file.write(bytes[++turn % 2]) != vrok::WriteResult::Written)
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes[0].size());
}

} // namespace

BENCHMARK(PlainWriteAndFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveFileWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
