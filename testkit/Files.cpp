#include "testkit/Files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vrok::savewriter {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<RealSave> RealSaves(const fs::path& folder)
{
    std::vector<RealSave> saves;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return saves;
    for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
        std::string ext = item.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (item.is_regular_file() && ext == ".dat")
            saves.push_back({item.path(), item.path().parent_path().filename() == "shawnnaquin"});
    }
    std::sort(saves.begin(), saves.end(), [](const RealSave& a, const RealSave& b) { return a.path < b.path; });
    return saves;
}

} // namespace vrok::savewriter
