// Writes the seed corpora of the save and archive targets into <corpus>/fuzz_save and <corpus>/fuzz_dat2: save
// files and archives made with the save writer and, when the shared data is there, the real saves. Nothing is kept
// in the project; scripts/fuzz runs this into its build.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveInput.h"
#include "platform/FileSystem.h"
#include "testkit/Files.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "testkit/MapBuilder.h"
#include "testkit/SaveBuilder.h"

namespace fs = std::filesystem;
using namespace vrok;
using namespace vrok::test;

namespace {

// Each save seed is cut to at most this many bytes by write(), so a long real save keeps only its
// start.
constexpr std::size_t kMaxInput = 20000;

// The shipped item info file, whose items are the game's.
ItemCatalog shippedCatalog()
{
    // Throws when the file does not parse. The catalog it returns is the real one that
    // genericRealSave needs to find the categories of a real save's items.
    const std::vector<std::uint8_t> bytes = readFile(VROK_ITEM_INFO_FILE);
    ItemCatalog catalog;
    if (catalog.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) != 0)
        throw std::runtime_error("cannot parse " VROK_ITEM_INFO_FILE);
    return catalog;
}

// The generic catalog's first item of a category when item 1 is an ARMOR.
std::int32_t itemOf(ItemCategory category)
{
    // Relies on the generic catalog listing the categories in enum order from item 1, so a
    // category's enum value plus one is its first item there.
    return static_cast<std::int32_t>(category) + 1;
}

// An entry of the generic item of that category, so each built save lists with any catalog of
// seven or more items.
Entry entry(ItemCategory category, std::int32_t count = 1)
{
    return Entry::of(category, itemOf(category), count);
}

void write(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    // The cut happens only here. The archive, items, edit and party seeds below are written whole.
    writeFile(file, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min(bytes.size(), kMaxInput)));
}

// The input that makes fuzz_save load `file`.
std::vector<std::uint8_t> saveInput(const std::vector<std::uint8_t>& file, int itemCount, bool afterName = false,
                                    int chunkIndex = 0)
{
    // A header for the given item count, first category 0, and the chosen start and read chunk.
    // The file's bytes follow it.
    std::vector<std::uint8_t> input = fuzz::saveInputHeader(itemCount, 0, afterName, chunkIndex);
    // By default the body starts at the window. With afterName it starts just past the name field,
    // so those bytes become part of the input too. A file no longer than the start gives a
    // header-only input.
    const std::size_t from = afterName ? kNameOffset + kNameLength : kWindowOffset;
    if (file.size() > from)
        input.insert(input.end(), file.begin() + static_cast<std::ptrdiff_t>(from), file.end());
    return input;
}

std::vector<SaveBuilder> builtSaves()
{
    std::vector<SaveBuilder> saves;
    SaveBuilder every;
    // Every category once, with several placement bytes, a weapon's two extra fields and a
    // container holding two entries.
    every.add(entry(ItemCategory::WEAPON).placed(0xE2).weapon(5, 6))
        .add(entry(ItemCategory::ARMOR).placed(0x04))
        .add(entry(ItemCategory::DRUG, 5).placed(0xA1))
        .add(entry(ItemCategory::CONTAINER).holding({entry(ItemCategory::MISC, 3), entry(ItemCategory::KEY)}))
        .add(entry(ItemCategory::AMMO, 250).placed(0x42))
        .add(entry(ItemCategory::KEY).placed(0xE3));
    saves.push_back(every);

    SaveBuilder nested;
    // Three containers nested inside each other, with a weapon at the bottom and a loose entry
    // after them.
    nested
        .add(entry(ItemCategory::CONTAINER)
                 .holding({entry(ItemCategory::CONTAINER)
                               .holding({entry(ItemCategory::CONTAINER).holding({entry(ItemCategory::WEAPON)})})}))
        .add(entry(ItemCategory::MISC, 2));
    saves.push_back(nested);

    // Edge cases of the count byte, the marker, the gap before the first entry and entry fields
    // (count -1, contents length -1, an item number outside the catalog). Each is kept to one or
    // two entries so the fuzzer starts near a boundary.
    saves.push_back(SaveBuilder().countByte(0).add(entry(ItemCategory::MISC)));
    saves.push_back(SaveBuilder().noMarker());
    saves.push_back(
        SaveBuilder().marker(40).firstEntryGap(127).setWindowBytes(40 + 126, {0xFF}).add(entry(ItemCategory::DRUG)));
    saves.push_back(SaveBuilder().setWindowBytes(10, {0x46, 0x46, 0x50, 0x00, 0x00}).add(entry(ItemCategory::KEY)));
    saves.push_back(SaveBuilder().add(entry(ItemCategory::WEAPON, -1)));
    saves.push_back(SaveBuilder().countByte(3).add(entry(ItemCategory::ARMOR)).add(Entry::of(ItemCategory::MISC, 900)));
    saves.push_back(SaveBuilder().add(entry(ItemCategory::CONTAINER).withContentsLength(-1)));
    saves.push_back(SaveBuilder().countByte(200).add(entry(ItemCategory::WEAPON)).add(entry(ItemCategory::AMMO)));

    SaveBuilder endsInside;
    endsInside.add(entry(ItemCategory::MISC)).add(entry(ItemCategory::WEAPON));
    // The file ends 100 bytes after the last entry starts, so the window stops short of its usual
    // capacity.
    endsInside.fileSize(kHeaderEnd + static_cast<std::size_t>(endsInside.entryOffsets().back()) + 100);
    saves.push_back(endsInside);
    return saves;
}

// A real save whose every item number, nested ones too, is turned into the generic item of the same category,
// so the target lists what the game wrote.
bool genericRealSave(std::vector<std::uint8_t>& file, const ItemCatalog& real)
{
    // Rewrites the file in place and returns false, changing nothing, when there is no window or
    // the inventory is not found or does not list cleanly.
    SaveGame save(NativeFileSystem());
    if (file.size() <= kWindowOffset)
        return false;
    save.setWindow(file.data() + kWindowOffset, file.size() - kWindowOffset);
    const LocateResult located = save.bytes().LocateInventory(real);
    std::vector<std::string> rows;
    if (located.status != LocateStatus::Found || save.bytes().ListInventory(located.count, located.first, real, rows))
        return false;

    std::uint8_t* w = file.data() + kWindowOffset;
    // Reads the entry's item number and category from the real catalog before writing the generic
    // number into the file. It then walks the entry's contents-length nested entries the same way.
    // It returns the offset just past the entry and everything inside it, which is where the next
    // sibling starts.
    const std::function<int(int)> remap = [&](int at) {
        const std::int32_t item = save.bytes().read32(at + kItemNumberOffset);
        const ItemCategory category = real.item(item).Category;
        const std::vector<std::uint8_t> generic = bigEndian(itemOf(category));
        std::copy(generic.begin(), generic.end(), w + at + kItemNumberOffset);
        // Entry sizes depend only on the category, and the generic item keeps that category, so
        // offsets after the rewrite still match the bytes being walked.
        int next = at + EntrySize(category);
        for (std::int32_t i = 0; i < save.bytes().read32(at + kContentsLengthOffset); ++i)
            next = remap(next);
        return next;
    };
    for (int i = 0; i < save.bytes().listedCount(); ++i)
        remap(save.bytes().EntryTable(i));
    return true;
}

// The input that makes fuzz_game_items read a patch folder: the language's choice, then items.lst, pro_item.msg
// and the protos of the names items.lst lists, each as a length-prefixed part.
std::string gameItemsInput(std::uint8_t language, const std::vector<std::string>& parts)
{
    // First byte picks the language (fuzz_game_items takes it modulo 3). Each part gets a two-byte
    // big-endian length, the format nextPart reads, and parts over 0xFFFF bytes are cut to that.
    std::string input(1, static_cast<char>(language));
    for (const std::string& part : parts) {
        const std::size_t length = std::min<std::size_t>(part.size(), 0xFFFF);
        input += static_cast<char>(length >> 8);
        input += static_cast<char>(length & 0xFF);
        input.append(part, 0, length);
    }
    return input;
}

// The first items of a real mod's patch folder: its items.lst cut to them, the start of its names, their protos.
void writeGameItemsSeeds(const fs::path& folder, const fs::path& data, std::uint8_t language, const char* lang,
                         const std::string& seedName)
{
    const fs::path items = data / "proto" / "items";
    const fs::path msg = data / "text" / lang / "game" / "pro_item.msg";
    if (!fs::exists(items / "items.lst") || !fs::exists(msg)) {
        return;
    }
    std::string list;
    std::vector<std::string> protos;
    std::string text = test::ReadFileBytes(items / "items.lst");
    // Takes at most 12 lines. list keeps each line with its own line end, and the name loses a
    // trailing '\r'. When no '\n' remains, end becomes the text's size, so start moves past the
    // end and the loop stops.
    for (std::size_t start = 0; protos.size() < 12 && start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string name = text.substr(start, end - start);
        list += text.substr(start, end + 1 - start);
        start = end + 1;
        if (!name.empty() && name.back() == '\r') {
            name.pop_back();
        }
        // A listed proto that is absent gives an empty part, and the target adds no file for an
        // empty part.
        protos.push_back(fs::exists(items / name) ? test::ReadFileBytes(items / name) : std::string());
    }
    // pro_item.msg is cut to its first 6000 bytes.
    std::vector<std::string> parts{list, test::ReadFileBytes(msg).substr(0, 6000)};
    parts.insert(parts.end(), protos.begin(), protos.end());
    const std::string input = gameItemsInput(language, parts);
    test::WriteFileBytes(folder / seedName, input);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS-FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path saves = root / "fuzz_save";
    fs::create_directories(saves);

    int n = 0;
    // One counter serves every kind, so names never repeat across kinds (built-001, built-002,
    // short-003, and so on). The final total counts only fuzz_save seeds.
    auto name = [&n](const char* kind) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s-%03d", kind, ++n);
        return std::string(buffer);
    };

    for (const SaveBuilder& save : builtSaves()) {
        const std::vector<std::uint8_t> file = save.build();
        // Each built save becomes two seeds: one with a 999-item catalog, and one with a 7-item
        // catalog and read chunk index 2.
        write(saves / name("built"), saveInput(file, 999));
        write(saves / name("built"), saveInput(file, 7, false, 2));
    }
    // Files one byte short of the header's end and 60 bytes past it, to cover a file with no
    // window and a tiny one.
    write(saves / name("short"), saveInput(SaveBuilder().fileSize(kHeaderEnd - 1).build(), 7, true));
    write(saves / name("short"), saveInput(SaveBuilder().fileSize(kHeaderEnd + 60).build(), 7, true));

    int real = 0;
    const ItemCatalog catalog = shippedCatalog();
    for (const RealSave& save : vrok::test::realSaves()) {
        std::vector<std::uint8_t> file = readFile(save.path);
        // Fallout 1 saves are written unchanged. Others are written only if genericRealSave could
        // rewrite them, and the rest are skipped.
        if (save.fallout1 || genericRealSave(file, catalog)) {
            write(saves / name("real"), saveInput(file, 7));
            ++real;
        }
    }
    // Small archives of both kinds of entry: the fuzzer breaks their fields from there.
    const fs::path archives = root / "fuzz_dat2";
    fs::create_directories(archives);
    using test::Dat2Bytes;
    using test::WriteFileBytes;
    WriteFileBytes(archives / "items", Dat2Bytes({{"proto\\items\\items.lst", "00000001.pro\r\n"},
                                                  {"proto\\items\\00000001.pro", test::ProtoBytes(1, 3, 6, 2)},
                                                  {"text\\english\\game\\pro_item.msg", "{100}{}{Knife}\n", false}}));
    WriteFileBytes(archives / "stored", Dat2Bytes({{"a", "stored bytes", false}, {"B\\C", "", false}}));
    WriteFileBytes(archives / "empty", Dat2Bytes({}));

    // Edits on the real saves: add, remove, exchange and a count, then the file.
    const fs::path edits = root / "fuzz_edits";
    fs::create_directories(edits);
    // These bytes are placed before each real file to form the input for fuzz_edits.
    const std::vector<std::uint8_t> script = {4, 1, 0, 4, 2, 0, 0, 1, 0, 3, 0, 0, 2, 2, 1, 200, 3};
    int editSeeds = 0;
    for (const RealSave& save : vrok::test::realSaves()) {
        // At most six seeds, and Fallout 1 saves are never used.
        if (save.fallout1 || editSeeds == 6) {
            continue;
        }
        std::vector<std::uint8_t> input = script;
        const std::vector<std::uint8_t> file = readFile(save.path);
        input.insert(input.end(), file.begin(), file.end());
        test::WriteFileBytes(edits / ("real-" + std::to_string(++editSeeds)), std::string(input.begin(), input.end()));
    }

    // The game's own items: real mods' files in each language, and a small game made here.
    const fs::path gameItems = root / "fuzz_game_items";
    fs::create_directories(gameItems);
    const fs::path shared = vrok::test::sharedDir() / "gamedata";
    // Language bytes 0, 1 and 2 select english, czech and russian in that order in
    // fuzz_game_items, matching the folder passed in each call.
    writeGameItemsSeeds(gameItems, shared / "olympus-2207" / "data", 0, "english", "olympus");
    writeGameItemsSeeds(gameItems, shared / "unofficial-patch" / "data", 1, "czech", "patch-czech");
    writeGameItemsSeeds(gameItems, shared / "unofficial-patch" / "data", 2, "russian", "patch-russian");
    // Two protos, then a blank list line whose name gets no part, and a message whose name holds a
    // newline.
    test::WriteFileBytes(gameItems / "small",
                         gameItemsInput(0, {"00000001.pro\r\n00000002.pro\r\n\r\n", "{100}{}{Knife}\n{200}{}{Rope\n}\n",
                                            test::ProtoBytes(1, 3, 6, 2), test::ProtoBytes(2, 5, 0, 0)}));

    // The party's map: built ones (Sulik and the trunk, gzip and plain) and the real slots' small map files, each
    // after three edits: add, remove, a count.
    const fs::path partyMaps = root / "fuzz_party";
    fs::create_directories(partyMaps);
    using vrok::test::MapObject;
    vrok::test::MapBuilder map;
    map.add(MapObject::item(7, 6, 1))
        .add(MapObject::critter(18097, 97).holding(
            {Entry::of(ItemCategory::WEAPON, 3).word(40, 0x02000000), Entry::of(ItemCategory::DRUG, 2, 4)}))
        .add(MapObject::trunk().holding(
            {Entry::of(ItemCategory::CONTAINER, 1).holding({Entry::of(ItemCategory::DRUG, 2)})}));
    // In fuzz_party, first byte 3 gives three 4-byte ops with the map from byte 13. {0,0,2,0} adds
    // item 3 once, {1,1,0,0} removes row 1 modulo the listed count, and {3,0,0,7} sets row 0's
    // count to 7.
    const std::vector<std::uint8_t> edits3 = {3, 0, 0, 2, 0, 1, 1, 0, 0, 3, 0, 0, 7};
    const auto partySeed = [&](const std::string& name, const std::vector<std::uint8_t>& mapFile) {
        std::vector<std::uint8_t> input = edits3;
        input.insert(input.end(), mapFile.begin(), mapFile.end());
        test::WriteFileBytes(partyMaps / name, std::string(input.begin(), input.end()));
    };
    partySeed("built", map.build());
    partySeed("built-gzip", vrok::test::GzipBytes(map.build()));
    const fs::path slots = vrok::test::sharedDir() / "slots" / "jnovax";
    if (fs::exists(slots)) {
        for (const auto& slot : fs::directory_iterator(slots)) {
            for (const auto& file : fs::directory_iterator(slot.path())) {
                // Only .SAV files under 60000 bytes in each slot folder are used. Each is named
                // after its slot and file stem.
                if (file.path().extension() == ".SAV" && fs::file_size(file.path()) < 60000)
                    partySeed("real-" + slot.path().filename().string() + "-" + file.path().stem().string(),
                              readFile(file.path()));
            }
        }
    }

    std::printf("fuzz_seeds: %d save seeds (%d from real saves)\n", n, real);
    return 0;
}
