/*
 * Turns a Failure into the text the user sees. MessageText chooses the wording by the failure's
 * kind and fills in its subject and its numbered facts. A fact the failure does not carry reads as
 * empty text. The archive and proto messages are built from shared prefixes, so they all begin
 * with the same lead about the game's item data. PartlyWrittenText reuses MessageText to report a
 * Save of two files in which only the first write succeeded.
 */
#include "editing/Messages.h"

#include "catalog/ItemCatalog.h"

namespace vrok {

std::string MessageText(const Failure& failure)
{
    const std::string& s = failure.subject;
    // Reading past the failure's facts gives an empty string rather than an out-of-range access. A
    // failure with fewer facts than its message names still gives a message, with a blank where
    // each missing fact would go.
    const auto fact = [&](std::size_t i) { return i < failure.facts.size() ? failure.facts[i] : std::string(); };
    // The game's data: what is wrong and where, after this.
    const std::string data = "Cannot read the game's item data: ";
    // These prefixes are built for every kind, even ones that do not use them. `entry` takes the
    // entry's number from fact(0), so every entry message below reads its other facts from index 1
    // on.
    const std::string archive = "the archive " + s + " is broken: ";
    const std::string entry = archive + "entry " + fact(0);
    switch (failure.kind) {
    // None has no wording; it falls out of the switch to the empty result.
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
    // The subject holds the line number as text.
    case Failure::Kind::ItemInfoLine: return "Item info file parse error on line #" + s;
    case Failure::Kind::NoGameFolder: return "No game folder at " + s;
    case Failure::Kind::NoGameFound: return "No game folder found";
    case Failure::Kind::NoItemData: return "No item data in the game folder " + s;
    case Failure::Kind::NoSuchFolder: return "No folder " + s;
    case Failure::Kind::NoSuchFile: return "No file " + s;
    case Failure::Kind::NotAGameFolder: return "No fallout2.cfg, master.dat or fallout2*.exe in " + s;
    case Failure::Kind::NoSteamGame: return "No appmanifest_38410.acf in the Steam library " + s;
    case Failure::Kind::NoGameListed: return "No Fallout 2 listed in " + s;
    case Failure::Kind::StoreFileTooLarge:
        // fact(0) is the limit in KiB, not the file's size.
        return s + " is larger than any configuration or store file the editor reads (" + fact(0) + " KiB at most)";
    // As the registry reader of the system the design ran on worded them.
    case Failure::Kind::RegistryValueNotText: return "Invalid data type for '" + s + "'";
    case Failure::Kind::RegistryValueUnreadable: return "Failed to get data for '" + s + "'";
    case Failure::Kind::TooManySteamLibraries:
        // fact(0) is how many were looked at, so the text tells the user that the rest were
        // skipped.
        return "More Steam libraries listed in " + s + " than the " + fact(0) + " looked at";
    case Failure::Kind::TooManyLutrisGames: return "More game files in " + s + " than the " + fact(0) + " looked at";
    case Failure::Kind::RegistryLineTooLong:
        return "A line of " + s + " is longer than any the lookup reads (" + fact(0) + " KiB at most)";
    case Failure::Kind::ArchiveCannotOpen: return data + "cannot open the archive " + s;
    case Failure::Kind::ArchiveTooShort: return data + archive + "too short for an archive";
    case Failure::Kind::ArchiveSizeNotFileSize:
        // fact(0) is the size the archive records and fact(1) is the file's real size.
        return data + archive + "the archive's size (" + fact(0) + ") is not the file's (" + fact(1) + ")";
    case Failure::Kind::ArchiveDirectoryPastEnd:
        return data + archive + "the directory's size (" + fact(0) + ") runs past the archive";
    case Failure::Kind::ArchiveDirectoryUnreadable: return data + archive + "the directory cannot be read";
    case Failure::Kind::ArchiveCountPastDirectory:
        return data + archive + "the file count (" + fact(0) + ") runs past the directory";
    case Failure::Kind::ArchiveEntryPastDirectory:
        return data + archive + "entry " + fact(0) + " runs past the directory";
    case Failure::Kind::ArchiveNameLengthPastDirectory:
        return data + archive + "the name length of entry " + fact(0) + " runs past the directory";
    // fact(1) is the flag's value; fact(0) is already in `entry`.
    case Failure::Kind::ArchiveEntryUnknownFlag: return data + entry + " has an unknown compression flag " + fact(1);
    case Failure::Kind::ArchiveEntryPastData: return data + entry + " runs past the archive's data";
    case Failure::Kind::ArchiveEntryLargerThanStored: return data + entry + " is larger than its stored bytes";
    case Failure::Kind::ArchiveEntryLargerThanStream: return data + entry + " is larger than its stream can hold";
    case Failure::Kind::ArchiveEntryTooLarge:
        // fact(1) is the entry's size in bytes and fact(2) is the limit in MB.
        return data + entry + " is larger than any file the editor reads (" + fact(1) + " bytes; " + fact(2) +
               " MB at most)";
    case Failure::Kind::ArchiveEntryUnreadable: return data + entry + " cannot be read";
    case Failure::Kind::ArchiveEntryNotInflated: return data + entry + " cannot be inflated";
    case Failure::Kind::ArchiveEntryInflatesPastSize: return data + entry + " inflates past its size";
    case Failure::Kind::ArchiveEntryBadStream: return data + entry + " is not a good zlib stream";
    case Failure::Kind::GameFileTooLarge:
        return data + s + " is larger than any file the editor reads (" + fact(0) + " MB at most)";
    case Failure::Kind::GameFileUnreadable: return data + "cannot read " + s;
    case Failure::Kind::NoItemsListed: return data + "no items in " + s;
    // The limit comes from kMaxItemCount, so it always matches the catalog's own cap.
    case Failure::Kind::TooManyItems: return data + "more than " + std::to_string(kMaxItemCount) + " items in " + s;
    // For the proto kinds, fact(0) is the item number and the subject names the list or proto
    // file.
    case Failure::Kind::ItemWithoutProto: return data + "item " + fact(0) + " has no proto in " + s;
    case Failure::Kind::ProtoMissing: return data + "the proto " + s + " of item " + fact(0) + " is missing";
    case Failure::Kind::ProtoTooShort: return data + "the proto of item " + fact(0) + " is too short: " + s;
    case Failure::Kind::ProtoUnknownType:
        return data + "the proto of item " + fact(0) + " has an unknown type " + fact(1) + ": " + s;
    case Failure::Kind::NoGameOfSave:
        return "No game with its item data was found for " + s + "; name the game's folder with --game PATH";
    case Failure::Kind::NoInventory: return "Cannot locate inventory data";
    case Failure::Kind::InventoryCorrupted: return "Inventory data corrupted";
    case Failure::Kind::NoSaveLoaded: return "No save is loaded; load a slot first";
    case Failure::Kind::NeedsItemData: return "Adding items needs the game's own item data";
    // Add needs at least 1, while BadCount below allows 0 for a count that is changed.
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
    // Worded the same as CannotOpenFile, so the user sees one message for either kind.
    case Failure::Kind::NoMapFile: return "Cannot open file " + s;
    case Failure::Kind::CannotReadMap: return "Cannot read the map file " + s;
    case Failure::Kind::NotOnThisMap: return s + " is not on the current map";
    case Failure::Kind::NeedsGameFiles:
        return "Adding items to a party member needs the game's own files, to give the new item an id that "
               "nothing else on the map has";
    case Failure::Kind::NoSuchRow: return "No row " + s + " in the listing";
    case Failure::Kind::NoSuchItem: return "No item " + s + " in the catalog";
    case Failure::Kind::BadCount: return "The count is a whole number from 0 to 2147483647";
    case Failure::Kind::NoSuchMember: return "No party member " + s + " in this save";
    case Failure::Kind::CannotWriteOutput: return "Cannot write the output: " + s;
    case Failure::Kind::OutputAfterWrite: return "The save was written; cannot write the output: " + s;
    }
    // Reached for None and for any kind value the switch does not list.
    return {};
}

std::string PartlyWrittenText(const Failure& failure, const std::string& written, const std::string& notWritten)
{
    // The failure's own first line only: what follows it speaks of the save as one file.
    const std::string why = MessageText(failure);
    // Only the text up to the first newline is kept; with no newline, find gives npos and substr
    // keeps it all. For CannotWriteFile this drops the second line, which speaks of the save as
    // one file, and then says which file was saved and which was not.
    return why.substr(0, why.find('\n')) + "\n" + written + " was saved; " + notWritten +
           " was not: its changes are kept, Save again to write them";
}

} // namespace vrok
