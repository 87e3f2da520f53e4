/*
 * Tests how a save is opened and how its inventory is found and listed. It covers the name read
 * from the header, how many window bytes the file gives, the search for the marker and first
 * entry, the walk from entry to entry by category length over carried contents, and each row's
 * text. Failures depend on where they happen: anything that keeps the first entry from being found
 * gives NoInventory, and a fault later in the walk gives InventoryCorrupted. In the cases that
 * check it, the save stays open with no rows. Each test uses the SaveGameTest fixture's load(),
 * save, catalog and fake files.
 */
#include <gtest/gtest.h>

#include "SaveTestCommon.h"

namespace vrok::test {
namespace {

// The marker bytes, written with setWindowBytes where a case needs a marker the builder did not
// place.
const std::vector<std::uint8_t> kMarker = {0x46, 0x50, 0x00, 0x00};
// An entry holds its item number at +48 and this pattern at +52. Only the first 24 of the
// pattern's 32 bytes are compared, as StaleWindowBytesAreNeverRead shows.
const std::vector<std::uint8_t> kPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

std::vector<std::uint8_t> join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    // Appends b to the copy a and returns it.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A run that looks like a first entry's item number and pattern.
std::vector<std::uint8_t> decoy(std::int32_t item)
{
    // An item number followed by the pattern forms an entry's bytes from +48 onward with nothing
    // before them.
    return join(bigEndian(item), kPattern);
}

TEST_F(SaveGameTest, BigEndianValuesStayInsideTheBytesRead)
{
    const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00};
    save.setWindow(bytes.data(), bytes.size());
    EXPECT_EQ(save.bytes().read32(0), 0x12345678);
    EXPECT_EQ(save.bytes().read32(4), -2);
    EXPECT_EQ(save.bytes().read32(8), INT32_MIN);
    // Reads need no alignment: offset 1 takes bytes 1 through 4.
    EXPECT_EQ(save.bytes().read32(1), 0x345678FF);
    EXPECT_EQ(save.bytes().read32(9), 0); // would reach past the end
    // A negative offset reads 0 as well.
    EXPECT_EQ(save.bytes().read32(-1), 0);

    EXPECT_TRUE(save.bytes().write32(5, -559038737)); // DE AD BE EF
    EXPECT_EQ(save.bytes().window()[5], 0xDE);
    EXPECT_EQ(save.bytes().window()[8], 0xEF);
    EXPECT_EQ(save.bytes().read32(5), -559038737);
    // Writes that would reach past the end or start before 0 return false and change nothing.
    EXPECT_FALSE(save.bytes().write32(9, 1));
    EXPECT_FALSE(save.bytes().write32(-1, 1));
    EXPECT_EQ(save.bytes().window()[9], 0x00);
}

TEST_F(SaveGameTest, ReadsTheNameUpToItsFirstZeroByte)
{
    const std::string full32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    struct Case {
        std::string field;
        std::string name;
    };
    // A full 32-byte field with no zero gives all 32 bytes. A leading zero gives an empty name
    // even with text after it.
    const Case cases[] = {
        {"Vault 13", "Vault 13"},
        {full32, full32},
        {std::string("\0Hidden", 7), ""},
        {"\x8A\x9A\xE8 Brno", "\x8A\x9A\xE8 Brno"}, // code page bytes are passed on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOutcome outcome = load(SaveBuilder().name(c.field).add(rope()));
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.name, c.name);
    }
}

TEST_F(SaveGameTest, FileEndingInsideTheNameGivesWhatWasRead)
{
    // Only 5 of the name's bytes fit in a 66-byte file, so the name field begins at offset 61. The
    // file ends before the window, so the window is empty.
    LoadOutcome outcome = load(SaveBuilder().name("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").fileSize(61 + 5));
    EXPECT_EQ(outcome.name, "ABCDE");
    EXPECT_EQ(outcome.failure, Failure(Failure::Kind::NoInventory));
    EXPECT_EQ(save.bytes().windowLength(), 0u);
}

TEST_F(SaveGameTest, MissingFileGivesTheOpenMessageAndLeavesNoFileOpen)
{
    ASSERT_TRUE(load(SaveBuilder().add(rope())).opened);
    ASSERT_TRUE(save.isOpen());

    // Loading a path the fake has no file for, after a good load, closes the old file, so nothing
    // can be written back.
    LoadOutcome outcome = save.LoadSaveFile("/games/f2/data/savegame/slot02/save.dat", catalog);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.failure, Failure(Failure::Kind::CannotOpenFile, "/games/f2/data/savegame/slot02/save.dat"));
    EXPECT_TRUE(outcome.name.empty());
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_FALSE(save.isOpen());
    EXPECT_EQ(save.bytes().listedCount(), 0);
    EXPECT_EQ(save.WriteSaveWindow().kind, Failure::Kind::CannotWriteFile);
    EXPECT_TRUE(files.writes().empty());
}

TEST_F(SaveGameTest, WindowLengthIsWhatTheFileGave)
{
    struct Case {
        const char* what;
        std::size_t fileSize;
        FakeFileSystem::Faults faults;
        std::size_t windowLength;
    };
    FakeFileSystem::Faults none;
    FakeFileSystem::Faults chunks;
    chunks.readChunk = 700; // the system may give fewer bytes than asked for
    FakeFileSystem::Faults failing;
    failing.failReads = true;
    FakeFileSystem::Faults endsEarly;
    endsEarly.readsEndAt = kHeaderEnd + 1234;
    // The window is the file's bytes after kHeaderEnd, up to kFullWindow. Short reads still fill
    // it, and a failing read keeps what came before the failure.
    const std::size_t whole = kHeaderEnd + kFullWindow + 512;
    const Case cases[] = {
        {"whole window", whole, none, kFullWindow},
        {"exactly the window", kHeaderEnd + kFullWindow, none, kFullWindow},
        {"file ends inside the window", kHeaderEnd + 3000, none, 3000},
        {"file ends before the window", kHeaderEnd - 1, none, 0},
        {"file ends where the window begins", kHeaderEnd, none, 0},
        {"short reads", whole, chunks, kFullWindow},
        {"read fails", whole, failing, 0},
        {"read fails inside the window", whole, endsEarly, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.faults = c.faults;
        load(SaveBuilder().add(rope()).fileSize(c.fileSize));
        EXPECT_EQ(save.bytes().windowLength(), c.windowLength);
    }
}

TEST_F(SaveGameTest, FindsTheFirstMarkerAndTheFirstEntryAtAnyByte)
{
    struct Case {
        const char* what;
        SaveBuilder builder;
        int expectedFirst; // window offset of the first listed entry
    };
    // Places a rope of count 3 gap bytes after a marker at the given window offset.
    auto at = [](int marker, int gap) { return SaveBuilder().marker(marker).firstEntryGap(gap).add(rope(3)); };
    // The count byte sits at marker + 73, so a gap of 74 puts the entry right after it. With
    // marker 200 the decoys at 280 lie past the count byte at 273 and before the real entry at
    // 400, so only their item numbers can reject them.
    const Case cases[] = {
        {"game's layout", at(200, kGameEntryGap), 200 + kGameEntryGap},
        {"marker at the window's first byte", at(0, kGameEntryGap), kGameEntryGap},
        {"odd offsets", at(1001, 77), 1078},
        {"entry right after the count byte", at(40, 74), 114},
        // 46 alone first: the later 46 50 00 00 is the marker.
        {"lone 46 before the marker", at(300, 90).setWindowBytes(100, {0x46, 0x50, 0x00, 0x01}), 390},
        {"46 46 50 00 00", at(301, 80).setWindowBytes(300, {0x46}), 381},
        // Runs that look like a first entry but name no item are passed over.
        {"decoy with item 0", at(200, 200).setWindowBytes(280, decoy(0)), 400},
        {"decoy with ItemCount + 1", at(200, 200).setWindowBytes(280, decoy(kItemCount + 1)), 400},
        {"decoy with a negative item", at(200, 200).setWindowBytes(280, decoy(-1)), 400},
        // The search starts after the count byte: a valid-looking run inside the player's record is not an entry.
        {"valid run inside the record", at(200, 150).setWindowBytes(200 + 10, decoy(kRope)), 350},
        // One FF too many in front: the first FF fails on the pattern, the next byte begins it.
        {"extra FF in front", at(200, 200).setWindowBytes(280, join({0xFF}, kPattern)), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadOutcome outcome = load(c.builder);
        EXPECT_EQ(outcome.failure, Failure{});
        ASSERT_EQ(outcome.rows.size(), 1u);
        EXPECT_EQ(outcome.rows[0], "Rope (6) x 3");
        EXPECT_EQ(save.bytes().EntryTable(0), c.expectedFirst);
    }
}

TEST_F(SaveGameTest, ItemNumberFormingTheFFInFrontIsFound)
{
    // Item 255 ends in the byte FF right before its pattern.
    std::string text;
    // 300 items make 255 a known item number.
    for (int k = 1; k <= 300; ++k)
        text += "MISC \"Item\" 0 0\n";
    catalog = catalogFromText(text);
    LoadOutcome outcome = load(SaveBuilder().marker(333).add(Entry::of(ItemCategory::MISC, 255)));
    ASSERT_EQ(outcome.rows.size(), 1u);
    EXPECT_EQ(outcome.rows[0], "Item (255)");
    EXPECT_EQ(save.bytes().EntryTable(0), 333 + kGameEntryGap);
}

// The load opens the file and shows the name, then the one failure, and lists nothing.
TEST_F(SaveGameTest, InventoryThatCannotBeListed)
{
    // Wraps a rope in depth bags, each bag holding only the next one.
    auto nested = [](int depth) {
        Entry inner = rope();
        for (int i = 0; i < depth; ++i)
            inner = bag({inner});
        return inner;
    };
    const int m = 200;
    // A rope is 96 bytes. A file ending at first + 2 × 96 ends right after two ropes, so a count
    // of 3 walks past it.
    const int first = m + kGameEntryGap;
    // A marker this far in leaves room for the cut case: its file ends at late + gap + 52 + 23,
    // one byte short of the 24 compared pattern bytes that start at entry + 52.
    const int late = 500; // a marker far into the window
    struct Case {
        const char* what;
        SaveBuilder builder;
        Failure message;
    };
    const Case cases[] = {
        {"no marker", SaveBuilder().noMarker(), Failure(Failure::Kind::NoInventory)},
        {"file shorter than the window's start", SaveBuilder().add(rope()).fileSize(kHeaderEnd - 10),
         Failure(Failure::Kind::NoInventory)},
        {"marker cut by the end of the file",
         SaveBuilder().noMarker().fileSize(kHeaderEnd + 103).setWindowBytes(100, kMarker),
         Failure(Failure::Kind::NoInventory)},
        {"item 0 only", SaveBuilder().add(Entry::of(ItemCategory::MISC, 0)), Failure(Failure::Kind::NoInventory)},
        {"item ItemCount + 1 only", SaveBuilder().add(Entry::of(ItemCategory::MISC, kItemCount + 1)),
         Failure(Failure::Kind::NoInventory)},
        {"first count -1", SaveBuilder().add(rope(-1)), Failure(Failure::Kind::NoInventory)},
        {"first count INT32_MIN", SaveBuilder().add(rope(INT32_MIN)), Failure(Failure::Kind::NoInventory)},
        {"entry without its pattern", SaveBuilder().add(rope().withoutPattern()), Failure(Failure::Kind::NoInventory)},
        {"compared part of the pattern cut by the end of the file",
         SaveBuilder().marker(late).add(rope()).fileSize(kHeaderEnd + late + kGameEntryGap + 52 + 23),
         Failure(Failure::Kind::NoInventory)},
        {"second item above ItemCount", SaveBuilder().add(rope()).add(Entry::of(ItemCategory::MISC, kItemCount + 1)),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"second item 0", SaveBuilder().add(rope()).add(Entry::of(ItemCategory::MISC, 0)),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"second count -1", SaveBuilder().add(rope()).add(key()).add(rope(-1)),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"negative contents length", SaveBuilder().add(rope()).add(bag().withContentsLength(-1)),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"carried item unknown", SaveBuilder().add(rope()).add(bag({Entry::of(ItemCategory::MISC, kItemCount + 1)})),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"nesting without end", SaveBuilder().add(rope()).add(nested(60)), Failure(Failure::Kind::InventoryCorrupted)},
        {"contents length larger than the window",
         SaveBuilder().add(rope()).add(bag({rope()}).withContentsLength(INT32_MAX)),
         Failure(Failure::Kind::InventoryCorrupted)},
        // The walk would leave the bytes read.
        {"count walks past the file's end",
         SaveBuilder().marker(m).add(rope()).add(rope()).countByte(3).fileSize(kHeaderEnd + first + 2 * 96),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"last entry cut by the file's end",
         SaveBuilder().marker(m).add(rope()).add(knife()).fileSize(kHeaderEnd + first + 96 + 99),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"contents cut by the file's end",
         SaveBuilder().marker(m).add(key()).add(bag({rope(), rope()})).fileSize(kHeaderEnd + first + 96 + 92 + 96 + 50),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"last carried entry cut by the file's end",
         SaveBuilder().marker(m).add(key()).add(bag({rope()})).fileSize(kHeaderEnd + first + 96 + 92 + 60),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"count walks past the whole window", SaveBuilder().marker(9000).add(rope()).countByte(255),
         Failure(Failure::Kind::InventoryCorrupted)},
    };
    // Every failure still opens the file and shows the name from its header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadOutcome outcome = load(c.builder);
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.name, "Test save");
        EXPECT_EQ(outcome.failure, c.message);
        EXPECT_TRUE(outcome.rows.empty());
        EXPECT_TRUE(save.isOpen());
        EXPECT_EQ(save.bytes().listedCount(), 0);
    }
}

TEST_F(SaveGameTest, CountByteOutsideTheBytesReadIsNotLocated)
{
    // Not a count of 0: the byte is not there at all.
    LoadOutcome outcome = load(SaveBuilder().marker(500).add(rope()).fileSize(kHeaderEnd + 500 + 73));
    EXPECT_EQ(outcome.failure, Failure(Failure::Kind::NoInventory));
    EXPECT_EQ(save.bytes().LocateInventory(catalog).status, LocateStatus::NotFound);
}

TEST_F(SaveGameTest, FirstItemNumbersAtTheEdgesOfTheCatalog)
{
    struct Case {
        std::int32_t item;
        bool found;
    };
    // Item numbers 1 and kItemCount are the inclusive ends of the accepted range.
    const Case cases[] = {{1, true}, {kItemCount, true}, {0, false}, {kItemCount + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        LoadOutcome outcome = load(SaveBuilder().add(Entry::of(ItemCategory::MISC, c.item)));
        EXPECT_EQ(!outcome.failure, c.found);
        EXPECT_EQ(outcome.rows.size(), c.found ? 1u : 0u);
    }
}

TEST_F(SaveGameTest, CountByteZeroListsNothingWithoutAMessage)
{
    // The rope is present but the count byte says there is nothing to list.
    LoadOutcome outcome = load(SaveBuilder().name("Empty").add(rope()).countByte(0));
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.name, "Empty");
    EXPECT_EQ(outcome.failure, Failure{});
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_EQ(save.bytes().listedCount(), 0);
}

TEST_F(SaveGameTest, RowTextShowsCountAndEquippedMarker)
{
    struct Case {
        std::int32_t count;
        std::uint8_t placement;
        const char* text;
    };
    // Counts 0 and 1 have no suffix. Only the placement byte's low three bits decide the marker: 1
    // gives [1], 2 gives [2], 4 gives [w], and any other value gives none.
    const Case cases[] = {
        {0, 0x00, "Rope (6)"},
        {1, 0x00, "Rope (6)"},
        {2, 0x00, "Rope (6) x 2"},
        {2147483647, 0x00, "Rope (6) x 2147483647"},
        {1, 0xE1, "[1]Rope (6)"},
        {5, 0xE2, "[2]Rope (6) x 5"},
        {1, 0xE4, "[w]Rope (6)"},
        {1, 0xE3, "Rope (6)"},
        // As real saves mark equipped items: the low three bits, whatever the other flags.
        {1, 0xA1, "[1]Rope (6)"},
        {1, 0xA2, "[2]Rope (6)"},
        {1, 0xA4, "[w]Rope (6)"},
        {1, 0x01, "[1]Rope (6)"},
        {1, 0x02, "[2]Rope (6)"},
        {1, 0x04, "[w]Rope (6)"},
        {1, 0x42, "[2]Rope (6)"},
        {1, 0xA0, "Rope (6)"},
        {1, 0xB0, "Rope (6)"},
        {1, 0x05, "Rope (6)"},
        {1, 0x06, "Rope (6)"},
        {1, 0x07, "Rope (6)"},
        {1, 0xF8, "Rope (6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " placement " << int(c.placement));
        LoadOutcome outcome = load(SaveBuilder().add(rope(c.count).placed(c.placement)));
        ASSERT_EQ(outcome.rows.size(), 1u);
        EXPECT_EQ(outcome.rows[0], c.text);
        // EntryText on the first listed offset gives the same text as the row.
        EXPECT_EQ(save.bytes().EntryText(save.bytes().EntryTable(0), catalog), c.text);
    }
}

TEST_F(SaveGameTest, EntriesFollowEachOtherByTheirCategorysLength)
{
    SaveBuilder builder;
    // The marker at 613 puts the entries at odd offsets. Each category's length has to be right
    // for every later offset to match the builder's.
    builder.marker(613)
        .add(armor())
        .add(bag())
        .add(stimpak(4))
        .add(knife().placed(0xE1))
        .add(ammo(24))
        .add(rope())
        .add(key())
        .add(Entry::of(ItemCategory::WEAPON, kPistol).placed(0xA2))
        .add(rope(2));
    LoadOutcome outcome = load(builder);
    EXPECT_EQ(outcome.failure, Failure{});
    const std::vector<std::string> expected = {"Leather Armor (1)", "Bag (2)",           "Stimpak (3) x 4",
                                               "[1]Knife (4)",      "10mm JHP (5) x 24", "Rope (6)",
                                               "Key (7)",           "[2]Pistol (8)",     "Rope (6) x 2"};
    EXPECT_EQ(outcome.rows, expected);
    ASSERT_EQ(save.bytes().listedCount(), 9);
    const std::vector<int> offsets = builder.entryOffsets();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(save.bytes().EntryTable(i), offsets[static_cast<std::size_t>(i)]) << "row " << i;
}

TEST_F(SaveGameTest, CarriedContentsAreSteppedOverNotListed)
{
    SaveBuilder builder;
    builder.add(key())
        .add(bag({rope(3), bag({key(), ammo(7)}), knife()}))
        .add(Entry::of(ItemCategory::WEAPON, kPistol).holding({ammo(12)})) // a loaded gun carries its own
        .add(bag())
        .add(armor().holding({bag({bag({bag({stimpak()})})})}))
        .add(rope(9));
    LoadOutcome outcome = load(builder);
    EXPECT_EQ(outcome.failure, Failure{});
    const std::vector<std::string> expected = {"Key (7)", "Bag (2)",           "Pistol (8)",
                                               "Bag (2)", "Leather Armor (1)", "Rope (6) x 9"};
    EXPECT_EQ(outcome.rows, expected);
    const std::vector<int> offsets = builder.entryOffsets();
    ASSERT_EQ(save.bytes().listedCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(save.bytes().EntryTable(i), offsets[static_cast<std::size_t>(i)]) << "row " << i;
}

// The first entry's contents length and capacity lie inside the words the first-entry search once compared:
// a bag carried as the first item must still be found as the first entry, not its first carried item.
TEST_F(SaveGameTest, FirstItemCarryingContentsIsTheFirstEntry)
{
    SaveBuilder builder;
    Entry first = bag({rope(3), key()});
    builder.add(first).add(stimpak(2));
    builder.setWindowBytes(builder.firstEntryOffset() + 80, bigEndian(2)); // its capacity, set as the game does
    LoadOutcome outcome = load(builder);
    EXPECT_EQ(outcome.failure, Failure{});
    EXPECT_EQ(outcome.rows, (std::vector<std::string>{"Bag (2)", "Stimpak (3) x 2"}));
    ASSERT_EQ(save.bytes().listedCount(), 2);
    // The bag itself is row 0, not the rope it carries.
    EXPECT_EQ(save.bytes().EntryTable(0), builder.entryOffsets()[0]);
}

TEST_F(SaveGameTest, ReasonableNestingIsWalked)
{
    Entry inner = rope(2);
    // Eight bags deep, each holding the deeper bag and a key. This depth is walked, while the
    // 60-deep nesting in InventoryThatCannotBeListed is refused.
    for (int i = 0; i < 8; ++i)
        inner = bag({inner, key()});
    LoadOutcome outcome = load(SaveBuilder().add(key()).add(inner).add(rope(5)));
    EXPECT_EQ(outcome.failure, Failure{});
    EXPECT_EQ(outcome.rows, (std::vector<std::string>{"Key (7)", "Bag (2)", "Rope (6) x 5"}));
}

// Bytes left in memory by an earlier load are never taken for the file's.
TEST_F(SaveGameTest, StaleWindowBytesAreNeverRead)
{
    const int m = 300;
    const int first = m + kGameEntryGap;
    SaveBuilder full;
    full.marker(m).add(rope()).add(rope()).add(rope());
    // The first load of all three ropes leaves its bytes in memory before each shorter load.
    ASSERT_EQ(load(full).rows.size(), 3u);

    struct Case {
        const char* what;
        std::size_t windowLength;
        Failure message;
    };
    // Pattern bytes 52 to 75 of the first entry are compared. A window ending at first + 75 misses
    // the last of them, so nothing is found (NoInventory). At first + 76 the entry is found but
    // cut short (InventoryCorrupted).
    const Case cases[] = {
        {"cut before the count byte", static_cast<std::size_t>(m + 73), Failure(Failure::Kind::NoInventory)},
        {"cut inside the pattern", static_cast<std::size_t>(first + 60), Failure(Failure::Kind::NoInventory)},
        {"cut before the pattern's last compared byte", static_cast<std::size_t>(first + 52 + 23),
         Failure(Failure::Kind::NoInventory)},
        // Only the first 24 bytes of the pattern are compared: past them the entry is found, and it is cut short.
        {"cut right after the compared bytes", static_cast<std::size_t>(first + 52 + 24),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"cut before the pattern's last byte", static_cast<std::size_t>(first + 52 + 31),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"cut right after the pattern", static_cast<std::size_t>(first + 52 + 32),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"cut inside the first entry", static_cast<std::size_t>(first + 95),
         Failure(Failure::Kind::InventoryCorrupted)},
        {"cut after two of three entries", static_cast<std::size_t>(first + 2 * 96),
         Failure(Failure::Kind::InventoryCorrupted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(full).rows.size(), 3u);
        // A copy of full, differing only in file size and loaded from another path, so the window
        // ends at windowLength.
        LoadOutcome outcome = load(SaveBuilder(full).fileSize(kHeaderEnd + c.windowLength), "/other/save.dat");
        EXPECT_EQ(save.bytes().windowLength(), c.windowLength);
        EXPECT_EQ(outcome.failure, c.message);
        EXPECT_TRUE(outcome.rows.empty());
        // EntryText reads the first entry only when all 96 of its bytes lie inside the new window.
        EXPECT_EQ(save.bytes().EntryText(first, catalog),
                  c.windowLength >= static_cast<std::size_t>(first + 96) ? "Rope (6)" : "");
    }
}

TEST_F(SaveGameTest, EntryTextChecksTheEntryItself)
{
    SaveBuilder builder;
    builder.marker(100).add(rope(2)).add(knife()).add(key());
    const std::vector<std::uint8_t> window = builder.window();
    // The key is the last entry, 96 bytes long.
    const int last = builder.entryOffsets()[2];

    struct Case {
        const char* what;
        std::size_t length;
        int position;
        const char* text;
    };
    // A window ending at last + 96 holds the whole key and last + 95 does not. last + 1 is inside
    // the key, not an entry's start.
    const Case cases[] = {
        {"whole entry", window.size(), last, "Key (7)"},
        {"entry ends at the window's end", static_cast<std::size_t>(last + 96), last, "Key (7)"},
        {"entry one byte short", static_cast<std::size_t>(last + 95), last, ""},
        {"negative position", window.size(), -4, ""},
        {"past the end", window.size(), static_cast<int>(window.size()), ""},
        {"not an entry", window.size(), last + 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same bytes each time, with the window cut to the case's length.
        save.setWindow(window.data(), c.length);
        EXPECT_EQ(save.bytes().EntryText(c.position, catalog), c.text);
    }
}

TEST_F(SaveGameTest, AFullWindowIsListedToItsEnd)
{
    // A window holds at most about a hundred entries; a count of 255 makes the walk run to the window's end.
    SaveBuilder builder;
    // The marker is at the window's first byte and the count byte claims 255 entries.
    builder.marker(0).countByte(255);
    // rope(i) gives counts 0 through 101.
    for (int i = 0; i < 102; ++i)
        builder.add(rope(i));
    files.addFile(kSavePath, builder.build());
    ASSERT_EQ(save.LoadSaveFile(kSavePath, catalog).failure, Failure(Failure::Kind::InventoryCorrupted));
    // With the count matching the 102 ropes, every entry is listed.
    builder.countByte(102);
    files.addFile(kSavePath, builder.build());
    ASSERT_EQ(save.LoadSaveFile(kSavePath, catalog).rows.size(), 102u);
}

} // namespace
} // namespace vrok::test
