/*
 * Reads the item list, each item's proto and the item names from a GameData, and turns them into
 * GameItems for the catalog. ReadGameItems(GameData&) reads items.lst, then names from
 * pro_item.msg in the configured language or English, then each proto in list order; a proto is
 * checked to hold the fields its type needs before protoFields reads them. The first bad item
 * makes the whole result unusable. The FoundGame and folder overloads open a GameData first, and
 * LoadGameCatalog copies a Read result into an ItemCatalog. ReadCritterNames does the same message
 * parsing and code-page conversion for pro_crit.msg, giving an empty map on any failure.
 */
#include "gamedata/GameItems.h"

#include "gamedata/GameData.h"
#include "text/Ascii.h"
#include "text/CodePages.h"
#include "text/Utf8.h"

#include <array>
#include <charconv>

namespace vrok {

namespace {

constexpr std::string_view kItemList = "proto/items/items.lst";
constexpr std::string_view kMissingName = "Error"; // what the game itself shows for an item without a name

// The caller must have checked that at + 4 bytes are there. Bytes 00 00 00 07 give 7; FF FF FF FF
// give -1 through the cast.
std::int32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
                                     std::uint32_t{b[3]});
}

// Fields of an item proto, big-endian; where each type's own fields end.
constexpr std::size_t kMessageIdAt = 0x04;
constexpr std::size_t kTypeAt = 0x20;
constexpr std::size_t kHeaderEnd = kTypeAt + 4;
// Each entry is one past the last byte its type reads, indexed by the type number: armor's last
// field starts at 0x7D and takes four bytes, so an armor proto needs 0x81 bytes.
constexpr std::array<std::size_t, kCategoryCount> kFieldsEnd = {
    0x81,       // ARMOR: the female look at 0x7D
    kHeaderEnd, // CONTAINER
    kHeaderEnd, // DRUG
    0x79,       // WEAPON: the magazine at 0x75
    0x41,       // AMMO: the box at 0x3D
    0x45,       // MISC: the charges at 0x41
    0x3D,       // KEY: the key code at 0x39
};

// The fields of the proto's type, the bytes already checked to hold them.
ItemProto protoFields(std::string_view bytes, std::int32_t type)
{
    const auto at = [&](std::size_t offset) { return bigEndian32(bytes, offset); };
    ItemProto proto;
    proto.fid = at(0x08);
    proto.lightDistance = at(0x0C);
    proto.lightIntensity = at(0x10);
    proto.flags = at(0x14);
    proto.script = at(0x1C);
    proto.type = type;
    switch (static_cast<ItemCategory>(type)) {
    case ItemCategory::WEAPON:
        proto.animationCode = at(0x39);
        proto.ammoPid = at(0x71);
        proto.magazine = at(0x75);
        break;
    case ItemCategory::AMMO: proto.boxSize = at(0x3D); break;
    case ItemCategory::MISC: proto.charges = at(0x41); break;
    case ItemCategory::KEY: proto.keyCode = at(0x39); break;
    case ItemCategory::ARMOR:
        proto.armorClass = at(0x39);
        // Resistances from 0x3D and thresholds from 0x59, four bytes apiece; t = 1 reads 0x41 and
        // 0x5D. The array's size sets the count.
        for (std::size_t t = 0; t < proto.damageResistance.size(); ++t) {
            proto.damageResistance[t] = at(0x3D + 4 * t);
            proto.damageThreshold[t] = at(0x59 + 4 * t);
        }
        proto.perk = at(0x75);
        proto.maleFid = at(0x79);
        proto.femaleFid = at(0x7D);
        break;
    case ItemCategory::CONTAINER:
    case ItemCategory::DRUG: break;
    }
    return proto;
}

// " 00000001.pro ; knife" gives "00000001.pro"; a blank line or one starting with ';' gives empty.
std::string_view firstWord(std::string_view line)
{
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(begin);
    return line.substr(0, line.find_first_of(" \t;"));
}

std::string languageMessages(std::string_view language)
{
    return "text/" + std::string(language) + "/game/pro_item.msg";
}

GameItemsResult unusable(Failure failure)
{
    GameItemsResult result;
    result.outcome = GameItemsResult::Outcome::Unusable;
    result.failure = std::move(failure);
    return result;
}

} // namespace

// An empty line keeps its place, so item k stays at index k - 1; only empty lines at the end are
// dropped.
std::vector<std::string_view> ProtoListNames(std::string_view text)
{
    std::vector<std::string_view> names;
    for (const std::string_view line : SplitLines(text)) {
        names.push_back(firstWord(line));
    }
    // Empty lines at the end are no items: the game stops at the last name too.
    while (!names.empty() && names.back().empty()) {
        names.pop_back();
    }
    return names;
}

// Reads fields three at a time: number, sound, text. The number must parse whole: "{100}{}{Knife}"
// gives 100 to "Knife", while "{ 100}" fails from_chars and that triple is dropped. A '{' without
// a later '}' ends the parse.
std::map<int, std::string> ParseMessages(std::string_view text)
{
    std::map<int, std::string> messages;
    std::size_t at = 0;
    // The next field's text between braces, line ends left out; false when the text ends first.
    const auto field = [&](std::string& out) {
        out.clear();
        while (at < text.size() && text[at] != '{') {
            // Only a '#' that begins a line starts a comment; any other byte between fields is
            // passed over.
            if (text[at] == '#' && (at == 0 || text[at - 1] == '\n')) {
                const std::size_t end = text.find('\n', at);
                at = end == std::string_view::npos ? text.size() : end;
            } else {
                ++at;
            }
        }
        if (at == text.size()) {
            return false;
        }
        ++at;
        // The first '}' closes the field; braces do not nest.
        const std::size_t close = text.find('}', at);
        if (close == std::string_view::npos) {
            at = text.size();
            return false;
        }
        for (std::size_t i = at; i < close; ++i) {
            if (text[i] != '\r' && text[i] != '\n') {
                out += text[i];
            }
        }
        at = close + 1;
        return true;
    };
    std::string number;
    std::string sound;
    std::string message;
    // Stops at the first missing field, so a partial triple at the end is dropped.
    while (field(number) && field(sound) && field(message)) {
        int value = 0;
        const char* const end = number.data() + number.size();
        const auto parsed = std::from_chars(number.data(), end, value);
        if (parsed.ec == std::errc{} && parsed.ptr == end) {
            messages.emplace(value, message); // the first text of a number stands
        }
    }
    return messages;
}

GameItemsResult ReadGameItems(GameData& data)
{
    using Kind = Failure::Kind;
    Failure failure;
    std::string listText;
    // Absent everywhere gives NoItemData; present but unreadable gives Unusable with the read's
    // failure.
    if (!data.read(kItemList, listText, failure)) {
        return failure ? unusable(std::move(failure)) : GameItemsResult{};
    }
    GameItemsResult result;
    result.outcome = GameItemsResult::Outcome::Read;
    result.itemList = data.whereIs(kItemList);
    const std::vector<std::string_view> protoNames = ProtoListNames(listText);
    // A list without a name would leave the editor with no items at all, not even the item info file's.
    if (protoNames.empty()) {
        return unusable({Kind::NoItemsListed, result.itemList});
    }
    if (protoNames.size() > static_cast<std::size_t>(kMaxItemCount)) {
        return unusable({Kind::TooManyItems, result.itemList});
    }

    // The configured language's names, else English ones.
    const std::string language = data.config().language;
    std::string msgName = languageMessages(language);
    std::string msgText;
    CodePage codePage = CodePageOfLanguage(language);
    bool haveNames = data.read(msgName, msgText, failure);
    // Falls back only when the language's file is absent, not unreadable, and the language is not
    // already English in any case; English texts are taken as Windows-1252.
    if (!haveNames && !failure && NormalGameName(language) != "english") {
        msgName = languageMessages("english");
        codePage = CodePage::Cp1252;
        haveNames = data.read(msgName, msgText, failure);
    }
    if (failure) {
        return unusable(std::move(failure));
    }
    std::map<int, std::string> names;
    if (haveNames) {
        result.names = data.whereIs(msgName);
        std::string_view text = msgText;
        // A UTF-8 byte order mark is cut before parsing and before the UTF-8 check.
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        names = ParseMessages(text);
        // The whole text is checked: when valid UTF-8 every name stays as read; otherwise every
        // name is converted from the language's code page.
        if (!IsValidUtf8(text)) {
            for (auto& entry : names) {
                entry.second = CodePageToUtf8(entry.second, codePage);
            }
        }
    }

    result.items.resize(protoNames.size());
    std::string proto;
    for (std::size_t i = 0; i < protoNames.size(); ++i) {
        // Counted from 1, as the list's line numbers are, for the failures' messages.
        const std::string itemNumber = std::to_string(i + 1);
        if (protoNames[i].empty()) {
            return unusable({Kind::ItemWithoutProto, result.itemList, {itemNumber}});
        }
        const std::string protoName = "proto/items/" + std::string(protoNames[i]);
        // A read failure is passed on; a proto found nowhere gives ProtoMissing with the list's
        // spelling.
        if (!data.read(protoName, proto, failure)) {
            return unusable(failure ? std::move(failure)
                                    : Failure(Kind::ProtoMissing, ShownName(protoNames[i]), {itemNumber}));
        }
        const auto tooShort = [&] { return unusable({Kind::ProtoTooShort, data.whereIs(protoName), {itemNumber}}); };
        // Checked twice: first that the type word is there, then, once the type is known, that its
        // fields are.
        if (proto.size() < kHeaderEnd) {
            return tooShort();
        }
        const std::int32_t type = bigEndian32(proto, kTypeAt);
        if (type < 0 || type >= kCategoryCount) {
            return unusable({Kind::ProtoUnknownType, data.whereIs(protoName), {itemNumber, std::to_string(type)}});
        }
        if (proto.size() < kFieldsEnd[static_cast<std::size_t>(type)]) {
            return tooShort();
        }
        GameItem& item = result.items[i];
        item.Category = static_cast<ItemCategory>(type);
        item.Proto = protoFields(proto, type);
        if (item.Category == ItemCategory::WEAPON) {
            // Stored as the item info file's numbers are: modulo 65536.
            item.Number1 = static_cast<std::int16_t>(item.Proto.magazine);
            item.Number2 = static_cast<std::int16_t>(item.Proto.ammoPid);
        }
        // The message number at 0x04 picks the name; a number without a text gives "Error".
        const auto name = names.find(bigEndian32(proto, kMessageIdAt));
        item.Name = name == names.end() ? std::string(kMissingName) : name->second;
    }
    return result;
}

std::map<int, std::string> ReadCritterNames(const FoundGame& game)
{
    GameData data;
    // open() returns a Failure that is true when broken; any failure here, as below, gives an
    // empty map.
    if (game.gameFolder.empty() || data.open(game)) {
        return {};
    }
    // The configured language's names, else English ones, in UTF-8.
    const std::string language = data.config().language;
    std::string text;
    Failure failure;
    CodePage codePage = CodePageOfLanguage(language);
    // The path is built from the language as configured, not its normal form.
    bool found = data.read("text/" + language + "/game/pro_crit.msg", text, failure);
    if (!found && !failure && NormalGameName(language) != "english") {
        codePage = CodePage::Cp1252;
        found = data.read("text/english/game/pro_crit.msg", text, failure);
    }
    if (!found) {
        return {};
    }
    std::string_view view = text;
    if (view.starts_with("\xEF\xBB\xBF")) {
        view.remove_prefix(3);
    }
    std::map<int, std::string> names = ParseMessages(view);
    if (!IsValidUtf8(view)) {
        for (auto& entry : names) {
            entry.second = CodePageToUtf8(entry.second, codePage);
        }
    }
    return names;
}

GameItemsResult ReadGameItems(const std::string& gameFolder)
{
    // An empty folder gives NoItemData without looking at the disk.
    return gameFolder.empty() ? GameItemsResult{} : ReadGameItems(GameInFolder(gameFolder));
}

GameItemsResult ReadGameItems(const FoundGame& game)
{
    if (game.gameFolder.empty()) {
        return {};
    }
    GameData data;
    if (Failure broken = data.open(game)) {
        return unusable(std::move(broken));
    }
    return ReadGameItems(data);
}

GameCatalogResult LoadGameCatalog(const std::string& gameFolder, ItemCatalog& catalog)
{
    return LoadGameCatalog(gameFolder.empty() ? FoundGame{} : GameInFolder(gameFolder), catalog);
}

GameCatalogResult LoadGameCatalog(const FoundGame& game, ItemCatalog& catalog)
{
    GameCatalogResult result;
    GameItemsResult items = ReadGameItems(game);
    result.outcome = items.outcome;
    if (items.outcome == GameItemsResult::Outcome::Unusable) {
        result.failure = std::move(items.failure);
        return result;
    }
    if (items.outcome == GameItemsResult::Outcome::Read) {
        std::vector<NamedItem> named;
        std::vector<ItemProto> protos;
        named.reserve(items.items.size());
        protos.reserve(items.items.size());
        for (const GameItem& item : items.items) {
            named.push_back({item.Category, item.Name, item.Number1, item.Number2});
            protos.push_back(item.Proto);
        }
        // The protos are set only when assign() takes the items; source is set either way.
        // NoItemData leaves the catalog untouched.
        if (catalog.assign(named)) {
            catalog.setProtos(std::move(protos));
        }
        result.source = items.itemList;
    }
    return result;
}

} // namespace vrok
