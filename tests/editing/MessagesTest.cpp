#include "editing/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace vrok {
namespace {

// The texts the user reads, word for word, each with what it names in its place.
TEST(MessageText, EachFailureReadsAsTheEditorHasAlwaysSaidIt)
{
    const struct {
        Failure failure;
        std::string text;
    } cases[] = {
        {{Failure::Kind::CannotOpenFile, "C:\\Fallout2\\vrok2.inf"}, "Cannot open file C:\\Fallout2\\vrok2.inf"},
        {{Failure::Kind::CannotReadFile, "/games/vrok2.inf"}, "Cannot read file /games/vrok2.inf"},
        {{Failure::Kind::CannotWriteFile, "/games/SLOT01/SAVE.DAT"},
         "Cannot write file /games/SLOT01/SAVE.DAT\nThe save is unchanged and the edits are kept."},
        {{Failure::Kind::ChangedOnDisk, "/games/SLOT01/SAVE.DAT"},
         "Save file was changed by another program; load it again"},
        {{Failure::Kind::CannotWriteBackup, "/games/SLOT01/SAVE.DAT.bak"},
         "Cannot write backup file /games/SLOT01/SAVE.DAT.bak"},
        {{Failure::Kind::AccessNotKept, "/games/SLOT01/SAVE.DAT"},
         "Cannot keep the owner and group of /games/SLOT01/SAVE.DAT; save it as its owner (or as root)"},
        {{Failure::Kind::ItemInfoLine, "12"}, "Item info file parse error on line #12"},
        {{Failure::Kind::NoGameFolder, "D:\\Fallout2-typo"}, "No game folder at D:\\Fallout2-typo"},
        {Failure::Kind::NoGameFound, "No game folder found"},
        {{Failure::Kind::NoItemData, "/games/f2"}, "No item data in the game folder /games/f2"},
        {{Failure::Kind::GameItemData, "items.lst line 3 is empty"},
         "Cannot read the game's item data: items.lst line 3 is empty"},
        {{Failure::Kind::NoGameOfSave, "/saves/SLOT01/SAVE.DAT"},
         "No game with its item data was found for /saves/SLOT01/SAVE.DAT; name the game's folder with --game PATH"},
        {Failure::Kind::NoInventory, "Cannot locate inventory data"},
        {Failure::Kind::InventoryCorrupted, "Inventory data corrupted"},
        {Failure::Kind::NoSaveLoaded, "No save is loaded; load a slot first"},
        {Failure::Kind::NeedsItemData, "Adding items needs the game's own item data"},
        {Failure::Kind::CountTooLarge, "That count is too large"},
        {Failure::Kind::SameCategory, "Exchange takes an item of the same category"},
        {Failure::Kind::InUse,
         "This item is in use in the game (switched on, lit or armed); change it in the game first"},
        {Failure::Kind::Scripted, "This item belongs to a script of the game; drop or use it in the game instead"},
        {Failure::Kind::NotReadWhole, "The save file could not be read whole; load it again"},
        {Failure::Kind::CannotWalk, "After this change the inventory could not be read again; make it in the game"},
        {Failure::Kind::TakeArmorOff, "Take the armor off in the game before changing it"},
        {{Failure::Kind::NoSuchRow, "7"}, "No row 7 in the listing"},
        {{Failure::Kind::NoSuchItem, "999"}, "No item 999 in the catalog"},
        {{Failure::Kind::CannotWriteOutput, "No space left on device"},
         "Cannot write the output: No space left on device"},
        {{Failure::Kind::OutputAfterWrite, "Broken pipe"},
         "The save was written; cannot write the output: Broken pipe"},
        {Failure{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.failure), c.text);
    }
}

} // namespace
} // namespace vrok
