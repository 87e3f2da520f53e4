#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/FileSystem.h"
#include "savegame/InventoryEdits.h"
#include "savegame/PartyMap.h"
#include "savegame/SaveGame.h"
#include "savegame/SlotParty.h"
#include "testkit/FailurePrinter.h"
#include "testkit/Fixtures.h"
#include "testkit/MapBuilder.h"
#include "testkit/MemoryFileSystem.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {
namespace {

constexpr std::int32_t kSulik = 18097;
constexpr std::int32_t kVic = 18062;
constexpr std::int32_t kStimpak = 40;
constexpr std::int32_t kKnife = 4;
constexpr std::int32_t kBag = 46; // a container in the unmodded table
const std::string kSlot = "/games/f2/data/SAVEGAME/SLOT01";

ItemCatalog partyCatalog()
{
    std::string text;
    for (int k = 1; k <= 500; ++k) {
        const char* category = k == kKnife ? "WEAPON" : k == kBag ? "CONTAINER" : k == 455 ? "CONTAINER" : "DRUG";
        text += std::string(category) + " \"" + (k == 455 ? std::string("Car Trunk") : "Item " + std::to_string(k)) +
                "\" 0 0\n";
    }
    return catalogFromText(text);
}

// The standard map: an item on the floor, Sulik with a knife in his right hand and stimpaks, the trunk holding a
// bag with a stimpak in it, a door; Vic is in the party but not on this map.
MapBuilder standardMap()
{
    MapBuilder map;
    map.add(MapObject::item(17, kStimpak, 0))
        .add(MapObject::critter(kSulik, 97)
                 .holding({Entry::of(ItemCategory::WEAPON, kKnife).word(4, 30).word(40, 0x02000000),
                           Entry::of(ItemCategory::DRUG, kStimpak, 4).word(4, 31)}))
        .add(MapObject::trunk().holding({Entry::of(ItemCategory::CONTAINER, kBag)
                                             .word(4, 40)
                                             .holding({Entry::of(ItemCategory::DRUG, kStimpak).word(4, 41)})}))
        .add(MapObject::item(90, kStimpak, 0).on(1));
    return map;
}

WholeSaveBuilder standardSave(std::vector<std::int32_t> party = {kSulik, kVic, kCarTrunkId})
{
    WholeSaveBuilder save;
    save.currentMap("TESTMAP.sav").party(std::move(party), 2);
    return save;
}

class PartyTest : public testing::Test {
protected:
    Failure load(const std::vector<std::uint8_t>& mapFile, const WholeSaveBuilder& save = standardSave(),
                 const std::string& onDisk = "TESTMAP.SAV")
    {
        saveBytes = save.build();
        files.addFile(kSlot + "/SAVE.DAT", saveBytes);
        files.addFile(kSlot + "/" + onDisk, mapFile);
        return party.Load(kSlot + "/SAVE.DAT", saveBytes);
    }

    MemoryFileSystem files;
    SlotParty party{files};
    std::vector<std::uint8_t> saveBytes;
    ItemCatalog catalog = partyCatalog();
};

TEST_F(PartyTest, PartySectionGivesTheMembersInItsOrder)
{
    EXPECT_EQ(ReadPartyIds(standardSave().build()), (std::vector<std::int32_t>{kSulik, kVic, kCarTrunkId}));
    WholeSaveBuilder alone;
    alone.party({});
    EXPECT_EQ(ReadPartyIds(alone.build()), std::vector<std::int32_t>{});
    // A save without the section (cut before its queue ends where the interface begins) has no party.
    EXPECT_EQ(ReadPartyIds(WholeSaveBuilder().build()), std::nullopt);
    EXPECT_EQ(CurrentMapName(standardSave().build()), "TESTMAP.sav");
}

// Gzip as the game writes it and plain as it also reads it: the same members at the same places.
TEST_F(PartyTest, MembersFoundByIdAndPidInTheMapAsLoaded)
{
    const MapBuilder map = standardMap();
    for (const bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        ASSERT_EQ(load(gzip ? GzipBytes(map.build()) : map.build()), Failure{});
        EXPECT_EQ(party.mapName(), "TESTMAP.SAV");
        EXPECT_EQ(party.bytes().bytes(), map.build());
        ASSERT_EQ(party.members().size(), 3U);
        EXPECT_EQ(party.members()[0].record, static_cast<int>(map.recordOffset(1)));
        EXPECT_EQ(party.members()[0].pid, 0x01000061);
        EXPECT_EQ(party.members()[1].record, -1); // Vic is elsewhere
        EXPECT_EQ(party.members()[2].record, static_cast<int>(map.recordOffset(2)));

        std::vector<std::string> rows;
        ASSERT_EQ(party.ListMember(0, catalog, rows), Failure{});
        EXPECT_EQ(rows, (std::vector<std::string>{"[2]Item 4 (4)", "Item 40 (40) x 4"}));
        EXPECT_EQ(party.bytes().EntryTable(1), static_cast<int>(map.entryOffsets(1)[1]));
        EXPECT_EQ(party.bytes().owner().kind, OwnerKind::Member);
        EXPECT_EQ(party.ListMember(1, catalog, rows), Failure::Kind::NotOnThisMap);
        EXPECT_TRUE(rows.empty());
        ASSERT_EQ(party.ListMember(2, catalog, rows), Failure{});
        EXPECT_EQ(rows, std::vector<std::string>{"Item 46 (46)"});
        EXPECT_EQ(party.bytes().EntryTable(0), static_cast<int>(map.recordOffset(2) + 88));
        EXPECT_EQ(party.bytes().owner().kind, OwnerKind::Container);
        files.removeFile(kSlot + "/TESTMAP.SAV");
    }
}

TEST_F(PartyTest, HiddenAndTwiceFoundMembers)
{
    MapBuilder map = standardMap();
    map.object(1).flags = kHiddenFlag;
    map.add(MapObject::trunk().on(2)); // a second trunk with the party's id: neither is the party's
    ASSERT_EQ(load(map.build()), Failure{});
    EXPECT_TRUE(party.members()[0].hidden);
    EXPECT_EQ(party.members()[2].matches, 2);
    EXPECT_EQ(party.members()[2].record, -1);
    std::vector<std::string> rows;
    EXPECT_EQ(party.ListMember(0, catalog, rows), Failure{});
    EXPECT_EQ(party.ListMember(2, catalog, rows), Failure::Kind::NotOnThisMap);
}

// A map file the game did not write is refused whole, never inflated past the cap.
TEST_F(PartyTest, HostileMapsAreRefused)
{
    const std::vector<std::uint8_t> good = standardMap().build();
    std::vector<std::uint8_t> cut = GzipBytes(good);
    cut.resize(cut.size() / 2);
    std::vector<std::uint8_t> trailing = GzipBytes(good);
    trailing.push_back(0);
    std::vector<std::uint8_t> absurd = good;
    absurd[48] = 0x7F; // two billion globals claimed
    std::vector<std::uint8_t> scripts = standardMap().scripts(0, {0x03000001}).build();
    scripts[236 + 4 * 0] = 0x40; // a script count past the file
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"cut gzip", cut},
        {"bytes after the stream", trailing},
        {"absurd globals", absurd},
        {"absurd scripts", scripts},
        {"over 16 MiB inflated", GzipBytes(std::vector<std::uint8_t>(kMaxMapSize + 1, 0))},
        {"empty", {}},
        {"version 3", standardMap().version(3).build()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.file), Failure(Failure::Kind::CannotReadMap, kSlot + "/TESTMAP.SAV"));
        EXPECT_FALSE(party.loaded());
        files.removeFile(kSlot + "/TESTMAP.SAV");
    }
}

TEST_F(PartyTest, NoMapFileNamesTheFileLookedFor)
{
    files.addFile(kSlot + "/SAVE.DAT", standardSave().build());
    EXPECT_EQ(party.Load(kSlot + "/SAVE.DAT", standardSave().build()),
              Failure(Failure::Kind::NoMapFile, kSlot + "/TESTMAP.sav"));
}

// Every object and every entry, nested ones too; a scenery's size only from its proto's type.
TEST_F(PartyTest, LargestIdOverTheWholeMap)
{
    MapBuilder map = standardMap();
    map.object(2).inventory[0].contents[0].word(4, 17500);
    map.add(MapObject::scenery(900, 12, 0).on(2));
    map.add(MapObject::critter(17999 + 2, 5)); // above the player's: a member's or a scripted item's range
    const std::vector<std::uint8_t> bytes = map.build();
    const int objects = *MapObjectsStart(bytes);
    EXPECT_EQ(objects, static_cast<int>(map.objectsOffset()));
    const SceneryTypes door = [](std::int32_t pid) {
        return pid == 0x0200000C ? std::optional<std::int32_t>(0) : std::nullopt;
    };
    EXPECT_EQ(LargestMapId(bytes, objects, catalog, door), 17500);
    EXPECT_EQ(LargestMapId(bytes, objects, catalog, nullptr), std::nullopt);
    const SceneryTypes generic = [](std::int32_t) { return std::optional<std::int32_t>(5); };
    EXPECT_EQ(LargestMapId(bytes, objects, catalog, generic), std::nullopt); // then the walk misses the end
}

// The real slots: every member of the party section found once on the current map, its inventory walked with
// the unmodded item table to the length its record gives (PARTY.md §2, slots/README.md).
TEST(RealSlots, EveryMemberOfThePartySectionWalks)
{
    const std::filesystem::path slots = sharedDir() / "slots/jnovax";
    if (!std::filesystem::exists(slots))
        GTEST_SKIP() << "no real slots";
    const ItemCatalog catalog = catalogFromTsv(itemsTsv());
    // The party section's members (pid, inventory length) per slot.
    const std::map<std::string, std::vector<std::pair<int, int>>> expected = {
        {"SLOT01_1d50d8f8", {{97, 24}, {62, 11}, {191, 0}}},
        {"SLOT02_1d50d8f8", {{97, 11}}},
        {"SLOT05_338dae3a", {{455, 7}, {62, 9}, {191, 0}, {384, 0}}},
        {"SLOT05_f9f893c8", {{97, 21}, {62, 9}, {191, 0}, {384, 0}, {455, 7}}},
        {"SLOT08_338dae3a", {{455, 7}, {191, 0}, {62, 9}, {97, 22}}},
    };
    for (const auto& [folder, members] : expected) {
        SCOPED_TRACE(folder);
        // A copy: the party's map file opens for writing.
        const TempDir copy;
        std::filesystem::copy(slots / folder, copy.path(), std::filesystem::copy_options::recursive);
        for (const auto& file : std::filesystem::recursive_directory_iterator(copy.path()))
            std::filesystem::permissions(file.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        const std::string save = (copy / "SAVE.DAT").string();
        SlotParty party(NativeFileSystem());
        ASSERT_EQ(party.Load(save, readFile(save)), Failure{});
        ASSERT_EQ(party.members().size(), members.size());
        for (std::size_t m = 0; m < members.size(); ++m) {
            EXPECT_EQ(party.members()[m].pid & 0xFFFFFF, members[m].first);
            std::vector<std::string> rows;
            ASSERT_EQ(party.ListMember(m, catalog, rows), Failure{});
            EXPECT_EQ(static_cast<int>(rows.size()), members[m].second);
        }
    }
}

// The edits on a member in the map's bytes, as the game would make them (PARTY.md §4): everything else of the map
// stays as it was, shifted.
namespace edits {

enum Item { kArmor = 1, kPistol, kKnife, kAmmo, kStimpak, kBag };
constexpr std::int32_t kTrunkItem = 455;
constexpr std::int32_t kSulikFid = 0x01001061; // the knife's animation code 1 in bits 12..15

ItemCatalog catalogWithProtos()
{
    std::string text = "ARMOR \"Armor\" 0 0\nWEAPON \"Pistol\" 12 4\nWEAPON \"Knife\" 0 -1\nAMMO \"Ammo\" 0 0\n"
                       "DRUG \"Stimpak\" 0 0\nCONTAINER \"Bag\" 0 0\n";
    for (int k = 7; k < kTrunkItem; ++k)
        text += "MISC \"Thing " + std::to_string(k) + "\" 0 0\n";
    text += "CONTAINER \"Car Trunk\" 0 0\n";
    ItemCatalog catalog = catalogFromText(text);
    std::vector<ItemProto> protos(kTrunkItem);
    for (int k = 1; k <= kTrunkItem; ++k) {
        protos[static_cast<std::size_t>(k - 1)].fid = 0x100 + k;
        protos[static_cast<std::size_t>(k - 1)].type = static_cast<std::int32_t>(catalog.item(k).Category);
    }
    protos[kPistol - 1].animationCode = 5;
    protos[kPistol - 1].magazine = 12;
    protos[kPistol - 1].ammoPid = kAmmo;
    protos[kKnife - 1].animationCode = 1;
    protos[kAmmo - 1].boxSize = 20;
    EXPECT_TRUE(catalog.setProtos(protos));
    return catalog;
}

Entry carried(ItemCategory category, std::int32_t item, std::int32_t count, std::int32_t id)
{
    return Entry::of(category, item, count).word(4, id).word(8, -1).word(36, 0x100 + item).word(44, 1);
}

// A new record as the game makes one, on the owner's elevation (1 here).
Entry fresh(ItemCategory category, std::int32_t item, std::int32_t count, std::int32_t id)
{
    Entry e = Entry::of(category, item, count)
                  .word(4, id)
                  .word(8, -1)
                  .word(36, 0x100 + item)
                  .word(40, 0)
                  .word(44, 1)
                  .word(52, -1)
                  .word(56, 0)
                  .word(60, 0)
                  .word(68, -1)
                  .word(72, -1);
    if (category == ItemCategory::AMMO)
        e.word(92, 20);
    return e;
}

// Sulik on elevation 1 with the knife in his right hand, stimpaks and armor; the trunk with ammo; ids up to 77 on
// the map, 120 in the player's inventory.
MapBuilder memberMap()
{
    MapBuilder map;
    map.add(MapObject::item(77, kStimpak, 0))
        .add(MapObject::critter(kSulik, 97)
                 .on(1)
                 .holding({carried(ItemCategory::WEAPON, kKnife, 1, 30).word(40, 0x02000000),
                           carried(ItemCategory::DRUG, kStimpak, 4, 31), carried(ItemCategory::ARMOR, kArmor, 1, 32)}))
        .add(MapObject::trunk().on(1).holding({carried(ItemCategory::AMMO, kAmmo, 2, 40)}));
    map.object(1).fid = kSulikFid;
    return map;
}

struct MemberCase {
    const char* name;
    std::size_t member; // 0 Sulik, 1 the trunk
    std::function<void(MapBuilder&)> input;
    std::function<Failure(SaveBytes&, const ItemCatalog&)> edit;
    std::function<void(MapBuilder&)> expected; // none: the bytes stay
    Failure refused;
};
void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<Failure(SaveBytes&, const ItemCatalog&)> add(std::int32_t item, std::int32_t count)
{
    return [=](SaveBytes& bytes, const ItemCatalog& catalog) {
        EditDone done;
        return Add(bytes, item, count, catalog, done);
    };
}
std::function<Failure(SaveBytes&, const ItemCatalog&)> removeRow(int row)
{
    return [=](SaveBytes& bytes, const ItemCatalog& catalog) {
        EditDone done;
        return Remove(bytes, row, catalog, done);
    };
}
std::function<Failure(SaveBytes&, const ItemCatalog&)> exchange(int row, std::int32_t item)
{
    return [=](SaveBytes& bytes, const ItemCatalog& catalog) {
        EditDone done;
        return Exchange(bytes, row, item, catalog, done);
    };
}
std::function<Failure(SaveBytes&, const ItemCatalog&)> count(int row, std::int32_t value)
{
    return [=](SaveBytes& bytes, const ItemCatalog&) {
        EditDone done;
        return ChangeCount(bytes, row, value, done);
    };
}

// The game's scenery types for these maps: numbers 1 to 6 a door, stairs, an elevator, the two ladders and a
// generic one (type k - 1); every other number unknown.
std::optional<std::int32_t> sceneryType(std::int32_t pid)
{
    const std::int32_t number = pid & 0xFFFFFF;
    if ((static_cast<std::uint32_t>(pid) >> 24) != 2 || number < 1 || number > 6)
        return std::nullopt;
    return number - 1;
}

// memberMap with scenery of each type around the members, on each elevation: the walk to what follows them needs
// every one's size from its type.
MapBuilder sceneryMap()
{
    MapBuilder map = memberMap();
    for (int type = 0; type <= 5; ++type)
        map.add(MapObject::scenery(60 + type, type + 1, type).on(type % 3));
    return map;
}

// The slot of `map` loaded as the editor loads it: the player with a stimpak of id 120, Sulik and the trunk on
// the map.
struct LoadedSlot {
    MemoryFileSystem files;
    SaveGame game{files};
    SlotParty party{files};
    ItemCatalog catalog = catalogWithProtos();

    explicit LoadedSlot(const std::vector<std::uint8_t>& map)
    {
        WholeSaveBuilder save;
        save.currentMap("TESTMAP.sav").party({kSulik, kCarTrunkId}).add(carried(ItemCategory::DRUG, kStimpak, 1, 120));
        files.addFile(kSlot + "/SAVE.DAT", save.build());
        files.addFile(kSlot + "/TESTMAP.SAV", GzipBytes(map));
        EXPECT_EQ(game.LoadSaveFile(kSlot + "/SAVE.DAT", catalog).failure, Failure{});
        EXPECT_EQ(party.Load(kSlot + "/SAVE.DAT", game.file().bytes()), Failure{});
    }
    // The inventory an Add goes to (none: the player's), listed, with the ids its new item must pass.
    SaveBytes& owner(std::optional<std::size_t> member, const SceneryTypes& scenery = sceneryType)
    {
        std::vector<std::string> rows;
        if (member) {
            EXPECT_EQ(party.ListMember(*member, catalog, rows), Failure{});
        }
        SaveBytes& bytes = member ? party.bytes() : game.bytes();
        bytes.setLargestOtherId(party.LargestOtherId(game.bytes(), member, catalog, scenery));
        return bytes;
    }
};

class MemberEditTest : public testing::TestWithParam<MemberCase> {};

TEST_P(MemberEditTest, BecomesTheMapTheGameWouldWrite)
{
    const MemberCase& c = GetParam();
    MapBuilder input = sceneryMap();
    if (c.input)
        c.input(input);
    MapBuilder expected = input;
    if (c.expected)
        c.expected(expected);

    LoadedSlot slot(input.build());
    EXPECT_EQ(c.edit(slot.owner(c.member), slot.catalog), c.refused);
    EXPECT_EQ(changedOffsets(expected.build(), slot.party.bytes().bytes()), std::set<std::size_t>{});
    EXPECT_EQ(slot.party.changed(), static_cast<bool>(c.expected));
    // The whole map still walks to its last byte.
    EXPECT_TRUE(LargestMapId(slot.party.bytes().bytes(), *MapObjectsStart(slot.party.bytes().bytes()), slot.catalog,
                             sceneryType));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Member, MemberEditTest, testing::Values(
    MemberCase{"AddAppendsWithTheOwnersElevationAndAnIdPastTheMapsAndThePlayers", 0, nullptr, add(kAmmo, 1),
               [](MapBuilder& m) { m.object(1).inventory.push_back(fresh(ItemCategory::AMMO, kAmmo, 1, 121)); }, {}},
    MemberCase{"AddStacks", 0, nullptr, add(kStimpak, 2), [](MapBuilder& m) { m.object(1).inventory[1].word(0, 6); }, {}},
    MemberCase{"AddToAFullInventoryGrowsItsCapacityByTen", 0,
               [](MapBuilder& m) { for (int i = 0; i < 7; ++i) m.object(1).inventory.push_back(carried(ItemCategory::DRUG, kStimpak, 1, 50 + i)); },
               add(kAmmo, 1),
               [](MapBuilder& m) { m.object(1).inventory.push_back(fresh(ItemCategory::AMMO, kAmmo, 1, 121)); m.object(1).capacity = 20; }, {}},
    MemberCase{"RemoveTheWeaponInHandClearsTheAnimation", 0, nullptr, removeRow(0),
               [](MapBuilder& m) { m.object(1).inventory.erase(m.object(1).inventory.begin()); m.object(1).capacity = 10; m.object(1).fid = kSulikFid & ~0xF000; }, {}},
    MemberCase{"RemoveTakesTheContents", 1, [](MapBuilder& m) { m.object(2).inventory.push_back(carried(ItemCategory::CONTAINER, kBag, 1, 41).holding({carried(ItemCategory::DRUG, kStimpak, 1, 42)})); },
               removeRow(1), [](MapBuilder& m) { m.object(2).inventory.pop_back(); m.object(2).capacity = 10; }, {}},
    MemberCase{"ExchangeInTheRightHandSetsTheAnimation", 0, nullptr, exchange(0, kPistol),
               [](MapBuilder& m) {
                   m.object(1).inventory[0] = fresh(ItemCategory::WEAPON, kPistol, 1, 30).word(40, 0x02000000).word(92, 12).word(96, kAmmo);
                   m.object(1).fid = (kSulikFid & ~0xF000) | 0x5000;
               }, {}},
    MemberCase{"LeftHandIsNotDrawn", 0, [](MapBuilder& m) { m.object(1).inventory[0].word(40, 0x01000000); }, exchange(0, kPistol),
               [](MapBuilder& m) { m.object(1).inventory[0] = fresh(ItemCategory::WEAPON, kPistol, 1, 30).word(40, 0x01000000).word(92, 12).word(96, kAmmo); }, {}},
    MemberCase{"CountInTheTrunk", 1, nullptr, count(0, 9), [](MapBuilder& m) { m.object(2).inventory[0].word(0, 9); }, {}},
    MemberCase{"AddToTheTrunkOnItsElevation", 1, nullptr, add(kStimpak, 1),
               [](MapBuilder& m) { m.object(2).inventory.push_back(fresh(ItemCategory::DRUG, kStimpak, 1, 121)); }, {}},
    MemberCase{"WornArmorRefusedForRemove", 0, [](MapBuilder& m) { m.object(1).inventory[2].word(40, 0x04000000); }, removeRow(2), nullptr,
               Failure::Kind::TakeArmorOff},
    MemberCase{"WornArmorRefusedForExchange", 0, [](MapBuilder& m) { m.object(1).inventory[2].word(40, 0x04000000); }, exchange(2, kArmor), nullptr,
               Failure::Kind::TakeArmorOff},
    MemberCase{"ScriptedRefused", 0, [](MapBuilder& m) { m.object(1).inventory[1].word(68, 0x03000002); }, removeRow(1), nullptr,
               Failure::Kind::Scripted},
    MemberCase{"QueuedRefused", 0, [](MapBuilder& m) { m.object(1).inventory[1].word(40, 0x2000); }, exchange(1, kStimpak), nullptr,
               Failure::Kind::InUse},
    MemberCase{"CapacityBelowTheLengthRefused", 0, [](MapBuilder& m) { m.object(1).capacity = 2; }, count(1, 9), nullptr,
               Failure::Kind::InventoryCorrupted}
), [](const testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.name); });
// clang-format on

// A new item's id: 1 + the largest below the player's over every object and entry of the map, nested ones and
// the other members' too, and the player's inventory (PARTY.md §4); the record as the game makes it, on the
// owner's elevation, the capacity grown by ten when full.
TEST(MemberAdd, TheNewIdPassesEveryIdOfTheMapAndThePlayer)
{
    const struct {
        const char* name;
        std::function<void(MapBuilder&)> input;
        std::int32_t id;
    } cases[] = {
        {"the player's inventory", nullptr, 121},
        {"an object after every scenery", [](MapBuilder& m) { m.add(MapObject::item(700, kStimpak, 0).on(2)); }, 701},
        {"a scenery object", [](MapBuilder& m) { m.object(8).id = 990; }, 991},
        {"an entry in a bag on the floor",
         [](MapBuilder& m) {
             m.add(MapObject::item(91, kBag, 0)
                       .on(2)
                       .holding({carried(ItemCategory::CONTAINER, kBag, 1, 92)
                                     .holding({carried(ItemCategory::DRUG, kStimpak, 1, 800)})}));
         },
         801},
        {"another member's entry", [](MapBuilder& m) { m.object(2).inventory[0].word(4, 900); }, 901},
        {"its own entry", [](MapBuilder& m) { m.object(1).inventory[1].word(4, 950); }, 951},
        {"ids of 18,000 and above passed over",
         [](MapBuilder& m) {
             m.add(MapObject::item(18000, kStimpak, 0).on(2)).add(MapObject::item(18500, kStimpak, 0));
             m.object(1).inventory[2].word(4, 20001);
         },
         121},
    };
    for (const bool full : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (full ? ", full" : ""));
            MapBuilder input = sceneryMap();
            if (c.input)
                c.input(input);
            if (full)
                input.object(1).capacity = 3;
            MapBuilder expected = input;
            expected.object(1).inventory.push_back(fresh(ItemCategory::AMMO, kAmmo, 1, c.id));
            if (full)
                expected.object(1).capacity = 13;

            LoadedSlot slot(input.build());
            EditDone done;
            ASSERT_EQ(Add(slot.owner(0), kAmmo, 1, slot.catalog, done), Failure{});
            EXPECT_EQ(done.row, 3);
            EXPECT_EQ(changedOffsets(expected.build(), slot.party.bytes().bytes()), std::set<std::size_t>{});
        }
    }
}

// A map whose walk is not certain gives a member no new item and changes nothing; the player's new items then
// take the rule of the player's own inventory.
TEST(MemberAdd, RefusedWhereTheMapDoesNotWalk)
{
    const std::vector<std::uint8_t> tail = {0, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> map;
        SceneryTypes scenery;
        Failure::Kind refused;
    } cases[] = {
        {"an unknown scenery pid", sceneryMap().add(MapObject::scenery(66, 7, 5).on(2)).build(), sceneryType,
         Failure::Kind::CannotReadMap},
        {"a scenery sized by the wrong type", sceneryMap().build(),
         [](std::int32_t pid) { return pid == 0x02000001 ? std::optional<std::int32_t>(5) : sceneryType(pid); },
         Failure::Kind::CannotReadMap},
        {"bytes after the last object",
         [&] {
             std::vector<std::uint8_t> map = sceneryMap().build();
             map.insert(map.end(), tail.begin(), tail.end());
             return map;
         }(),
         sceneryType, Failure::Kind::CannotReadMap},
        {"no scenery types", sceneryMap().build(), nullptr, Failure::Kind::NeedsGameFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedSlot slot(c.map);
        EditDone done;
        EXPECT_EQ(Add(slot.owner(0, c.scenery), kAmmo, 1, slot.catalog, done), c.refused);
        EXPECT_EQ(slot.party.bytes().bytes(), c.map);
        EXPECT_FALSE(slot.party.changed());
        EXPECT_EQ(slot.party.LargestOtherId(slot.game.bytes(), std::nullopt, slot.catalog, c.scenery), 0);
    }
}

// The ids an Add makes are counted by the next one, whoever's inventory it grows (bags, which never stack); a
// removed entry's id no longer is. The map outside the members is walked once per load: no scenery type is asked
// for after the first Add.
TEST(MemberAdd, NewIdsNeverRepeat)
{
    enum Step { kPlayerAdds, kSulikAdds, kTrunkAdds, kSulikRemovesHisLast };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int32_t> ids; // of each Add, in turn
    } cases[] = {
        {"member twice", {kSulikAdds, kSulikAdds}, {121, 122}},
        {"player, then member", {kPlayerAdds, kSulikAdds}, {121, 122}},
        {"member, then player", {kSulikAdds, kPlayerAdds}, {121, 122}},
        {"member, other member, player", {kSulikAdds, kTrunkAdds, kPlayerAdds}, {121, 122, 123}},
        {"an Add's entry removed", {kSulikAdds, kSulikRemovesHisLast, kSulikAdds, kPlayerAdds}, {121, 121, 122}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedSlot slot(sceneryMap().build());
        int asked = 0;
        const SceneryTypes counted = [&](std::int32_t pid) {
            ++asked;
            return sceneryType(pid);
        };
        std::vector<std::int32_t> ids;
        for (const Step step : c.steps) {
            const std::optional<std::size_t> member =
                step == kPlayerAdds ? std::nullopt : std::optional<std::size_t>(step == kTrunkAdds ? 1 : 0);
            SaveBytes& bytes = slot.owner(member, counted);
            EditDone done;
            if (step == kSulikRemovesHisLast) {
                ASSERT_EQ(Remove(bytes, bytes.listedCount() - 1, slot.catalog, done), Failure{});
                continue;
            }
            ASSERT_EQ(Add(bytes, kBag, 1, slot.catalog, done), Failure{});
            ids.push_back(bytes.read32(bytes.EntryTable(done.row) + 4));
            EXPECT_EQ(asked, 6); // the six scenery objects, at the first Add
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// Without the whole map's ids no new item is made: its id could be one a queued event finds on load.
TEST(MemberEdit, NoNewItemWithoutTheMapsIds)
{
    const ItemCatalog catalog = catalogWithProtos();
    MemoryFileSystem files;
    WholeSaveBuilder save;
    save.currentMap("TESTMAP.sav").party({kSulik});
    files.addFile(kSlot + "/TESTMAP.SAV", memberMap().build());
    SlotParty party(files);
    ASSERT_EQ(party.Load(kSlot + "/SAVE.DAT", save.build()), Failure{});
    std::vector<std::string> rows;
    ASSERT_EQ(party.ListMember(0, catalog, rows), Failure{});
    EditDone done;
    EXPECT_EQ(Add(party.bytes(), kAmmo, 1, catalog, done), Failure::Kind::CannotReadMap);
    EXPECT_EQ(Add(party.bytes(), kStimpak, 1, catalog, done), Failure{}); // stacked: no new id
    EXPECT_EQ(done.row, 1);
}

} // namespace edits

} // namespace
} // namespace vrok::test
