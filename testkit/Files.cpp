/*
 * Reads and writes whole files as byte vectors and finds real saves and their player records
 * without the editor's own parser. RealSaves walks a folder for .dat files, reads each with
 * readFile and asks FindRealPlayer for the player record, from which it sets modItem. A file that
 * cannot be read makes the walk throw.
 */
#include "testkit/Files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vrok::test {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // The stream iterators copy every byte unformatted, so the vector holds the file exactly, zero
    // bytes and line ends included.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

namespace {

std::uint32_t big32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Big-endian: bytes {0, 0, 1, 2} give 258.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

} // namespace

RealPlayer FindRealPlayer(const std::vector<std::uint8_t>& file)
{
    constexpr std::size_t globalsAt = 30051 + 4;
    // Each candidate count g puts the map count right after g four-byte globals; the counts are
    // tried in order and the first that passes every check wins.
    for (const std::size_t g : {std::size_t{696}, std::size_t{791}}) {
        std::size_t at = globalsAt + 4 * g;
        if (at + 4 > file.size())
            continue;
        const std::uint32_t maps = big32(file, at);
        at += 4;
        // Skips `maps` zero-terminated names; the bound on `at` stops the walk at the file's end.
        for (std::uint32_t i = 0; i < maps && at < file.size(); ++i) {
            while (at < file.size() && file[at] != 0)
                ++at;
            ++at;
        }
        at += 4;
        // Rejects a zero or over-2000 map count, a second globals copy past the file's end, or one
        // that differs from the first; for g 696 the globals start at 30055 and the map count sits
        // at 30055 + 2784 = 32839.
        if (maps == 0 || maps > 2000 || at + 4 * g + 4 > file.size() ||
            !std::equal(file.begin() + static_cast<std::ptrdiff_t>(globalsAt),
                        file.begin() + static_cast<std::ptrdiff_t>(globalsAt + 4 * g),
                        file.begin() + static_cast<std::ptrdiff_t>(at)))
            continue;
        at += 4 * g;
        if (big32(file, at) == 18000)
            return {at, g};
    }
    // {0, 0} tells callers that no candidate matched.
    return {};
}

std::vector<RealSave> RealSaves(const fs::path& folder)
{
    std::vector<RealSave> saves;
    std::error_code ec;
    // A missing folder, or one that cannot be checked, gives an empty list instead of throwing.
    if (!fs::is_directory(folder, ec))
        return saves;
    for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
        std::string ext = item.path().extension().string();
        // Lower-cased so .DAT and .Dat count too.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!item.is_regular_file() || ext != ".dat")
            continue;
        // fallout1 is true only when the file's direct parent folder has exactly this name.
        RealSave save{item.path(), item.path().parent_path().filename() == "shawnnaquin"};
        const std::vector<std::uint8_t> bytes = readFile(item.path());
        // modItem stays false when no player record is found.
        if (const RealPlayer player = FindRealPlayer(bytes); player.offset != 0)
            save.modItem = big32(bytes, player.offset + 72) > 0 && big32(bytes, player.offset + 128 + 48) > 531;
        saves.push_back(save);
    }
    // Sorted because recursive_directory_iterator promises no order.
    std::sort(saves.begin(), saves.end(), [](const RealSave& a, const RealSave& b) { return a.path < b.path; });
    return saves;
}

} // namespace vrok::test
