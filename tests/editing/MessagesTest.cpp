/*
 * Checks that MessageText turns each Failure into the exact words the user reads, with the path
 * and any extra values placed where the text names them. A table pairs each Failure with its
 * expected text. The first loop compares each pair and gathers every kind the table uses. A second
 * loop walks the Kind values upward from 1 and stops at the first one whose bare Failure gives no
 * text. It checks that every kind before that stop is in the table. A final size check then
 * catches a table row whose kind lies beyond the walk.
 */
#include "editing/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vrok {
namespace {

// The texts the user reads, word for word as the programs have shown them, each with what it names in its place;
// every kind of failure is here.
TEST(MessageText, EachFailureReadsAsTheEditorHasAlwaysSaidIt)
{
    using Kind = Failure::Kind;
    // Every text about the game's item data starts with these words: the archive, game-file,
    // item-list and proto failures alike.
    const std::string data = "Cannot read the game's item data: ";
    // The archive path is the Failure's path in the archive cases; in the ProtoUnknownType case it
    // also opens a path that names an entry inside the archive.
    const std::string master = "/games/f2/master.dat";
    // Every archive-damage text shares this prefix, so each case appends only its reason; for
    // example, ArchiveTooShort reads as this prefix followed by "too short for an archive".
    const std::string broken = data + "the archive " + master + " is broken: ";
    // The const array of anonymous structs keeps the table fixed while both loops read it.
    const struct {
        // Some rows give only a path, some a Kind alone, and some a path plus further values in
        // the order the text uses them; for example, {"4000", "3997"} gives the archive's size,
        // then the file's.
        Failure failure;
        // This is the exact expected text; the default Failure's empty text marks a failure with
        // nothing to say.
        std::string text;
    } cases[] = {
        {{Kind::CannotOpenFile, "C:\\Fallout2\\vrok2.inf"}, "Cannot open file C:\\Fallout2\\vrok2.inf"},
        {{Kind::CannotReadFile, "/games/vrok2.inf"}, "Cannot read file /games/vrok2.inf"},
        {{Kind::CannotWriteFile, "/games/SLOT01/SAVE.DAT"},
         "Cannot write file /games/SLOT01/SAVE.DAT\nThe save is unchanged and the edits are kept."},
        {{Kind::ChangedOnDisk, "/games/SLOT01/SAVE.DAT"}, "Save file was changed by another program; load it again"},
        {{Kind::CannotWriteBackup, "/games/SLOT01/SAVE.DAT.bak"},
         "Cannot write backup file /games/SLOT01/SAVE.DAT.bak"},
        {{Kind::AccessNotKept, "/games/SLOT01/SAVE.DAT"},
         "Cannot keep the owner and group of /games/SLOT01/SAVE.DAT; save it as its owner (or as root)"},
        {{Kind::ItemInfoLine, "12"}, "Item info file parse error on line #12"},
        {{Kind::NoGameFolder, "D:\\Fallout2-typo"}, "No game folder at D:\\Fallout2-typo"},
        {Kind::NoGameFound, "No game folder found"},
        {{Kind::NoItemData, "/games/f2"}, "No item data in the game folder /games/f2"},
        {{Kind::NoSuchFolder, "/mnt/sd/Steam"}, "No folder /mnt/sd/Steam"},
        {{Kind::NoSuchFile, "/games/f2/rp.cfg"}, "No file /games/f2/rp.cfg"},
        {{Kind::NotAGameFolder, "/games/empty"}, "No fallout2.cfg, master.dat or fallout2*.exe in /games/empty"},
        {{Kind::NoSteamGame, "/mnt/sd/Steam"}, "No appmanifest_38410.acf in the Steam library /mnt/sd/Steam"},
        {{Kind::NoGameListed, "/home/u/.config/heroic/gog_store/installed.json"},
         "No Fallout 2 listed in /home/u/.config/heroic/gog_store/installed.json"},
        {{Kind::StoreFileTooLarge, "/games/f2/fallout2.cfg", {"1024"}},
         "/games/f2/fallout2.cfg is larger than any configuration or store file the editor reads (1024 KiB at most)"},
        {{Kind::RegistryValueNotText, "Path"}, "Invalid data type for 'Path'"},
        {{Kind::RegistryValueUnreadable, "InstallLocation"}, "Failed to get data for 'InstallLocation'"},
        {{Kind::TooManySteamLibraries, "/s/steamapps/libraryfolders.vdf", {"64"}},
         "More Steam libraries listed in /s/steamapps/libraryfolders.vdf than the 64 looked at"},
        {{Kind::TooManyLutrisGames, "/h/.config/lutris/games", {"500"}},
         "More game files in /h/.config/lutris/games than the 500 looked at"},
        {{Kind::RegistryLineTooLong, "/w/system.reg", {"256"}},
         "A line of /w/system.reg is longer than any the lookup reads (256 KiB at most)"},
        {{Kind::NoGameOfSave, "/saves/SLOT01/SAVE.DAT"},
         "No game with its item data was found for /saves/SLOT01/SAVE.DAT; name the game's folder with --game PATH"},
        {{Kind::ArchiveCannotOpen, master}, data + "cannot open the archive " + master},
        {{Kind::ArchiveTooShort, master}, broken + "too short for an archive"},
        {{Kind::ArchiveSizeNotFileSize, master, {"4000", "3997"}},
         broken + "the archive's size (4000) is not the file's (3997)"},
        {{Kind::ArchiveDirectoryPastEnd, master, {"70000"}},
         broken + "the directory's size (70000) runs past the archive"},
        {{Kind::ArchiveDirectoryUnreadable, master}, broken + "the directory cannot be read"},
        {{Kind::ArchiveCountPastDirectory, master, {"1000000"}},
         broken + "the file count (1000000) runs past the directory"},
        {{Kind::ArchiveEntryPastDirectory, master, {"2"}}, broken + "entry 2 runs past the directory"},
        {{Kind::ArchiveNameLengthPastDirectory, master, {"1"}},
         broken + "the name length of entry 1 runs past the directory"},
        {{Kind::ArchiveEntryUnknownFlag, master, {"a.txt", "7"}},
         broken + "entry a.txt has an unknown compression flag 7"},
        {{Kind::ArchiveEntryPastData, master, {"a.txt"}}, broken + "entry a.txt runs past the archive's data"},
        {{Kind::ArchiveEntryLargerThanStored, master, {"b.txt"}},
         broken + "entry b.txt is larger than its stored bytes"},
        {{Kind::ArchiveEntryLargerThanStream, master, {"b.txt"}},
         broken + "entry b.txt is larger than its stream can hold"},
        {{Kind::ArchiveEntryTooLarge, master, {"proto\\items\\items.lst", "4194305", "4"}},
         broken +
             "entry proto\\items\\items.lst is larger than any file the editor reads (4194305 bytes; 4 MB at most)"},
        {{Kind::ArchiveEntryUnreadable, master, {"a.txt"}}, broken + "entry a.txt cannot be read"},
        {{Kind::ArchiveEntryNotInflated, master, {"a.txt"}}, broken + "entry a.txt cannot be inflated"},
        {{Kind::ArchiveEntryInflatesPastSize, master, {"a.txt"}}, broken + "entry a.txt inflates past its size"},
        {{Kind::ArchiveEntryBadStream, master, {"a.txt"}}, broken + "entry a.txt is not a good zlib stream"},
        {{Kind::GameFileTooLarge, "/games/f2/data/proto/items/items.lst", {"4"}},
         data + "/games/f2/data/proto/items/items.lst is larger than any file the editor reads (4 MB at most)"},
        {{Kind::GameFileUnreadable, "/games/f2/data/text/english/game/pro_item.msg"},
         data + "cannot read /games/f2/data/text/english/game/pro_item.msg"},
        {{Kind::NoItemsListed, "/games/f2/data/proto/items/items.lst"},
         data + "no items in /games/f2/data/proto/items/items.lst"},
        {{Kind::TooManyItems, "/games/f2/data/proto/items/items.lst"},
         data + "more than 999 items in /games/f2/data/proto/items/items.lst"},
        {{Kind::ItemWithoutProto, "/games/f2/data/proto/items/items.lst", {"2"}},
         data + "item 2 has no proto in /games/f2/data/proto/items/items.lst"},
        {{Kind::ProtoMissing, "b.pro", {"2"}}, data + "the proto b.pro of item 2 is missing"},
        {{Kind::ProtoTooShort, "/games/f2/data/proto/items/a.pro", {"1"}},
         data + "the proto of item 1 is too short: /games/f2/data/proto/items/a.pro"},
        {{Kind::ProtoUnknownType, master + " (proto\\items\\a.pro)", {"1", "7"}},
         data + "the proto of item 1 has an unknown type 7: " + master + " (proto\\items\\a.pro)"},
        {Kind::NoInventory, "Cannot locate inventory data"},
        {Kind::InventoryCorrupted, "Inventory data corrupted"},
        {Kind::NoSaveLoaded, "No save is loaded; load a slot first"},
        {Kind::NeedsItemData, "Adding items needs the game's own item data"},
        {Kind::BadAddCount, "The count to add is a whole number from 1 to 2147483647"},
        {Kind::CountTooLarge, "That count is too large"},
        {Kind::SameCategory, "Exchange takes an item of the same category"},
        {Kind::InUse, "This item is in use in the game (switched on, lit or armed); change it in the game first"},
        {Kind::Scripted, "This item belongs to a script of the game; drop or use it in the game instead"},
        {Kind::NotReadWhole, "The save file could not be read whole; load it again"},
        {Kind::CannotWalk, "After this change the inventory could not be read again; make it in the game"},
        {Kind::TakeArmorOff, "Take the armor off in the game before changing it"},
        {{Kind::NoSuchRow, "7"}, "No row 7 in the listing"},
        {{Kind::NoSuchItem, "999"}, "No item 999 in the catalog"},
        {Kind::BadCount, "The count is a whole number from 0 to 2147483647"},
        {{Kind::CannotWriteOutput, "No space left on device"}, "Cannot write the output: No space left on device"},
        {{Kind::OutputAfterWrite, "Broken pipe"}, "The save was written; cannot write the output: Broken pipe"},
        {{Kind::NoMapFile, "/slot01/BROKEN2.sav"}, "Cannot open file /slot01/BROKEN2.sav"},
        {{Kind::CannotReadMap, "/slot01/BROKEN2.SAV"}, "Cannot read the map file /slot01/BROKEN2.SAV"},
        {{Kind::NotOnThisMap, "Sulik"}, "Sulik is not on the current map"},
        {Kind::NeedsGameFiles, "Adding items to a party member needs the game's own files, to give the new item an "
                               "id that nothing else on the map has"},
        {{Kind::NoSuchMember, "Marcus"}, "No party member Marcus in this save"},
        {Failure{}, ""},
    };
    // The set holds the kinds the table covers, so a kind listed twice counts once in the final
    // size check.
    std::set<Kind> present;
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so one wrong text still lets the remaining rows be compared
        // and their kinds collected.
        EXPECT_EQ(MessageText(c.failure), c.text);
        // The kind is recorded even when its text differs, so a wrong text and a missing row are
        // reported separately.
        present.insert(c.failure.kind);
    }
    // Every kind the editor has a text for is in the table: the kinds run from None until one without a text.
    int kinds = 1;
    // Each kind is tried with no path or values; the walk relies on every kind that has a text
    // still giving a non-empty string without its fields, so only the first kind with no text at
    // all ends it.
    while (!MessageText(Failure(static_cast<Kind>(kinds))).empty()) {
        // The kind's number is printed so the missing row can be found by its position in the
        // enumeration.
        EXPECT_TRUE(present.count(static_cast<Kind>(kinds))) << "kind " << kinds << " is not in the table";
        ++kinds;
    }
    // The walk ends with kinds equal to the first kind without text, and the set should then hold
    // kinds 1 to kinds-1 plus the default Failure's kind. For example, with three texted kinds the
    // walk stops at 4 and the set must hold 4 kinds; a row whose kind lies past the stop makes the
    // set larger.
    EXPECT_EQ(static_cast<int>(present.size()), kinds) << "a kind of the table has no text";
}

} // namespace
} // namespace vrok
