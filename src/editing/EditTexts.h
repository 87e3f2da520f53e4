#pragma once

#include <string>

#include "savegame/SaveGame.h"

namespace vrok {

// The editor's own texts for its edits and its Save, for the windows and vrok-edit alike.
inline const std::string kNeedsItemData = "Adding items needs the game's own item data";
inline const std::string kBadAddCount = "The count to add is a whole number from 1 to 2147483647";
inline const std::string kChangedOnDisk = "Save file was changed by another program; load it again";

// What a Save that did not happen says; empty when it was written.
inline std::string WriteMessage(WriteResult result, const SaveGame& save)
{
    switch (result) {
    case WriteResult::Written: break;
    // Every write goes to a new file renamed over the save, so a failed one leaves the save as it was.
    case WriteResult::Failed:
        return "Cannot write file " + save.path() + "\nThe save is unchanged and the edits are kept.";
    case WriteResult::ChangedOnDisk: return kChangedOnDisk;
    case WriteResult::BackupFailed: return "Cannot write backup file " + save.backupPath();
    }
    return {};
}

} // namespace vrok
