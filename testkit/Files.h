#pragma once

// Whole files read and written for the tools around the editor (tests, fuzz seeds, benchmarks), and the real save
// files of the shared data they all use.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vrok::savewriter {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);                     // throws on failure
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes); // throws on failure

struct RealSave {
    std::filesystem::path path;
    bool fallout1; // a save of the first game, in which no inventory is to be found
};
// Every save file (*.dat in any case) under `folder`, sorted by path; empty when there is no such folder.
std::vector<RealSave> RealSaves(const std::filesystem::path& folder);

} // namespace vrok::savewriter
