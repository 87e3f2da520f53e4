// The reader of the game's own items (items.lst, the item protos, pro_item.msg) on files made from arbitrary
// bytes, laid out as a game's patch folder in memory. The first byte picks the language (so each code page's decoder
// runs); then length-prefixed parts: items.lst, pro_item.msg, and the protos of the names items.lst lists, in its
// order. Promises held: the items are read or refused with a message of bounded length; what is read has a category, a
// proto of that type and a name in UTF-8, and never more than 999 items.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "discovery/GameFinder.h"
#include "editing/Messages.h"
#include "gamedata/GameData.h"
#include "gamedata/GameItems.h"
#include "testkit/MemoryFileSystem.h"
#include "text/Utf8.h"

namespace {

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

const std::string kGame = "/game";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr const char* kLanguages[] = {"english", "czech", "russian"};
    const std::string language = kLanguages[data[0] % 3];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    // In memory: nothing of one input is left for the next, and no disk is touched.
    test::MemoryFileSystem files;
    const std::string patches = kGame + "/data";
    const std::string_view list = nextPart(rest);
    const std::string_view messages = nextPart(rest);
    files.addTextFile(patches + "/proto/items/items.lst", std::string(list));
    if (!messages.empty()) {
        files.addTextFile(patches + "/text/" + language + "/game/pro_item.msg", std::string(messages));
    }
    for (const std::string& name : listedNames(list)) {
        const std::string_view proto = nextPart(rest);
        if (plainFileName(name) && !proto.empty()) {
            files.addTextFile(patches + "/proto/items/" + name, std::string(proto));
        }
    }

    FoundGame found;
    found.gameFolder = kGame;
    found.patchFolder = patches;
    found.language = language;
    GameData gameData(files);
    FUZZ_CHECK(!gameData.open(found));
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
    case GameItemsResult::Outcome::Unusable: {
        // Names from the files are shown cut: the message stays short whatever the files hold.
        const std::string message = MessageText(result.failure);
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.size() <= 512 + 2 * kGame.size());
        FUZZ_CHECK(IsValidUtf8(message));
        break;
    }
    case GameItemsResult::Outcome::NoItemData: FUZZ_CHECK(false); break; // items.lst is always there
    }
    return 0;
}
