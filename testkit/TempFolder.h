#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace vrok::test {

// Paths cross the platform layer as UTF-8; std::filesystem takes them through char8_t.
inline std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The names of the files and folders directly in `folder`, in UTF-8.
inline std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8(entry.path().filename()));
    return names;
}

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<unsigned> counter{0};
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("vrok-platform-" + std::to_string(seed()) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The UTF-8 path of `relative` inside the folder (with the system's separators).
    std::string path(const std::string& relative = {}) const
    {
        return relative.empty() ? utf8(m_path) : utf8((m_path / fsPath(relative)).make_preferred());
    }

    // Writes a file, making its folders.
    std::string write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = fsPath(path(relative));
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(relative);
    }

    std::string read(const std::string& relative) const
    {
        std::ifstream in(fsPath(path(relative)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};

} // namespace vrok::test
