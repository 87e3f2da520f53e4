/*
 * Tests of LoadGameCatalog: each test builds a game folder, loads it into an ItemCatalog and
 * checks the items and protos against bytes read straight from the proto files, or checks the
 * failure's kind and message text. The fixture gives each test its own temporary folder and
 * removes it afterwards. Tests that need the shared game data skip when it is absent. A test
 * calling layPatchOverUnmoddedGame must check IsSkipped afterwards, because a skip inside the
 * helper only returns from the helper.
 */
#include "gamedata/GameItems.h"
#include "editing/Messages.h"

#include "gamedata/GameData.h"

#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrok {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using namespace test;

// Tests that need the shared game data check for these paths and skip when they are missing, so
// the suite still runs without them.
const fs::path kShared = VROK_SHARED_DIR;
const fs::path kOlympus = kShared / "gamedata/olympus-2207";
const fs::path kPatch = kShared / "gamedata/unofficial-patch";
const fs::path kItemFacts = kShared / "items/fallout2-items.tsv";

// Reads four bytes starting at `at` as a big-endian signed 32-bit value: 00 00 00 03 gives 3, and
// FF FF FF FF gives -1 through the unsigned-to-signed cast. Each char goes through unsigned char
// first, so a byte above 0x7F is not sign-extended into the upper bits. Nothing is bounds-checked,
// so the caller must make sure at + 4 is no more than bytes.size().
std::int32_t big32(const std::string& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])));
}

class GameItems : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name goes into the folder name, so tests never share a folder; remove_all
        // first clears whatever an earlier, interrupted run left behind.
        m_game = fs::temp_directory_path() /
                 ("vrok-items-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_game);
        fs::create_directories(m_game);
    }
    void TearDown() override { fs::remove_all(m_game); }

    // The unofficial patch folder as `data` over a master.dat of the unmodded game's items.
    void layPatchOverUnmoddedGame(const std::string& config = {})
    {
        // GTEST_SKIP here leaves only this helper, so every caller checks IsSkipped() before using
        // m_game or m_unmodded.
        if (!fs::exists(kPatch) || !fs::exists(kItemFacts)) {
            GTEST_SKIP() << "no unofficial patch data or item facts in " << kShared;
        }
        m_unmodded = ReadUnmoddedItems(kItemFacts);
        // Later tests index m_unmodded by item number minus one for items 1 to 531, so the facts
        // file must hold exactly 531 rows.
        ASSERT_EQ(m_unmodded.size(), 531u);
        WriteModOverUnmoddedGame(m_game, kPatch, m_unmodded);
        // With no config given, no fallout2.cfg is written, and the game is read with its default
        // settings.
        if (!config.empty()) {
            WriteFileBytes(m_game / "fallout2.cfg", config);
        }
    }

    fs::path m_game;
    // One entry per unmodded item in item order; it is filled only by layPatchOverUnmoddedGame.
    std::vector<UnmoddedItem> m_unmodded;
};

TEST_F(GameItems, OlympusIsReadAsACompleteLooseGame)
{
    if (!fs::exists(kOlympus)) {
        GTEST_SKIP() << "no Olympus 2207 data in " << kOlympus;
    }
    ItemCatalog catalog;
    const GameCatalogResult result = LoadGameCatalog(kOlympus.string(), catalog);
    ASSERT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
    // The item count must equal the number of lines in Olympus's items.lst, which is checked again
    // below.
    ASSERT_EQ(catalog.ItemCount(), 603);
    EXPECT_NE(result.source.find("items.lst"), std::string::npos) << result.source;

    // Every item against its own proto file, read here byte by byte.
    const std::vector<std::string> protoNames = ListLines(kOlympus / "data/proto/items/items.lst");
    ASSERT_EQ(protoNames.size(), 603u);
    // The facts file is optional here; an empty vector turns off the category comparison in the
    // loop and the count check after it.
    const std::vector<UnmoddedItem> unmodded =
        fs::exists(kItemFacts) ? ReadUnmoddedItems(kItemFacts) : std::vector<UnmoddedItem>{};
    int otherCategory = 0;
    int weapons = 0;
    for (int k = 1; k <= 603; ++k) {
        SCOPED_TRACE(k);
        const std::string proto = ReadFileBytes(kOlympus / "data/proto/items" / protoNames[k - 1]);
        // 0x24 is the least size that lets big32 read the type at 0x20 (0x20 + 4) without going
        // past the end.
        ASSERT_GE(proto.size(), 0x24u);
        const ItemInfo& item = catalog.item(k);
        EXPECT_EQ(static_cast<int>(item.Category), big32(proto, 0x20));
        // Only weapons carry numbers: Number1 is the value at 0x75 and Number2 the value at 0x71.
        // Every other category must leave both at zero.
        if (item.Category == ItemCategory::WEAPON) {
            ++weapons;
            EXPECT_EQ(item.Number1, big32(proto, 0x75));
            EXPECT_EQ(item.Number2, big32(proto, 0x71));
        } else {
            EXPECT_EQ(item.Number1, 0);
            EXPECT_EQ(item.Number2, 0);
        }
        // The display text always ends with the item's number in parentheses, whatever name the
        // messages give it.
        EXPECT_TRUE(item.DisplayText.ends_with(" (" + std::to_string(k) + ")")) << item.DisplayText;
        // This counts items whose category differs from the unmodded game's row at the same index;
        // items beyond the facts file are not counted.
        if (k <= static_cast<int>(unmodded.size()) && static_cast<int>(item.Category) != unmodded[k - 1].type) {
            ++otherCategory;
        }
    }
    EXPECT_GT(weapons, 0);
    if (!unmodded.empty()) {
        EXPECT_EQ(otherCategory, 359);
    }
    // Its names are 8-bit text; the game's English code page reads them.
    EXPECT_EQ(catalog.item(1).DisplayText, ".223 \u00AD\u00AE\u00E0\u00AC (1)");
    EXPECT_EQ(catalog.item(602).DisplayText, "Error (602)");
    EXPECT_EQ(catalog.item(603).DisplayText, "Error (603)");
}

TEST_F(GameItems, UnofficialPatchFolderWinsOverTheMasterArchive)
{
    layPatchOverUnmoddedGame();
    // The helper's GTEST_SKIP does not end this test, so the test returns here by itself.
    if (IsSkipped()) {
        return;
    }
    ItemCatalog catalog;
    const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
    ASSERT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
    // The catalog has 533 items, two more than the 531 unmodded ones, so items 532 and 533 can
    // only come from the patch.
    ASSERT_EQ(catalog.ItemCount(), 533);

    // An item whose proto the patch changes comes from the patch's proto; any other from the archive's.
    const std::vector<std::string> protoNames = ListLines(kPatch / "data/proto/items/items.lst");
    int fromPatch = 0;
    for (int k = 1; k <= 533; ++k) {
        SCOPED_TRACE(k);
        // A proto exists under the patch only when the patch changes or adds that item; otherwise
        // the expected values come from the unmodded facts written into master.dat.
        const fs::path patched = kPatch / "data/proto/items" / protoNames[k - 1];
        const ItemInfo& item = catalog.item(k);
        int type = 0;
        int number1 = 0;
        int number2 = 0;
        int fid = 0;
        int flags = 0;
        // Expected values are read from the patch's proto bytes: fid at 0x08, flags at 0x14, type
        // at 0x20, and the two numbers only for type 3.
        if (fs::exists(patched)) {
            ++fromPatch;
            const std::string proto = ReadFileBytes(patched);
            type = big32(proto, 0x20);
            fid = big32(proto, 0x08);
            flags = big32(proto, 0x14);
            if (type == 3) {
                number1 = big32(proto, 0x75);
                number2 = big32(proto, 0x71);
            }
        } else {
            // Items past 531 have no unmodded row, so each of them needs its own proto in the
            // patch.
            ASSERT_LE(k, 531) << "a new item without a proto in the patch";
            type = m_unmodded[k - 1].type;
            number1 = m_unmodded[k - 1].number1;
            number2 = m_unmodded[k - 1].number2;
            // UnmoddedProto rebuilds the proto that master.dat holds for item k, so its fid,
            // flags, charges and perk are what the catalog must report.
            const ItemProto written = UnmoddedProto(k, m_unmodded[k - 1]);
            fid = written.fid;
            flags = written.flags;
            EXPECT_EQ(catalog.proto(k)->charges, written.charges);
            EXPECT_EQ(catalog.proto(k)->perk, written.perk);
        }
        ASSERT_NE(catalog.proto(k), nullptr);
        EXPECT_EQ(catalog.proto(k)->fid, fid);
        EXPECT_EQ(catalog.proto(k)->flags, flags);
        EXPECT_EQ(static_cast<int>(item.Category), type);
        EXPECT_EQ(item.Number1, number1);
        EXPECT_EQ(item.Number2, number2);
    }
    // Of the 533 items, exactly 41 take their proto from the patch folder.
    EXPECT_EQ(fromPatch, 41);
    // The names are the patch's English ones, not the archive's.
    EXPECT_EQ(catalog.item(532).DisplayText, "Sam Pritchard's Map (532)");
    EXPECT_EQ(catalog.item(533).DisplayText, "Fire Gecko Pelt (533)");
    EXPECT_EQ(catalog.item(4).DisplayText, "Knife (4)");
}

TEST_F(GameItems, NamesComeInTheConfiguredLanguage)
{
    // The names are expected in Czech once fallout2.cfg sets the language, including for item 533,
    // which only the patch adds.
    layPatchOverUnmoddedGame("[system]\r\nlanguage=czech\r\n");
    if (IsSkipped()) {
        return;
    }
    ItemCatalog catalog;
    ASSERT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::Read);
    EXPECT_EQ(catalog.item(1).DisplayText, "Ko\u017Een\u00E1 zbroj (1)");
    EXPECT_EQ(catalog.item(533).DisplayText, "K\u016F\u017Ee ohniv\u00E9ho geckona (533)");

    // The same catalog is loaded again after the config changes, and the names must follow the new
    // language.
    WriteFileBytes(m_game / "fallout2.cfg", "[system]\nlanguage=russian\n");
    ASSERT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::Read);
    EXPECT_EQ(catalog.item(532).DisplayText, "\u041A\u0430\u0440\u0442\u0430 \u0421\u044D\u043C\u0430 "
                                             "\u041F\u0440\u0438\u0442\u0447\u0430\u0440\u0434\u0430 (532)");

    // A language without item texts falls back to English.
    WriteFileBytes(m_game / "fallout2.cfg", "[system]\nlanguage=german\n");
    ASSERT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::Read);
    EXPECT_EQ(catalog.item(533).DisplayText, "Fire Gecko Pelt (533)");
}

TEST_F(GameItems, EightBitNamesDecodeInTheLanguagesCodePage)
{
    WriteFileBytes(m_game / "data/proto/items/items.lst", "a.pro\nb.pro\n");
    // ProtoBytes(pid, type, number1, number2): a type-3 weapon whose numbers 8 and 2 appear as
    // Number1 and Number2 below.
    WriteFileBytes(m_game / "data/proto/items/a.pro", ProtoBytes(1, 3, 8, 2));
    WriteFileBytes(m_game / "data/proto/items/b.pro", ProtoBytes(2, 4));
    // Single-byte names in the Russian messages; the checks below expect them decoded into the
    // Unicode text shown there, not passed through as raw bytes.
    WriteFileBytes(m_game / "data/text/russian/game/pro_item.msg", "{100}{}{\xCD\xEE\xE6}\n{200}{}{\xCF\xE0\xF2}\n");
    WriteFileBytes(m_game / "fallout2.cfg", "[system]\nlanguage=russian\n");
    ItemCatalog catalog;
    ASSERT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::Read);
    EXPECT_EQ(catalog.item(1).DisplayText, "\u041D\u043E\u0436 (1)");
    EXPECT_EQ(catalog.item(1).Number1, 8);
    EXPECT_EQ(catalog.item(1).Number2, 2);
    // Type 4 from b.pro's proto comes out as the AMMO category.
    EXPECT_EQ(catalog.item(2).Category, ItemCategory::AMMO);
    EXPECT_EQ(catalog.item(2).DisplayText, "\u041F\u0430\u0442 (2)");
}

// Real protos, each field as the file holds it (the values read off the files with a hex viewer).
TEST_F(GameItems, EveryProtoFieldIsReadAsTheFileHoldsIt)
{
    const fs::path olympus = kOlympus / "data/proto/items";
    const fs::path patch = kPatch / "data/proto/items";
    const fs::path files[] = {
        olympus / "00000127.pro", // armor with a perk
        patch / "00000387.pro",   // a gun
        patch / "00000031.pro",   // ammo, odd flags
        patch / "00000276.pro",   // misc whose charges are 0xCCCCCCCC
        patch / "00000310.pro",   // a drug that gives light
        olympus / "00000250.pro", // a container with a script
    };
    std::string list;
    for (const fs::path& file : files) {
        if (!fs::exists(file)) {
            GTEST_SKIP() << "no " << file;
        }
        // The copies land in the game folder first; the renames below move them into
        // data/proto/items only after items.lst has been written there.
        fs::copy_file(file, m_game / file.filename());
        // The shared data may be read-only; Windows then refuses to remove the copies.
        fs::permissions(m_game / file.filename(), fs::perms::owner_write, fs::perm_options::add);
        // items.lst lists the files in the order of `files`, so proto(1) to proto(6) follow that
        // array.
        list += file.filename().string() + "\r\n";
    }
    WriteFileBytes(m_game / "data/proto/items/items.lst", list);
    for (const fs::path& file : files) {
        fs::rename(m_game / file.filename(), m_game / "data/proto/items" / file.filename());
    }
    ItemCatalog catalog;
    ASSERT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::Read);
    ASSERT_EQ(catalog.ItemCount(), 6);
    ASSERT_TRUE(catalog.hasProtos());

    const ItemProto& armor = *catalog.proto(1);
    EXPECT_EQ(armor.type, 0);
    EXPECT_EQ(armor.fid, 0xC2);
    // The flag value is above INT32_MAX, so the expected value is written as unsigned and cast to
    // match the signed field.
    EXPECT_EQ(armor.flags, static_cast<std::int32_t>(0xA0000008u));
    EXPECT_EQ(armor.script, -1);
    EXPECT_EQ(armor.lightDistance, 0);
    EXPECT_EQ(armor.lightIntensity, 0);
    EXPECT_EQ(armor.armorClass, 32);
    // Armor holds seven resistance values and seven threshold values, each read in file order.
    EXPECT_EQ(armor.damageResistance, (std::array<std::int32_t, 7>{40, 75, 70, 40, 45, 500, 25}));
    EXPECT_EQ(armor.damageThreshold, (std::array<std::int32_t, 7>{10, 14, 12, 9, 7, 0, 1}));
    EXPECT_EQ(armor.perk, 68);
    EXPECT_EQ(armor.maleFid, 0x01000026);
    EXPECT_EQ(armor.femaleFid, 0x01000026);

    const ItemProto& gun = *catalog.proto(2);
    EXPECT_EQ(gun.type, 3);
    EXPECT_EQ(gun.fid, 0x18);
    EXPECT_EQ(gun.animationCode, 8);
    EXPECT_EQ(gun.ammoPid, 363);
    EXPECT_EQ(gun.magazine, 50);
    // For a weapon, Number1 is the magazine size and Number2 the ammo pid, the same fields the
    // Olympus test reads at 0x75 and 0x71.
    EXPECT_EQ(catalog.item(2).Number1, 50);
    EXPECT_EQ(catalog.item(2).Number2, 363);

    const ItemProto& ammo = *catalog.proto(3);
    EXPECT_EQ(ammo.type, 4);
    EXPECT_EQ(ammo.fid, 1);
    EXPECT_EQ(ammo.flags, static_cast<std::int32_t>(0xFFFFEFFFu));
    EXPECT_EQ(ammo.boxSize, 20);

    const ItemProto& misc = *catalog.proto(4);
    EXPECT_EQ(misc.type, 5);
    EXPECT_EQ(misc.fid, 0xC0);
    // Charges are kept exactly as stored, even this fill-like pattern, with no sanity check.
    EXPECT_EQ(misc.charges, static_cast<std::int32_t>(0xCCCCCCCCu));

    const ItemProto& drug = *catalog.proto(5);
    EXPECT_EQ(drug.type, 2);
    EXPECT_EQ(drug.fid, 0x74);
    EXPECT_EQ(drug.lightDistance, 1);
    EXPECT_EQ(drug.lightIntensity, 0x10000);

    const ItemProto& container = *catalog.proto(6);
    EXPECT_EQ(container.type, 1);
    EXPECT_EQ(container.fid, 0x32);
    EXPECT_EQ(container.flags, 0x1000);
    EXPECT_EQ(container.script, 0x030001D0);

    // Only what a type has is read: the armor's bytes at 0x3D are no box size, the gun's at 0x39 no AC.
    EXPECT_EQ(armor.boxSize, 0);
    EXPECT_EQ(armor.animationCode, 0);
    EXPECT_EQ(gun.armorClass, 0);
    EXPECT_EQ(gun.perk, -1);
    EXPECT_EQ(misc.ammoPid, -1);
}

// Every field of each type as the proto writer puts it, a key among them (no real key proto is at hand); a proto
// one byte short of its type's last field is too short, one that just holds it is read.
TEST_F(GameItems, ProtosHoldTheirTypesFieldsOrAreTooShort)
{
    // Each proto below sets only its own type's fields; the others keep ItemProto's defaults, so
    // the equality checks also prove that nothing extra is read.
    ItemProto armor;
    armor.type = 0;
    armor.fid = 0x0000004A;
    armor.flags = 0x10;
    armor.armorClass = 20;
    armor.damageResistance = {1, 2, 3, 4, 5, 6, 7};
    armor.damageThreshold = {8, 9, 10, 11, 12, 13, 14};
    armor.perk = 62;
    armor.maleFid = 0x01000010;
    armor.femaleFid = 0x01000011;
    ItemProto key;
    key.type = 6;
    key.fid = 0x55;
    key.keyCode = -7;
    key.script = 0x03000042;
    ItemProto ammo;
    ammo.type = 4;
    ammo.boxSize = 50;
    ItemProto misc;
    misc.type = 5;
    misc.charges = 100;
    misc.lightDistance = 8;
    misc.lightIntensity = 0x8000;
    const struct {
        ItemProto fields;
        std::size_t fieldsEnd;
    } cases[] = {{armor, 0x81}, {key, 0x3D}, {ammo, 0x41}, {misc, 0x45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.type);
        const std::string bytes = ProtoBytes(1, c.fields);
        // Three sizes are tried: one byte short, exactly enough, and the whole proto as ProtoBytes
        // writes it.
        for (const std::size_t size : {c.fieldsEnd - 1, c.fieldsEnd, bytes.size()}) {
            SCOPED_TRACE(size);
            // Each size starts from an empty folder, so no file from an earlier size stays behind.
            fs::remove_all(m_game);
            WriteFileBytes(m_game / "data/proto/items/items.lst", "a.pro\n");
            WriteFileBytes(m_game / "data/proto/items/a.pro", bytes.substr(0, size));
            ItemCatalog catalog;
            const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
            // A short proto fails with ProtoTooShort, naming item 1 in the facts and a.pro as the
            // subject, and the catalog keeps no protos.
            if (size < c.fieldsEnd) {
                EXPECT_EQ(result.failure.kind, Failure::Kind::ProtoTooShort);
                EXPECT_EQ(result.failure.facts, std::vector<std::string>{"1"}) << "item 1";
                EXPECT_TRUE(result.failure.subject.ends_with("a.pro")) << result.failure.subject;
                EXPECT_FALSE(catalog.hasProtos());
                continue;
            }
            ASSERT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
            const ItemProto& read = *catalog.proto(1);
            EXPECT_EQ(read.type, c.fields.type);
            EXPECT_EQ(read.fid, c.fields.fid);
            EXPECT_EQ(read.lightDistance, c.fields.lightDistance);
            EXPECT_EQ(read.lightIntensity, c.fields.lightIntensity);
            EXPECT_EQ(read.flags, c.fields.flags);
            EXPECT_EQ(read.script, c.fields.script);
            EXPECT_EQ(read.keyCode, c.fields.keyCode);
            EXPECT_EQ(read.boxSize, c.fields.boxSize);
            EXPECT_EQ(read.charges, c.fields.charges);
            EXPECT_EQ(read.armorClass, c.fields.armorClass);
            EXPECT_EQ(read.damageResistance, c.fields.damageResistance);
            EXPECT_EQ(read.damageThreshold, c.fields.damageThreshold);
            EXPECT_EQ(read.perk, c.fields.perk);
            EXPECT_EQ(read.maleFid, c.fields.maleFid);
            EXPECT_EQ(read.femaleFid, c.fields.femaleFid);
        }
    }
}

// Trailing empty lines end the list, as the game reads it; an empty line before a name is an item without a proto.
TEST_F(GameItems, TrailingEmptyLinesEndTheItemList)
{
    // Lines holding only spaces or tabs, like the last variant's, count as empty; in every variant
    // the trailing lines add no item.
    for (const char* list : {"a.pro", "a.pro\n", "a.pro\r\n\r\n", "a.pro\n\n\n", "a.pro\r\n \t\r\n\r\n"}) {
        SCOPED_TRACE(list);
        fs::remove_all(m_game);
        WriteFileBytes(m_game / "data/proto/items/items.lst", list);
        WriteFileBytes(m_game / "data/proto/items/a.pro", ProtoBytes(1, 5));
        ItemCatalog catalog;
        const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
        ASSERT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
        EXPECT_EQ(catalog.ItemCount(), 1);
    }

    // The Unofficial Patch's items.lst with one more line end.
    fs::remove_all(m_game);
    layPatchOverUnmoddedGame();
    if (IsSkipped()) {
        return;
    }
    const fs::path list = m_game / "data/proto/items/items.lst";
    // One extra line end on the patch's 533-line list must leave the count at 533.
    WriteFileBytes(list, ReadFileBytes(list) + "\r\n");
    ItemCatalog catalog;
    const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
    ASSERT_EQ(result.outcome, GameItemsResult::Outcome::Read) << result.failure.subject;
    EXPECT_EQ(catalog.ItemCount(), 533);
}

// A name read from a file (a line of items.lst, an archive's entry) shows cut and escaped in the message.
TEST_F(GameItems, NamesFromFilesShowCutInMessages)
{
    // 300 characters, well past the 64 at which a name is cut in messages.
    const std::string longName(300, 'p');
    std::string controlFlag = Dat2Bytes({{std::string("proto\\items\\a\x01.pro"), "x", false}});
    controlFlag[controlFlag.size() - 8 - 13] = 7; // the flag after the name
    // Setting byte 0x23, the lowest byte of the big-endian type at 0x20, to 7 turns the type-0
    // proto into unknown type 7, so loading fails on an entry with a 300-character name.
    std::string longEntry = Dat2Bytes({{"proto\\items\\items.lst", longName + "\n"},
                                       {"proto\\items\\" + longName, ProtoBytes(1, 0).replace(0x23, 1, "\x07")}});
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string says;
        std::string saysNot;
    } cases[] = {
        {"a megabyte of zero bytes",
         {{"data/proto/items/items.lst", std::string(1 << 20, '\0')}},
         "the proto \\x00\\x00",
         std::string(65 * 4, '\0')},
        {"a long name",
         {{"data/proto/items/items.lst", longName + "\n"}},
         std::string(64, 'p') + "...",
         std::string(65, 'p')},
        {"an entry's control byte", {{"master.dat", controlFlag}}, "entry proto\\items\\a\\x01.pro has", "\x01"},
        {"a long entry",
         {{"master.dat", longEntry}},
         "master.dat (proto\\items\\" + std::string(52, 'p') + "...)",
         std::string(65, 'p')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so an archive from one case cannot change the next.
        fs::remove_all(m_game);
        for (const auto& [name, bytes] : c.files) {
            WriteFileBytes(m_game / name, bytes);
        }
        ItemCatalog catalog;
        const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
        // Each case must fail as Unusable, and its message must contain `says` but not `saysNot`.
        EXPECT_EQ(result.outcome, GameItemsResult::Outcome::Unusable);
        const std::string text = MessageText(result.failure);
        EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 400);
        EXPECT_EQ(text.find(c.saysNot), std::string::npos) << text.substr(0, 400);
        EXPECT_LT(text.size(), 440u + m_game.string().size());
    }
}

TEST_F(GameItems, NoItemListIsNoItemData)
{
    // A save file and an archive without items.lst are still no item data, not unusable data.
    WriteFileBytes(m_game / "data/savegame/slot01/save.dat", "x");
    WriteFileBytes(m_game / "master.dat", Dat2Bytes({{"art\\x.frm", "x"}}));
    ItemCatalog catalog;
    EXPECT_EQ(LoadGameCatalog(m_game.string(), catalog).outcome, GameItemsResult::Outcome::NoItemData);
    // An empty game path is also no item data, and the catalog stays empty.
    EXPECT_EQ(LoadGameCatalog("", catalog).outcome, GameItemsResult::Outcome::NoItemData);
    EXPECT_EQ(catalog.ItemCount(), 0);
}

TEST_F(GameItems, UnusableItemDataSaysWhatAndWhere)
{
    std::string manyItems;
    // 1000 entries is one more than the 999 items allowed.
    for (int k = 1; k <= 1000; ++k) {
        manyItems += "a.pro\n";
    }
    std::string badStream = Dat2Bytes({{"proto\\items\\items.lst", "a.pro\n"}});
    // The first byte is overwritten; this case expects that to spoil the stream of the items.lst
    // entry rather than the archive's layout.
    badStream[0] = 'Z';
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* says;
    } cases[] = {
        {"missing proto", {{"data/proto/items/items.lst", "a.pro\nb.pro\n"}}, "the proto b.pro of item 2 is missing"},
        {"empty line", {{"data/proto/items/items.lst", "a.pro\n\nb.pro\n"}}, "item 2 has no proto in"},
        {"short proto",
         {{"data/proto/items/items.lst", "a.pro\n"}, {"data/proto/items/a.pro", "short"}},
         "the proto of item 1 is too short"},
        {"short weapon",
         {{"data/proto/items/items.lst", "a.pro\n"}, {"data/proto/items/a.pro", ProtoBytes(1, 3).substr(0, 0x78)}},
         "the proto of item 1 is too short"},
        {"unknown type",
         {{"data/proto/items/items.lst", "a.pro\n"},
          {"data/proto/items/a.pro", ProtoBytes(1, 0).replace(0x23, 1, "\x07")}},
         "unknown type 7"},
        {"too many items", {{"data/proto/items/items.lst", manyItems}}, "more than 999 items in"},
        {"no items", {{"data/proto/items/items.lst", "\r\n\r\n"}}, "no items in"},
        {"empty item list", {{"data/proto/items/items.lst", ""}}, "no items in"},
        {"loose file too large",
         {{"data/proto/items/items.lst", std::string(kLargestGameFile + 1, '\n')}},
         "items.lst is larger than any file the editor reads"},
        {"archive entry too large",
         {{"master.dat", Dat2Bytes({{"proto\\items\\items.lst", std::string(kLargestGameFile + 1, '\n'), false}})}},
         "entry proto\\items\\items.lst is larger than any file the editor reads"},
        {"broken archive", {{"master.dat", "not an archive"}}, "master.dat is broken"},
        {"bad zlib stream", {{"master.dat", badStream}}, "entry proto\\items\\items.lst is not a good zlib stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_game);
        // Every case starts with a valid a.pro, so only the files a case lists can cause its
        // failure; the "missing proto" case fails on b.pro alone.
        WriteFileBytes(m_game / "data/proto/items/a.pro", ProtoBytes(1, 5));
        for (const auto& [name, bytes] : c.files) {
            WriteFileBytes(m_game / name, bytes);
        }
        ItemCatalog catalog;
        const GameCatalogResult result = LoadGameCatalog(m_game.string(), catalog);
        EXPECT_EQ(result.outcome, GameItemsResult::Outcome::Unusable);
        const std::string text = MessageText(result.failure);
        // Every unusable-data message starts with the same prefix, followed by the specific
        // reason.
        EXPECT_TRUE(text.starts_with("Cannot read the game's item data: ")) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // After a failed load the catalog holds no items.
        EXPECT_EQ(catalog.ItemCount(), 0);
    }
}

} // namespace
} // namespace vrok
