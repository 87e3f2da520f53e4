#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vrok {

// A failure as every layer under the editing layer reports it: what failed, and the one thing the text about it
// names. No layer below makes a text for the user; the editing layer does (editing/Messages.h), so each message
// is written once and reads alike wherever it is shown.
struct [[nodiscard]] Failure {
    enum class Kind {
        None,
        // Files; subject: the path.
        CannotOpenFile,
        CannotReadFile,
        // A whole file written over the one loaded; subject: the path written (the backup's for CannotWriteBackup).
        CannotWriteFile,
        ChangedOnDisk,
        CannotWriteBackup,
        AccessNotKept,
        // The item info file; subject: the line's number.
        ItemInfoLine,
        // The game; subject: the path asked for.
        NoGameFolder,
        NoGameFound,
        NoItemData,
        // Why the lookup passed a source over; subject: the folder, file or registry value's name the source named.
        NoSuchFolder,
        NoSuchFile,
        NotAGameFolder,
        NoSteamGame,             // the Steam library
        NoGameListed,            // the store's file
        StoreFileTooLarge,       // the largest read in KiB
        RegistryValueNotText,    // a value of another type than text
        RegistryValueUnreadable, // its data could not be fetched after its size was read
        // A list longer than any real one, looked at only up to its limit (the fact); subject: where it is.
        TooManySteamLibraries, // libraryfolders.vdf
        TooManyLutrisGames,    // Lutris's folder of game files
        RegistryLineTooLong,   // the registry file; the longest line read in KiB
        // The game's data archives; subject: the archive's path; facts: the numbers read, the entry's name first.
        ArchiveCannotOpen,
        ArchiveTooShort,
        ArchiveSizeNotFileSize, // the size stated, the file's
        ArchiveDirectoryPastEnd,
        ArchiveDirectoryUnreadable,
        ArchiveCountPastDirectory,
        ArchiveEntryPastDirectory,      // the entry's place, from 1
        ArchiveNameLengthPastDirectory, // the entry's place, from 1
        ArchiveEntryUnknownFlag,        // the entry's name, the flag
        ArchiveEntryPastData,
        ArchiveEntryLargerThanStored,
        ArchiveEntryLargerThanStream,
        ArchiveEntryTooLarge, // the entry's name, its size, the largest the editor reads in MB
        ArchiveEntryUnreadable,
        ArchiveEntryNotInflated,
        ArchiveEntryInflatesPastSize,
        ArchiveEntryBadStream,
        // The game's loose files; subject: the file's path.
        GameFileTooLarge, // the largest the editor reads in MB
        GameFileUnreadable,
        // The game's items; subject: where items.lst was found (facts: the item's number), or the proto's name
        // (ProtoMissing) or where it was found (facts: the item's number, then its type).
        NoItemsListed,
        TooManyItems,
        ItemWithoutProto,
        ProtoMissing,
        ProtoTooShort,
        ProtoUnknownType,
        // No game with item data holds the save; subject: the save's path.
        NoGameOfSave,
        // The save's inventory.
        NoInventory,
        InventoryCorrupted,
        // Edits the save refuses, as the game would not make them.
        NoSaveLoaded,
        NeedsItemData,
        BadAddCount,
        CountTooLarge,
        SameCategory,
        InUse,
        Scripted,
        NotReadWhole,
        CannotWalk,
        TakeArmorOff,
        // The party's map file; subject: its path (NoMapFile, CannotReadMap) or the member's name (NotOnThisMap).
        NoMapFile, // not beside the save: a party cannot be known
        CannotReadMap,
        NotOnThisMap,
        NeedsGameFiles, // a member's new item: the map's ids need the game's own files
        // Edits named on a command line; subject: the number given.
        NoSuchRow,
        NoSuchItem,
        BadCount,
        NoSuchMember,
        // A tool's output; subject: why.
        CannotWriteOutput,
        OutputAfterWrite, // the same, after the save was written
    };

    Kind kind = Kind::None;
    std::string subject;
    std::vector<std::string> facts; // what else the text names, in the order its kind gives

    Failure() = default;
    // Not explicit: a kind alone reads as its failure (`return Failure::Kind::InUse;`).
    Failure(Kind what, std::string about = {}, std::vector<std::string> more = {})
        : kind(what), subject(std::move(about)), facts(std::move(more))
    {}

    explicit operator bool() const { return kind != Kind::None; }
    friend bool operator==(const Failure&, const Failure&) = default;
};

} // namespace vrok
