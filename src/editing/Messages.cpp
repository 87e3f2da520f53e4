#include "editing/Messages.h"

namespace vrok {

std::string MessageText(const Failure& failure)
{
    const std::string& s = failure.subject;
    switch (failure.kind) {
    case Failure::Kind::None: break;
    case Failure::Kind::CannotOpenFile: return "Cannot open file " + s;
    case Failure::Kind::CannotReadFile: return "Cannot read file " + s;
    // Every write goes to a new file renamed over the old, so a failed one leaves the file as it was.
    case Failure::Kind::CannotWriteFile:
        return "Cannot write file " + s + "\nThe save is unchanged and the edits are kept.";
    case Failure::Kind::ChangedOnDisk: return "Save file was changed by another program; load it again";
    case Failure::Kind::CannotWriteBackup: return "Cannot write backup file " + s;
    case Failure::Kind::AccessNotKept:
        return "Cannot keep the owner and group of " + s + "; save it as its owner (or as root)";
    case Failure::Kind::ItemInfoLine: return "Item info file parse error on line #" + s;
    case Failure::Kind::NoGameFolder: return "No game folder at " + s;
    case Failure::Kind::NoGameFound: return "No game folder found";
    case Failure::Kind::NoItemData: return "No item data in the game folder " + s;
    case Failure::Kind::GameItemData: return "Cannot read the game's item data: " + s;
    case Failure::Kind::NoGameOfSave:
        return "No game with its item data was found for " + s + "; name the game's folder with --game PATH";
    case Failure::Kind::NoInventory: return "Cannot locate inventory data";
    case Failure::Kind::InventoryCorrupted: return "Inventory data corrupted";
    case Failure::Kind::NoSaveLoaded: return "No save is loaded; load a slot first";
    case Failure::Kind::NeedsItemData: return "Adding items needs the game's own item data";
    case Failure::Kind::BadAddCount: return "The count to add is a whole number from 1 to 2147483647";
    case Failure::Kind::CountTooLarge: return "That count is too large";
    case Failure::Kind::SameCategory: return "Exchange takes an item of the same category";
    case Failure::Kind::InUse:
        return "This item is in use in the game (switched on, lit or armed); change it in the game first";
    case Failure::Kind::Scripted:
        return "This item belongs to a script of the game; drop or use it in the game instead";
    case Failure::Kind::NotReadWhole: return "The save file could not be read whole; load it again";
    case Failure::Kind::CannotWalk:
        return "After this change the inventory could not be read again; make it in the game";
    case Failure::Kind::TakeArmorOff: return "Take the armor off in the game before changing it";
    case Failure::Kind::NoSuchRow: return "No row " + s + " in the listing";
    case Failure::Kind::NoSuchItem: return "No item " + s + " in the catalog";
    case Failure::Kind::BadCount: return "The count is a whole number from 0 to 2147483647";
    case Failure::Kind::CannotWriteOutput: return "Cannot write the output: " + s;
    case Failure::Kind::OutputAfterWrite: return "The save was written; cannot write the output: " + s;
    }
    return {};
}

} // namespace vrok
