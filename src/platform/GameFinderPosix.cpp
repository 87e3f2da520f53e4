/*
 * Gathers where a game search looks on a POSIX system. NativeGameSearch fills a GameSearch with
 * the command-line path, the home and program folders and the path separator, plus a
 * WineRegistryFiles only when WinePrefix names a prefix. That object reads the prefix's system.reg
 * or user.reg on the first lookup, keeps the text for later ones and hands each lookup to
 * ReadWineRegistryValue.
 */
#include "platform/GameFinder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/PosixPaths.h"
#include "platform/ProgramFolder.h"
#include "platform/WineRegistry.h"

namespace vrok {

namespace {

// Registry files grow with every program installed into the prefix; a few megabytes is already a large one.
constexpr std::uintmax_t kMaxRegistryFileSize = 64 * 1024 * 1024;

std::string readRegistryFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return {}; // a pipe or a folder in its place gives nothing rather than a hang
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxRegistryFileSize) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Shrinks to what was actually read, so a file cut short after its size was taken yields only
    // its bytes, and a stream that failed to open yields empty text.
    text.resize(static_cast<std::size_t>(in.gcount() > 0 ? in.gcount() : 0));
    return text;
}

// Keys below HKEY_LOCAL_MACHINE live in system.reg, those below HKEY_CURRENT_USER in user.reg, each relative to
// its root; the 32-bit view of a key is its twin below Wow6432Node.
class WineRegistryFiles final : public GameRegistry {
public:
    explicit WineRegistryFiles(std::string prefix) : m_prefix(std::move(prefix))
    {
        // Trailing slashes go so the "/system.reg" joins give a single slash, e.g.
        // "/home/u/.wine//" becomes "/home/u/.wine"; a lone "/" is kept.
        while (m_prefix.size() > 1 && m_prefix.back() == '/') {
            m_prefix.pop_back();
        }
    }

    std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name) override
    {
        const std::string& file = hive == RegistryHive::LocalMachine ? machine() : user();
        const std::size_t slash = key.find('\\');
        // The 32-bit twin wins when both hold the value: "Software\Game" is first looked up as
        // "Software\Wow6432Node\Game". A key with no backslash has no twin and is read as given.
        if (slash != std::string::npos) {
            const std::string wow = key.substr(0, slash) + "\\Wow6432Node" + key.substr(slash);
            if (std::optional<std::string> value = ReadWineRegistryValue(file, wow, name)) {
                return value;
            }
        }
        return ReadWineRegistryValue(file, key, name);
    }

    std::string localPath(const std::string& path) const override
    {
        return ResolvePathIgnoringCase(MapWinePath(path, m_prefix));
    }

    std::string winePrefix() const override { return m_prefix; }

private:
    const std::string& machine()
    {
        // An empty result is cached too, so a missing or oversized file is read for only once per
        // object.
        if (!m_machine) {
            m_machine = readRegistryFile(m_prefix + "/system.reg");
        }
        return *m_machine;
    }
    const std::string& user()
    {
        if (!m_user) {
            m_user = readRegistryFile(m_prefix + "/user.reg");
        }
        return *m_user;
    }

    std::string m_prefix;
    std::optional<std::string> m_machine;
    std::optional<std::string> m_user;
};

std::string homeFolder()
{
    // An unset or empty HOME falls back to the account's entry in the password database; with
    // neither, the home is empty.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

} // namespace

std::shared_ptr<GameRegistry> WinePrefixRegistry(const std::string& prefix)
{
    return std::make_shared<WineRegistryFiles>(prefix);
}

GameSearch NativeGameSearch(const std::string& commandLinePath)
{
    GameSearch search;
    search.commandLinePath = commandLinePath;
    if (const std::string prefix = WinePrefix(); !prefix.empty()) {
        search.registry = WinePrefixRegistry(prefix);
    }
    search.home = homeFolder();
    search.programFolder = ProgramFolder();
    search.separator = kPathSeparator;
    return search;
}

} // namespace vrok
