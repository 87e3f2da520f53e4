#pragma once

// Whole files read and written for the tools around the editor (tests, fuzz seeds, benchmarks), and the real save
// files of the shared data they all use.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vrok::test {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);                     // throws on failure
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes); // throws on failure

struct RealSave {
    std::filesystem::path path;
    bool fallout1;        // a save of the first game, in which no inventory is to be found
    bool modItem = false; // its first entry is an item past the unmodded game's 531, so their table cannot walk it
};

// A real save's player record (P) and the count of its globals (G), found as the game's facts say: G is 696 or 791
// in every real Fallout 2 save, the map list and the second copy of the globals follow. None: {0, 0}.
struct RealPlayer {
    std::size_t offset = 0;
    std::size_t globals = 0;
};
RealPlayer FindRealPlayer(const std::vector<std::uint8_t>& file);
// Every save file (*.dat in any case) under `folder`, sorted by path; empty when there is no such folder.
std::vector<RealSave> RealSaves(const std::filesystem::path& folder);

} // namespace vrok::test
