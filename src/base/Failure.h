#pragma once

#include <string>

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
        // The game; subject: the path asked for (NoGameFolder, NoItemData) or what is wrong and where (GameItemData).
        NoGameFolder,
        NoGameFound,
        NoItemData,
        GameItemData,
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
        // Edits named on a command line; subject: the number given.
        NoSuchRow,
        NoSuchItem,
        BadCount,
        // A tool's output; subject: why.
        CannotWriteOutput,
        OutputAfterWrite, // the same, after the save was written
    };

    Kind kind = Kind::None;
    std::string subject;

    Failure() = default;
    // Not explicit: a kind alone reads as its failure (`return Failure::Kind::InUse;`).
    Failure(Kind what, std::string about = {}) : kind(what), subject(std::move(about)) {}

    explicit operator bool() const { return kind != Kind::None; }
    friend bool operator==(const Failure&, const Failure&) = default;
};

} // namespace vrok
