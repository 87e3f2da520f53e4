// The reader of the game's own items (items.lst, the item protos, pro_item.msg) on files made from arbitrary
// bytes, laid out as a game's patch folder. The first byte picks the language (so each code page's decoder runs);
// then length-prefixed parts: items.lst, pro_item.msg, and the protos of the names items.lst lists, in its order.
// Promises held: the items are read or refused with a message of bounded length; what is read has a category,
// a proto of that type and a name in UTF-8, and never more than 999 items.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "discovery/GameFinder.h"
#include "gamedata/GameData.h"
#include "gamedata/GameItems.h"
#include "text/Utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace vrok;

constexpr std::size_t kMaxProtos = 16;

// The next length-prefixed part (two bytes, big-endian); empty past the end.
std::string_view nextPart(std::string_view& rest)
{
    if (rest.size() < 2) {
        rest = {};
        return {};
    }
    const std::size_t length = (static_cast<unsigned char>(rest[0]) << 8) | static_cast<unsigned char>(rest[1]);
    rest.remove_prefix(2);
    const std::string_view part = rest.substr(0, length);
    rest.remove_prefix(part.size());
    return part;
}

// A name items.lst lists that can be written as a file of the folder, as the game's own names always can.
bool plainFileName(std::string_view name)
{
    if (name.empty() || name.size() > 32 || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> listedNames(std::string_view list)
{
    std::vector<std::string> names;
    while (!list.empty() && names.size() < kMaxProtos) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        names.emplace_back(line);
    }
    return names;
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& gameFolder()
{
    static const fs::path folder = [] {
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
        return base / ("vrok-fuzz-game-" + std::to_string(getpid()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr const char* kLanguages[] = {"english", "czech", "russian"};
    const std::string language = kLanguages[data[0] % 3];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    const fs::path& game = gameFolder();
    std::error_code ignored;
    fs::remove_all(game, ignored);
    const fs::path patches = game / "data";
    const std::string_view list = nextPart(rest);
    const std::string_view messages = nextPart(rest);
    writeFile(patches / "proto" / "items" / "items.lst", list);
    if (!messages.empty()) {
        writeFile(patches / "text" / language / "game" / "pro_item.msg", messages);
    }
    for (const std::string& name : listedNames(list)) {
        const std::string_view proto = nextPart(rest);
        if (plainFileName(name) && !proto.empty()) {
            writeFile(patches / "proto" / "items" / name, proto);
        }
    }

    FoundGame found;
    found.gameFolder = game.string();
    found.patchFolder = patches.string();
    found.language = language;
    GameData gameData;
    std::string error;
    FUZZ_CHECK(gameData.open(found, error));
    const GameItemsResult result = ReadGameItems(gameData);
    switch (result.outcome) {
    case GameItemsResult::Outcome::Read:
        FUZZ_CHECK(!result.items.empty() && result.items.size() <= 999);
        for (const GameItem& item : result.items) {
            FUZZ_CHECK(static_cast<int>(item.Category) < 7);
            FUZZ_CHECK(item.Proto.type == static_cast<std::int32_t>(item.Category));
            FUZZ_CHECK(IsValidUtf8(item.Name));
        }
        break;
    case GameItemsResult::Outcome::Unusable:
        // Names from the files are shown cut: the message stays short whatever the files hold.
        FUZZ_CHECK(!result.problem.empty());
        FUZZ_CHECK(result.problem.size() <= 512 + 2 * game.string().size());
        FUZZ_CHECK(IsValidUtf8(result.problem));
        break;
    case GameItemsResult::Outcome::NoItemData: FUZZ_CHECK(false); break; // items.lst is always there
    }
    return 0;
}
