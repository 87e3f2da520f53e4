/*
 * Checks the inventory edits Add, Remove, Exchange and ChangeCount on whole save files. Each
 * parameterized case builds a file from base() plus its input changes, loads it with loadInto and
 * applies its edit. It then requires the returned Failure to equal the case's refused value and
 * every byte to match a second builder that holds the input plus the expected changes. A null
 * expected function means the edit must leave the bytes as they were, which every refused case
 * relies on. After each edit the file is walked again, so the entry and contents lengths the edit
 * wrote are checked too. Separate tests cover bad capacities, an inventory found only by the
 * window's search, and a catalog without protos.
 */
#include <gtest/gtest.h>

#include <functional>

#include "savegame/InventoryEdits.h"
#include "savegame/SaveBytes.h"
#include "testkit/FailurePrinter.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"

namespace vrok::test {
namespace {

// editCatalog's text has one line for each of these numbers in this order, and its filler lines
// make Money the 41st line.
enum Item {
    kLeather = 1,
    kBag,
    kStimpak,
    kKnife,
    kAmmo,
    kRope,
    kKey,
    kPistol,
    kCombat,
    kPower,
    kFlare,
    kCharisma, // an armor whose perk reaches Charisma
    kMoney = 41
};
// Values for an entry's word 40 as base() and the cases write them: right hand, left hand, worn,
// and queued. A queued entry is never stacked onto, and removing or exchanging it is refused with
// InUse.
constexpr std::int32_t kInHandRight = 0x02000000;
constexpr std::int32_t kInHandLeft = 0x01000000;
constexpr std::int32_t kWorn = 0x04000000;
constexpr std::int32_t kQueued = 0x2000;
// Written as the player's word 32. Its low 12 bits (0x03E) are replaced by a worn armor's look,
// for example 0x02C for combat armor. Its bits 12..15 are cleared to give 0x0100003E when the
// knife leaves the active hand.
constexpr std::int32_t kPlayerFid = 0x0100103E; // the knife's animation code 1 in bits 12..15
// Stat numbers for bonusStat and baseStat. Threshold and resistance each span seven stats: kDT +
// 0..6 and kDR + 0..6.
constexpr int kAC = 9, kDT = 17, kDR = 24, kRadiation = 31, kGender = 34;

// Builds the catalog every edit test uses. With withProtos false the catalog has text only, which
// EditWithoutProtos uses to show Add refused and Exchange limited to the item number and the
// catalog line's weapon numbers.
ItemCatalog editCatalog(bool withProtos = true)
{
    std::string text = "ARMOR \"Leather Armor\" 0 0\nCONTAINER \"Bag\" 0 0\nDRUG \"Stimpak\" 0 0\n"
                       "WEAPON \"Knife\" 0 -1\nAMMO \"10mm JHP\" 0 0\nMISC \"Rope\" 0 0\nKEY \"Key\" 0 0\n"
                       "WEAPON \"Pistol\" 12 5\nARMOR \"Combat Armor\" 0 0\nARMOR \"Power Armor\" 0 0\n"
                       "MISC \"Flare\" 0 0\nARMOR \"Charm Armor\" 0 0\n";
    for (int k = 13; k < kMoney; ++k)
        text += "MISC \"Thing " + std::to_string(k) + "\" 0 0\n";
    text += "MISC \"Money\" 0 0\n";
    ItemCatalog catalog = catalogFromText(text);
    if (!withProtos)
        return catalog;

    // One proto per item, at index item - 1. The fid 0x100 + item is the same value carried() and
    // fresh() write at word 36.
    std::vector<ItemProto> protos(kMoney);
    for (int k = 1; k <= kMoney; ++k) {
        ItemProto& p = protos[static_cast<std::size_t>(k - 1)];
        p.fid = 0x00000100 + k;
        p.type = static_cast<std::int32_t>(catalog.item(k).Category);
        // A misc proto's charges become a new entry's word 92. That is why the new Flare's
        // expected data is this value, while Rope sets its own charges to 0 below.
        p.charges = static_cast<std::int32_t>(0xCCCCCCCC);
    }
    // Fills an armor's protection. Resistance of type t is ac + t and threshold is ac / 5 + t. For
    // leather (15) that gives resistance 15..21 and threshold 3..9, which are the values base()
    // puts in the bonus stats.
    auto armor = [&](int item, std::int32_t ac, std::int32_t perk, std::int32_t male, std::int32_t female) {
        ItemProto& p = protos[static_cast<std::size_t>(item - 1)];
        p.armorClass = ac;
        for (int t = 0; t < 7; ++t) {
            p.damageResistance[static_cast<std::size_t>(t)] = ac + t;
            p.damageThreshold[static_cast<std::size_t>(t)] = ac / 5 + t;
        }
        p.perk = perk;
        p.maleFid = male;
        p.femaleFid = female;
    };
    // Leather has no perk (-1). Combat armor has no female look (-1), which
    // NoFemaleLookLeavesTheFid relies on. Power armor and Charm armor are refused with
    // TakeArmorOff when worn or put on.
    armor(kLeather, 15, -1, 0x01000011, 0x01000012);
    armor(kCombat, 20, 63, 0x0100002C, -1);
    armor(kPower, 25, 62, 0x0100002D, 0x0100002E);
    armor(kCharisma, 5, 72, 0x0100002F, 0x01000030);
    // Used for bits 12..15 of the player's fid when the weapon is in the active hand. Exchanging
    // the knife for the pistol turns 0x0100103E into 0x0100503E.
    protos[kKnife - 1].animationCode = 1;
    protos[kPistol - 1].animationCode = 5;
    // A new pistol gets magazine 12 at word 92 and its ammo item, 5, at word 96.
    protos[kPistol - 1].ammoPid = kAmmo;
    protos[kPistol - 1].magazine = 12;
    // Used by the ammo cases. Three boxes with 10 in the top box are 2 × 24 + 10 = 58 rounds.
    // Adding 2 boxes (48) gives 106, that is four full boxes and 10 over: count 5, top 10. With
    // the top box at 0, the total of 96 is four full boxes: count 4, top 24.
    protos[kAmmo - 1].boxSize = 24;
    protos[kRope - 1].charges = 0;
    // Of these flags a new rope entry keeps only 0x20000008 | 0x10000, as the NoStack cases
    // expect.
    protos[kRope - 1].flags = 0x20000008 | 0x40000 | 0x10000 | 0x100;
    protos[kKey - 1].keyCode = 11;
    // A new flare keeps every one of these flags but 0x20000. Its light distance 12 is written as
    // 8, and its intensity is written unchanged.
    protos[kFlare - 1].flags = static_cast<std::int32_t>(0x8000 | 0x20000 | 0x80000000 | 0x1000 | 0x10);
    protos[kFlare - 1].lightDistance = 12;
    protos[kFlare - 1].lightIntensity = 0x10000;
    // setProtos must accept all 41 protos, or every later expectation rests on an empty proto
    // table.
    EXPECT_TRUE(catalog.setProtos(protos));
    return catalog;
}

// An entry the game would have written for an item already carried.
Entry carried(ItemCategory category, std::int32_t item, std::int32_t count, std::int32_t id)
{
    // Only these words are set beyond what Entry::of writes. Callers add hand or worn flags at
    // word 40 and type data at 92 or 96.
    return Entry::of(category, item, count).word(4, id).word(8, -1).word(36, 0x100 + item).word(44, 2);
}

// The standard inventory: the knife in the right (active) hand, the leather armor worn, rope, a bag with a stimpak
// and a key in it, ammo with a top box of 10 rounds; the armor's values in the bonus stats.
WholeSaveBuilder base()
{
    WholeSaveBuilder save;
    // The ids 5 to 10 and the key's 12,000 decide new ids: the largest id below 18,000 is 12,000,
    // so each appended entry in the Add cases gets 12001.
    save.add(carried(ItemCategory::WEAPON, kKnife, 1, 5).word(40, kInHandRight).word(96, -1))
        .add(carried(ItemCategory::ARMOR, kLeather, 1, 6).word(40, kWorn))
        .add(carried(ItemCategory::MISC, kRope, 3, 7))
        .add(carried(ItemCategory::CONTAINER, kBag, 1, 8)
                 .holding({carried(ItemCategory::DRUG, kStimpak, 2, 9), carried(ItemCategory::KEY, kKey, 1, 12000)}))
        .add(carried(ItemCategory::AMMO, kAmmo, 3, 10).word(92, 10))
        .playerWord(32, kPlayerFid)
        .playerWord(40, 2) // elevation
        .bonusStat(kAC, 15 + 5)
        .bonusStat(kRadiation, 7);
    // Leather's threshold 3 + t and resistance 15 + t. The AC of 20 is leather's 15 plus 5, and
    // WornArmorTakenOff leaves those 5 behind.
    for (int t = 0; t < 7; ++t)
        save.bonusStat(kDT + t, 3 + t).bonusStat(kDR + t, 15 + t);
    return save;
}

// A new item's record as the game makes one: its count and id, no tile (8: -1), the proto's picture (36), `flags`
// (40), the player's elevation (44: 2), the item number (48), no cid (52: -1), no light (56 and 60: 0; a lit item's
// the caller adds), no script (68 and 72: -1); `data` at 92 for ammo (the box's rounds), misc items (charges) and
// keys (the key's code).
Entry fresh(ItemCategory category, std::int32_t item, std::int32_t count, std::int32_t id, std::int32_t flags,
            std::int32_t data = 0)
{
    Entry e = Entry::of(category, item, count)
                  .word(4, id)
                  .word(8, -1)
                  .word(36, 0x100 + item)
                  .word(40, flags)
                  .word(44, 2)
                  .word(52, -1)
                  .word(56, 0)
                  .word(60, 0)
                  .word(68, -1)
                  .word(72, -1);
    // Weapons and the other categories leave word 92 to the caller, as the pistol cases do with
    // its magazine.
    if (category == ItemCategory::AMMO || category == ItemCategory::MISC || category == ItemCategory::KEY)
        e.word(92, data);
    return e;
}

// Uses ASSERT inside a void function, so a failure only returns from here; callers check
// HasFatalFailure before they edit. The inventory must be found by the structural locate, not by
// the window's search.
void loadInto(SaveBytes& bytes, const std::vector<std::uint8_t>& file, const ItemCatalog& catalog)
{
    bytes.assignFile(file);
    std::vector<std::string> rows;
    const LocateResult located = bytes.LocateInventory(catalog);
    ASSERT_TRUE(located.structural);
    ASSERT_EQ(bytes.ListInventory(located, catalog, rows), Failure{});
}

// One parameterized case. A default-constructed refused means the edit must succeed.
struct EditCase {
    const char* name;
    std::function<void(WholeSaveBuilder&)> input; // changes to base()
    // Runs the edit on the loaded bytes and returns its Failure.
    std::function<Failure(SaveBytes&, const ItemCatalog&)> edit;
    std::function<void(WholeSaveBuilder&)> expected; // changes to the input; none: the bytes stay
    Failure refused;
};
// Lets gtest print a case by its name instead of by its contents.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}
// Gives each instantiated test its suffix, so case names must be unique within a suite and use
// only name characters.
std::string caseName(const testing::TestParamInfo<EditCase>& info)
{
    return info.param.name;
}

// The combat armor worn instead of the leather one, its values in the bonus stats.
void wearCombat(WholeSaveBuilder& s)
{
    // Entry 1 is base()'s worn leather armor. Turning it into kCombat and setting AC 25 (combat's
    // 20 plus the 5), threshold 4 + t, resistance 20 + t and radiation 27 stands for wearing
    // combat armor.
    s.entry(1).word(48, kCombat);
    s.bonusStat(kAC, 25).bonusStat(kRadiation, 27);
    for (int t = 0; t < 7; ++t)
        s.bonusStat(kDT + t, 4 + t).bonusStat(kDR + t, 20 + t);
}

// An expectedRow of -2 leaves the row unchecked. The row is checked only when the edit succeeds.
std::function<Failure(SaveBytes&, const ItemCatalog&)> add(std::int32_t item, std::int32_t count, int expectedRow = -2)
{
    return [=](SaveBytes& bytes, const ItemCatalog& catalog) {
        EditDone done;
        Failure failure = Add(bytes, item, count, catalog, done);
        if (!failure && expectedRow != -2) {
            EXPECT_EQ(done.row, expectedRow);
        }
        return failure;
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

// Failures shared by several cases.
const Failure kInUse = Failure::Kind::InUse;
const Failure kScripted = Failure::Kind::Scripted;
const Failure kTakeOff = Failure::Kind::TakeArmorOff;

class EditBytesTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditBytesTest, BecomesTheBytesTheGameWouldWrite)
{
    const EditCase& c = GetParam();
    const ItemCatalog catalog = editCatalog();
    WholeSaveBuilder input = base();
    if (c.input)
        c.input(input);
    // expected starts as a copy of the input, so each case lists only the words its edit changes.
    WholeSaveBuilder expected = input;
    if (c.expected)
        c.expected(expected);

    SaveBytes bytes;
    loadInto(bytes, input.build(), catalog);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(c.edit(bytes, catalog), c.refused);
    const std::vector<std::uint8_t> want = expected.build();
    // An empty set means the edited file equals the expected build byte for byte.
    EXPECT_EQ(changedOffsets(want, bytes.bytes()), std::set<std::size_t>{});
    // The result walks again, to the same end of the player's record.
    SaveBytes again;
    // Walking the edited bytes again checks the entry and contents lengths the edit wrote. A wrong
    // length would end the walk somewhere other than where the builder put the player's record.
    loadInto(again, bytes.bytes(), catalog);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<int>(kWindowOffset) + again.critterData()),
              expected.critterOffset());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Add, EditBytesTest, testing::Values(
    EditCase{"NewMiscAppendedWithTheProtosFlags", nullptr, add(kFlare, 2, 5),
             [](WholeSaveBuilder& s) {
                 // Light (min(12, 8), intensity); the id is one past the largest below 18,000 (12,000 in the bag).
                 s.add(fresh(ItemCategory::MISC, kFlare, 2, 12001,
                             static_cast<std::int32_t>(0x8000 | 0x80000000 | 0x1000 | 0x10),
                             static_cast<std::int32_t>(0xCCCCCCCC)).word(56, 8).word(60, 0x10000));
             }, {}},
    EditCase{"WeaponGetsItsMagazineAndAmmo", nullptr, add(kPistol, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::WEAPON, kPistol, 1, 12001, 0).word(92, 12).word(96, kAmmo)); }, {}},
    EditCase{"KeyGetsItsCode", nullptr, add(kKey, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::KEY, kKey, 1, 12001, 0, 11)); }, {}},
    EditCase{"ContainerNeverStacks", [](WholeSaveBuilder& s) { s.entry(3).contents.clear(); }, add(kBag, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::CONTAINER, kBag, 1, 11, 0)); }, {}},
    EditCase{"FirstIdWhenNoneBelowThePlayers",
             [](WholeSaveBuilder& s) {
                 // Every top-level id becomes 18,000 or more and the cleared bag drops the key's
                 // 12,000. No id lies below 18,000 then, so the new stimpak gets id 1.
                 for (std::size_t i = 0; i < 5; ++i) s.entry(i).word(4, 18000 + static_cast<int>(i));
                 s.entry(3).contents.clear();
             }, add(kStimpak, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::DRUG, kStimpak, 1, 1, 0)); }, {}},
    EditCase{"CapacityNineOfTenStays", [](WholeSaveBuilder& s) { for (int i = 0; i < 4; ++i) s.add(carried(ItemCategory::DRUG, kStimpak, 1, 20 + i)); },
             add(kKey, 1, 9), [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::KEY, kKey, 1, 12001, 0, 11)); }, {}},
    EditCase{"CapacityTenOfTenGrowsByTen", [](WholeSaveBuilder& s) { for (int i = 0; i < 5; ++i) s.add(carried(ItemCategory::DRUG, kStimpak, 1, 20 + i)); },
             add(kKey, 1, 10), [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::KEY, kKey, 1, 12001, 0, 11)).capacity(20); }, {}},
    EditCase{"CapacityElevenOfTwentyStays", [](WholeSaveBuilder& s) { for (int i = 0; i < 6; ++i) s.add(carried(ItemCategory::DRUG, kStimpak, 1, 20 + i)); },
             add(kKey, 1, 11), [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::KEY, kKey, 1, 12001, 0, 11)); }, {}},
    EditCase{"StacksOntoTheSameItem", nullptr, add(kRope, 4, 2), [](WholeSaveBuilder& s) { s.entry(2).word(0, 7); }, {}},
    EditCase{"NoStackWithOtherItemFlags", [](WholeSaveBuilder& s) { s.entry(2).word(88, 1); }, add(kRope, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::MISC, kRope, 1, 12001, 0x20000008 | 0x10000)); }, {}},
    EditCase{"NoStackWithOtherTypeData", [](WholeSaveBuilder& s) { s.entry(2).word(92, 3); }, add(kRope, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::MISC, kRope, 1, 12001, 0x20000008 | 0x10000)); }, {}},
    EditCase{"NoStackWithAScript", [](WholeSaveBuilder& s) { s.entry(2).word(68, 20001); }, add(kRope, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::MISC, kRope, 1, 12001, 0x20000008 | 0x10000)); }, {}},
    EditCase{"NoStackOntoAQueuedOne", [](WholeSaveBuilder& s) { s.entry(2).word(40, kQueued); }, add(kRope, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::MISC, kRope, 1, 12001, 0x20000008 | 0x10000)); }, {}},
    EditCase{"NoStackOntoTheOneInHand", nullptr, add(kKnife, 1, 5),
             [](WholeSaveBuilder& s) { s.add(fresh(ItemCategory::WEAPON, kKnife, 1, 12001, 0).word(92, 0).word(96, -1)); }, {}},
    EditCase{"MoneyStacksWhateverItsData", [](WholeSaveBuilder& s) { s.add(carried(ItemCategory::MISC, kMoney, 100, 30).word(92, 77)); },
             add(kMoney, 50, 5), [](WholeSaveBuilder& s) { s.entry(5).word(0, 150); }, {}},
    EditCase{"AmmoTopBoxOverflowsIntoANewBox", nullptr, add(kAmmo, 2, 4),
             [](WholeSaveBuilder& s) { s.entry(4).word(0, 5).word(92, 10); }, {}},
    EditCase{"AmmoTopBoxFillsUp", [](WholeSaveBuilder& s) { s.entry(4).word(92, 0); }, add(kAmmo, 2, 4),
             [](WholeSaveBuilder& s) { s.entry(4).word(0, 4).word(92, 24); }, {}},
    EditCase{"CountPastTheLargestRefused", [](WholeSaveBuilder& s) { s.entry(2).word(0, 2147483640); }, add(kRope, 8), nullptr,
             Failure::Kind::CountTooLarge}
), caseName);

// Each successful removal expects capacity 10 along with the shorter inventory. Refused removals
// expect no byte changed.
INSTANTIATE_TEST_SUITE_P(Remove, EditBytesTest, testing::Values(
    EditCase{"TakesTheEntryAndItsContentsOut", nullptr, removeRow(3), [](WholeSaveBuilder& s) { s.remove(3).capacity(10); }, {}},
    EditCase{"LastEntry", nullptr, removeRow(4), [](WholeSaveBuilder& s) { s.remove(4).capacity(10); }, {}},
    EditCase{"ActiveHandClearsTheAnimation", nullptr, removeRow(0),
             [](WholeSaveBuilder& s) { s.remove(0).capacity(10).playerWord(32, kPlayerFid & ~0xF000); }, {}},
    EditCase{"OtherHandKeepsIt", [](WholeSaveBuilder& s) { s.entry(0).word(40, kInHandLeft); }, removeRow(0),
             [](WholeSaveBuilder& s) { s.remove(0).capacity(10); }, {}},
    EditCase{"WornArmorTakenOff", nullptr, removeRow(1),
             [](WholeSaveBuilder& s) {
                 // Taking leather off subtracts its AC 15 from 20 and its threshold 3 + t and
                 // resistance 15 + t, leaving 5 and zeros. Radiation 7 stays because leather has
                 // no perk.
                 s.remove(1).capacity(10).bonusStat(kAC, 5);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 0).bonusStat(kDR + t, 0);
             }, {}},
    // The game's stats are 32-bit and wrap; a bonus at the edge of the range is no reason for undefined arithmetic.
    EditCase{"WornArmorTakenOffWrapsAsThirtyTwoBits", [](WholeSaveBuilder& s) { s.bonusStat(kAC, INT32_MIN + 3); },
             removeRow(1),
             [](WholeSaveBuilder& s) {
                 // INT32_MIN + 3 minus leather's 15 wraps to INT32_MAX - 11.
                 s.remove(1).capacity(10).bonusStat(kAC, INT32_MAX - 11);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 0).bonusStat(kDR + t, 0);
             }, {}},
    EditCase{"WornArmorsPerkTakenAway",
             [](WholeSaveBuilder& s) { wearCombat(s); },
             removeRow(1),
             [](WholeSaveBuilder& s) {
                 // Combat armor's AC 20 and the 20 radiation that comes with it are taken away: 25
                 // becomes 5 and 27 becomes 7.
                 s.remove(1).capacity(10).bonusStat(kAC, 5).bonusStat(kRadiation, 7);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 0).bonusStat(kDR + t, 0);
             }, {}},
    EditCase{"PowerArmorRefused", [](WholeSaveBuilder& s) { s.entry(1).word(48, kPower); }, removeRow(1), nullptr, kTakeOff},
    EditCase{"QueuedRefused", [](WholeSaveBuilder& s) { s.entry(2).word(40, kQueued); }, removeRow(2), nullptr, kInUse},
    EditCase{"ScriptedRefused", [](WholeSaveBuilder& s) { s.entry(2).word(68, 20001); }, removeRow(2), nullptr, kScripted},
    EditCase{"QueuedInsideRefused", [](WholeSaveBuilder& s) { s.entry(3).contents[0].word(40, kQueued); }, removeRow(3), nullptr, kInUse}
), caseName);

// An exchange rewrites the whole record as fresh() would. Refusals come before any write: a
// different category, a container even for the same item, a queued or scripted entry, and a perk
// armor that is worn.
INSTANTIATE_TEST_SUITE_P(Exchange, EditBytesTest, testing::Values(
    EditCase{"WholeRecordButCountIdElevationAndHand",
             [](WholeSaveBuilder& s) { s.entry(0).word(8, 1234).word(88, 3).word(84, 99).word(44, 1).word(40, kInHandRight | 0x60); },
             exchange(0, kPistol),
             [](WholeSaveBuilder& s) {
                 // The id 5 and elevation 1 are kept, and the hand flag is kept without the 0x60
                 // beside it. Words 8, 84 and 88 lose the input's values, and the pistol's
                 // magazine and ammo item are filled in.
                 s.entry(0) = fresh(ItemCategory::WEAPON, kPistol, 1, 5, kInHandRight).word(44, 1).word(92, 12).word(96, kAmmo);
                 // The pistol stays in the active hand, so its animation code 5 replaces the
                 // knife's 1 in bits 12..15.
                 s.playerWord(32, (kPlayerFid & ~0xF000) | 0x5000);
             }, {}},
    // Its record holds its contents' length and capacity: a container is never made another.
    EditCase{"ContainerRefused", [](WholeSaveBuilder& s) { s.entry(3).word(80, 10); }, exchange(3, kBag), nullptr,
             Failure::Kind::SameCategory},
    EditCase{"OtherCategoryRefused", nullptr, exchange(2, kKey), nullptr, Failure::Kind::SameCategory},
    EditCase{"QueuedRefused", [](WholeSaveBuilder& s) { s.entry(2).word(40, kQueued); }, exchange(2, kFlare), nullptr, kInUse},
    EditCase{"ScriptedRefused", [](WholeSaveBuilder& s) { s.entry(2).word(68, 20001); }, exchange(2, kFlare), nullptr, kScripted},
    EditCase{"WornArmorChangedWithItsLook", nullptr, exchange(1, kCombat),
             [](WholeSaveBuilder& s) {
                 // The armor stays worn, the stats move to combat armor's values, and the player's
                 // look takes the low 12 bits of its male fid, 0x02C.
                 s.entry(1) = fresh(ItemCategory::ARMOR, kCombat, 1, 6, kWorn);
                 s.bonusStat(kAC, 25).bonusStat(kRadiation, 27).playerWord(32, (kPlayerFid & ~0xFFF) | 0x02C);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 4 + t).bonusStat(kDR + t, 20 + t);
             }, {}},
    EditCase{"FemaleLook", [](WholeSaveBuilder& s) { s.baseStat(kGender, 1); wearCombat(s); },
             exchange(1, kLeather),
             [](WholeSaveBuilder& s) {
                 // Gender 1 picks the female fid: leather's 0x01000012 gives 0x012, and the stats
                 // go back to leather's.
                 s.entry(1) = fresh(ItemCategory::ARMOR, kLeather, 1, 6, kWorn);
                 s.bonusStat(kAC, 20).bonusStat(kRadiation, 7).playerWord(32, (kPlayerFid & ~0xFFF) | 0x012);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 3 + t).bonusStat(kDR + t, 15 + t);
             }, {}},
    EditCase{"NoFemaleLookLeavesTheFid", [](WholeSaveBuilder& s) { s.baseStat(kGender, 1); }, exchange(1, kCombat),
             [](WholeSaveBuilder& s) {
                 // Combat armor's female fid is -1, so word 32 keeps its value while the stats
                 // still change.
                 s.entry(1) = fresh(ItemCategory::ARMOR, kCombat, 1, 6, kWorn);
                 s.bonusStat(kAC, 25).bonusStat(kRadiation, 27);
                 for (int t = 0; t < 7; ++t) s.bonusStat(kDT + t, 4 + t).bonusStat(kDR + t, 20 + t);
             }, {}},
    EditCase{"ToPowerArmorRefused", nullptr, exchange(1, kPower), nullptr, kTakeOff},
    EditCase{"ToCharismaArmorRefused", nullptr, exchange(1, kCharisma), nullptr, kTakeOff},
    EditCase{"UnwornPowerArmorIsFine", [](WholeSaveBuilder& s) { s.entry(1).word(40, 0); }, exchange(1, kPower),
             [](WholeSaveBuilder& s) { s.entry(1) = fresh(ItemCategory::ARMOR, kPower, 1, 6, 0); }, {}}
), caseName);
// clang-format on

// A capacity the game would overrun on load (below the length, negative, past 10,000) still lists, but no edit
// writes to it.
TEST(EditBadCapacity, ListsButEveryEditIsRefused)
{
    // Each edit below, including ChangeCount to 9 on the rope, must be refused on every bad
    // capacity.
    const ItemCatalog catalog = editCatalog();
    const std::pair<const char*, std::function<Failure(SaveBytes&, const ItemCatalog&)>> edits[] = {
        {"add new", add(kFlare, 1)},
        {"add stacked", add(kRope, 1)},
        {"remove", removeRow(2)},
        {"exchange", exchange(2, kFlare)},
        {"count",
         [](SaveBytes& bytes, const ItemCatalog&) {
             EditDone done;
             return ChangeCount(bytes, 2, 9, done);
         }},
    };
    // Capacity 4 lies below the five entries, -1 is negative, and 10001 is past 10,000.
    for (const std::int32_t capacity : {4, -1, 10001}) {
        WholeSaveBuilder input = base();
        input.capacity(capacity);
        const std::vector<std::uint8_t> file = input.build();
        // Each edit gets a freshly loaded copy of the same file, so a write by one edit cannot
        // carry over into the next.
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(name) + " at capacity " + std::to_string(capacity));
            SaveBytes bytes;
            loadInto(bytes, file, catalog);
            // Listing still gives all five rows even though editing is refused.
            EXPECT_EQ(bytes.listedCount(), 5);
            EXPECT_EQ(edit(bytes, catalog), Failure::Kind::InventoryCorrupted);
            EXPECT_EQ(bytes.bytes(), file);
        }
    }
    // The largest the game makes is still an inventory.
    WholeSaveBuilder input = base();
    // A capacity of exactly 10,000 still lets a new flare be added.
    input.capacity(10000);
    SaveBytes bytes;
    loadInto(bytes, input.build(), catalog);
    EXPECT_EQ(add(kFlare, 1)(bytes, catalog), Failure{});
}

// Found by the window's search the walk stays inside the window: a new entry that would end past it is taken back.
TEST(EditInTheWindow, AnEntryPastTheWindowIsTakenBack)
{
    const ItemCatalog catalog = editCatalog();
    // The marker at 9700 puts the single rope entry near the end of the window.
    const std::vector<std::uint8_t> file =
        SaveBuilder().marker(9700).add(Entry::of(ItemCategory::MISC, kRope, 2)).build();
    SaveBytes bytes;
    bytes.assignFile(file);
    std::vector<std::string> rows;
    const LocateResult located = bytes.LocateInventory(catalog);
    // The inventory was found only by the window's search, not structurally.
    ASSERT_FALSE(located.structural);
    ASSERT_EQ(bytes.ListInventory(located, catalog, rows), Failure{});
    EditDone done;
    // A new stimpak entry would end past the window, so Add returns CannotWalk and the file and
    // the listing stay as they were.
    EXPECT_EQ(Add(bytes, kStimpak, 1, catalog, done), Failure::Kind::CannotWalk);
    EXPECT_EQ(bytes.bytes(), file);
    ASSERT_EQ(bytes.listedCount(), 1);
    EXPECT_EQ(bytes.EntryTable(0), 9700 + kGameEntryGap);
    // What stays inside the window is made as anywhere else.
    EXPECT_EQ(Add(bytes, kRope, 1, catalog, done), Failure{});
    EXPECT_EQ(bytes.read32(bytes.EntryTable(0)), 3);
    EXPECT_EQ(Remove(bytes, 0, catalog, done), Failure{});
    EXPECT_EQ(bytes.listedCount(), 0);
}

TEST(EditWithoutProtos, AddRefusedExchangeAsBefore)
{
    // The catalog has text but no protos.
    const ItemCatalog catalog = editCatalog(false);
    const WholeSaveBuilder input = base();
    SaveBytes bytes;
    loadInto(bytes, input.build(), catalog);
    EditDone done;
    // Add is refused with NeedsItemData and writes nothing.
    EXPECT_EQ(Add(bytes, kRope, 1, catalog, done), Failure::Kind::NeedsItemData);
    EXPECT_EQ(bytes.bytes(), input.build());
    // Changing or removing the worn leather armor is refused with TakeArmorOff, and no bytes
    // change.
    EXPECT_EQ(Exchange(bytes, 1, kCombat, catalog, done), kTakeOff);
    EXPECT_EQ(Remove(bytes, 1, catalog, done), kTakeOff);
    EXPECT_EQ(bytes.bytes(), input.build());

    // The item number and the catalog's weapon numbers, nothing else.
    EXPECT_EQ(Exchange(bytes, 0, kPistol, catalog, done), Failure{});
    WholeSaveBuilder expected = base();
    expected.entry(0).word(48, kPistol).word(92, 12).word(96, 5);
    EXPECT_EQ(changedOffsets(expected.build(), bytes.bytes()), std::set<std::size_t>{});
    // Remove needs no proto.
    EXPECT_EQ(Remove(bytes, 2, catalog, done), Failure{});
    // The capacity is written as 10, the same as in the Remove cases that have protos.
    expected.remove(2).capacity(10);
    EXPECT_EQ(changedOffsets(expected.build(), bytes.bytes()), std::set<std::size_t>{});
}

} // namespace
} // namespace vrok::test
