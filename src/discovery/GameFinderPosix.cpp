#include "discovery/GameFinder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/WineRegistry.h"
#include "platform/CaseBlindLookup.h"
#include "platform/ProgramFolder.h"
#include "platform/WinePrefix.h"
#include "text/Ascii.h"

namespace vrok {

namespace {

// Registry files grow with every program installed into the prefix; a few megabytes is already a large one.
constexpr std::uintmax_t kMaxRegistryFileSize = std::uintmax_t{64} * 1024 * 1024;
// The longest line kept: a path the lookup wants is at most 32,767 UTF-16 units, under 256 KiB as Wine escapes it.
constexpr std::size_t kMaxRegistryLine = std::size_t{256} * 1024;
// What is kept of the keys the lookup reads, in all: a real prefix has some kilobytes of them.
constexpr std::size_t kMaxKeptRegistry = std::size_t{1024} * 1024;

bool isGameSection(std::string_view header)
{
    static constexpr std::string_view kLastParts[] = {"fallout2.exe",    "1440151285", "gogfallout2", "2",
                                                      "steam app 38410", "steam"};
    const std::size_t end = header.find(']');
    const std::string_view name = header.substr(1, end == std::string_view::npos ? 0 : end - 1);
    const std::size_t separator = name.rfind('\\');
    const std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
    for (const std::string_view part : kLastParts) {
        if (SameIgnoringAsciiCase(last, part)) {
            return true;
        }
    }
    return false;
}

// Only the sections of the keys the lookup reads, told by the last part of their names. A prefix's registry runs
// to megabytes, and each value looked up would read all of it again. Wine starts every section's line with its '[',
// which no value line does. Read in pieces through one small buffer: a whole prefix's worth of fresh memory costs
// more in page faults than the scan itself.
std::string readGameSections(FileSystem& files, const std::string& path, std::vector<Failure>& passedOver)
{
    const FileStatus status = files.status(path);
    if (status.kind != FileKind::PlainFile || status.size > kMaxRegistryFileSize) {
        return {}; // a pipe or a folder in its place gives nothing rather than a hang
    }
    Failure failure;
    const std::unique_ptr<OpenFile> in = files.openForReading(path, failure);
    if (!in) {
        return {};
    }
    std::string kept;
    std::string line; // the line a piece ended inside, cut after kMaxRegistryLine bytes
    bool keeping = false;
    bool cut = false;
    // A line longer than any the lookup wants is passed over, and so is what would keep more than a real prefix has.
    const auto take = [&](std::string_view whole) {
        const bool tooLong = whole.size() > kMaxRegistryLine;
        const bool header = !whole.empty() && whole.front() == '[';
        if (tooLong && !cut && (keeping || (header && isGameSection(whole)))) {
            cut = true;
            passedOver.push_back({Failure::Kind::RegistryLineTooLong, path, {std::to_string(kMaxRegistryLine / 1024)}});
        }
        if (header) {
            keeping = !tooLong && isGameSection(whole);
        }
        if (keeping && !tooLong && kept.size() + whole.size() <= kMaxKeptRegistry) {
            kept.append(whole);
        }
    };
    const auto extend = [&line](std::string_view part) {
        const std::size_t room = line.size() > kMaxRegistryLine ? 0 : kMaxRegistryLine + 1 - line.size();
        line.append(part.substr(0, room));
    };
    std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
    std::uint64_t offset = 0;
    for (std::size_t got = 1; got != 0 && offset < kMaxRegistryFileSize; offset += got) {
        got = in->readAt(offset, buffer.data(), buffer.size());
        const std::string_view piece(reinterpret_cast<const char*>(buffer.data()), got);
        std::size_t from = 0;
        for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n', from)) {
            const std::string_view rest = piece.substr(from, end + 1 - from);
            if (line.empty()) {
                take(rest);
            } else {
                extend(rest);
                take(line);
                line.clear();
            }
            from = end + 1;
        }
        extend(piece.substr(from));
    }
    take(line);
    return kept;
}

// Keys below HKEY_LOCAL_MACHINE live in system.reg, those below HKEY_CURRENT_USER in user.reg, each relative to
// its root; the 32-bit view of a key is its twin below Wow6432Node.
class WineRegistryFiles final : public GameRegistry {
public:
    WineRegistryFiles(std::string prefix, FileSystem& files) : m_prefix(std::move(prefix)), m_files(files)
    {
        while (m_prefix.size() > 1 && m_prefix.back() == '/') {
            m_prefix.pop_back();
        }
    }

    std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name,
                                    Failure& failure) override
    {
        const std::string& file = hive == RegistryHive::LocalMachine ? machine() : user();
        const std::size_t slash = key.find('\\');
        if (slash != std::string::npos) {
            const std::string wow = key.substr(0, slash) + "\\Wow6432Node" + key.substr(slash);
            // A 32-bit key without a usable value gives way to the native one; one that is not text is the answer.
            std::optional<std::string> value = ReadWineRegistryValue(file, wow, name, failure);
            if ((value && !value->empty()) || failure) {
                return value;
            }
        }
        return ReadWineRegistryValue(file, key, name, failure);
    }

    std::string localPath(const std::string& path) const override
    {
        return ResolveCaseBlind(m_files, MapWinePath(path, m_prefix, m_files));
    }

    std::string winePrefix() const override { return m_prefix; }

    std::vector<Failure> passedOver() const override { return m_passedOver; }

private:
    const std::string& machine()
    {
        if (!m_machine) {
            m_machine = readGameSections(m_files, m_prefix + "/system.reg", m_passedOver);
        }
        return *m_machine;
    }
    const std::string& user()
    {
        if (!m_user) {
            m_user = readGameSections(m_files, m_prefix + "/user.reg", m_passedOver);
        }
        return *m_user;
    }

    std::string m_prefix;
    FileSystem& m_files;
    std::optional<std::string> m_machine;
    std::optional<std::string> m_user;
    std::vector<Failure> m_passedOver;
};

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

} // namespace

std::shared_ptr<GameRegistry> WinePrefixRegistry(const std::string& prefix, FileSystem& files)
{
    return std::make_shared<WineRegistryFiles>(prefix, files);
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
