#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "catalog/ItemCatalog.h"
#include "savegame/SaveBytes.h"

namespace vrok {

// What an edit did, for the list to show.
struct EditDone {
    // The row to show: the new, grown or changed entry's; after a Remove the one below it (or the new last row),
    // -1 when none is left.
    int row = -1;
    // Every row's text when the edit walked the inventory again (an entry put in or taken out); empty when only
    // `row` changed.
    std::vector<std::string> rows;
};

// The edits of a walked inventory (SaveBytes::ListInventory or ListOwner), each as the game would make it on the
// owner's inventory; the refusal, none when done, and then the bytes are as they were. The caller's contract: the
// inventory was walked. Every edit that writes is refused with InventoryCorrupted when the owner's capacity is
// negative, below its length or past kMaxInventoryCapacity (the game's memory would overrun on load).

// The largest id below the player's among the walked inventory's entries, nested ones too; 0 when none.
std::int32_t LargestInventoryId(const SaveBytes& bytes);

// Why Add cannot work with this catalog at all: NeedsItemData without the game's item data; none when it can.
[[nodiscard]] Failure AddRefusal(const ItemCatalog& catalog);
// Adds `count` (1 or more: BadAddCount) of `itemNumber` (NoSuchItem): stacked onto an entry the game would stack
// it onto, else a new record appended, the capacity grown by ten when full; a new record is refused while the
// owner's other ids are not known (CannotReadMap, NeedsGameFiles: SaveBytes::setLargestOtherId).
[[nodiscard]] Failure Add(SaveBytes& bytes, std::int32_t itemNumber, std::int32_t count, const ItemCatalog& catalog,
                          EditDone& done);
// Takes the row's entry and what it holds out (NoSuchRow for a row not listed).
[[nodiscard]] Failure Remove(SaveBytes& bytes, int row, const ItemCatalog& catalog, EditDone& done);
// Makes the row's entry `itemNumber` of the same category, a new record keeping count, id, elevation, contents
// and the hand and worn bits; a container is never exchanged.
[[nodiscard]] Failure Exchange(SaveBytes& bytes, int row, std::int32_t itemNumber, const ItemCatalog& catalog,
                               EditDone& done);
// Sets the row's count (0 or more: BadCount).
[[nodiscard]] Failure ChangeCount(SaveBytes& bytes, int row, std::int32_t count, EditDone& done);

} // namespace vrok
