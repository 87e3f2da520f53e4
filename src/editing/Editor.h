#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "discovery/SaveLocation.h"
#include "editing/ItemFilter.h"
#include "editing/MainView.h"
#include "editing/PartyNames.h"
#include "savegame/InventoryEdits.h"
#include "savegame/SaveGame.h"
#include "savegame/SlotParty.h"

namespace vrok {

class FileSystem;

// The catalog made at start-up: where its items came from, the failures to show, whether the program can go on.
struct CatalogStart {
    std::string source;
    std::vector<Failure> failures;
    bool usable = false;
};

// What the editor needs of the system, so tests can hand it fakes.
struct EditorPlatform {
    FileSystem* files = nullptr;
    char pathSeparator = '\\';
    // Where the game and its saves are (a lookup's failure in the game it gives). None given: no game.
    std::function<FoundGame()> locateGame;
    // Fills the catalog for the game's saves. None given: an empty catalog.
    std::function<CatalogStart(const FoundGame&, ItemCatalog&)> loadCatalog;
    // The game's critter names (pro_crit.msg), for the party's rows. None given: "Party member PID".
    std::function<CritterNames(const FoundGame&)> critterNames;
    // The game's scenery types, for the walk of the map a member's new item's id needs. None given: none.
    std::function<SceneryTypes(const FoundGame&)> sceneryTypes;
};

// The main window's logic: start-up, the load and save flow and the entry edits, named after the events.
class Editor {
public:
    Editor(MainView& view, EditorPlatform platform);

    // Start-up: the save-game location, then the item catalog. Lets a registry error through.
    void FormCreate();

    void ComboBox1Change();
    void Button1Click(); // Load
    // The owner box's choice: that owner's inventory in the list, no row selected. A member that is not on the
    // current map cannot be chosen: the box goes back to the owner shown and nothing else changes.
    void ComboBox2Change();
    void Button2Click(); // Save
    // Whether the window may close: not when Yes was answered and the save did not happen.
    bool FormClose();
    // "Save changes?": Save on Yes. False when Yes was answered and the save did not happen, so the caller
    // keeps the edits instead of going on.
    bool AskToSave();

    void ListBox1Click();
    void Button4Click(); // Exchange
    void Button5Click(); // Change

    // Whether Add can work: the message to show instead of the add dialog ("Adding items needs the game's own item
    // data"), empty when it can.
    std::string AddRefusal() const;
    // "Přidat…" before its dialog: the filter the dialog lists from, made at the first Add (the catalog is fixed by
    // then); null after the refusal, or "No save is loaded" before a Load, was shown as a message.
    const ItemFilter* StartAdd();
    // Adds `count` of `itemNumber` (the add dialog's choice; the count text read as Change reads the count box).
    // Shows a refusal or a bad count as a message and changes nothing. After an Add the inventory list is rebuilt
    // and the new or grown row is selected (MainView::selectInventoryRow) and followed as a click would (exchange
    // list, count box), Modified set.
    void AddItem(std::int32_t itemNumber, const std::string& countText);
    // "Odebrat": removes the selected entry; nothing without a selection, "No save is loaded" before a Load. Rebuilds
    // the list, selects the row below (or the new last row) and follows it as a click would; Modified set. A refusal
    // shows its message.
    void Button7Click();

    bool Modified() const { return m_modified; }
    // The owners the box lists since the last Load, and the one whose inventory the list shows.
    const std::vector<OwnerRow>& Owners() const { return m_owners; }
    int ShownOwner() const { return m_shownOwner; }
    bool SlotChanged() const { return m_slotChanged; }
    ItemCategory SelectedCategory() const { return m_selectedCategory; }
    std::int32_t ShownQuantity() const { return m_shownQuantity; }
    // The selected entry's count in the save, where the up-down starts when the count box holds no number; none
    // when no listed row is selected.
    std::optional<std::int32_t> SelectedEntryCount() const;

    const ItemCatalog& catalog() const { return m_catalog; }
    // Where the catalog's items came from: the game's items.lst or the item info file.
    const std::string& catalogSource() const { return m_catalogSource; }
    const SaveGame& saveGame() const { return m_saveGame; }
    // The party of the loaded save: its current map file, its members and their edits until a Save.
    const SlotParty& party() const { return m_party; }
    // The bytes of the owner shown: SAVE.DAT's for the player, the map file's for a member.
    const SaveBytes& shownBytes() const { return m_shownOwner > 0 ? m_party.bytes() : m_saveGame.bytes(); }
    const SaveLocation& location() const { return m_location; }
    // The game folder and the save folder in use, as lines for the Info box; none when no game was found.
    std::vector<std::string> GameFolderLines() const;
    // What the Info box shows under the notice, UTF-8: "Items: <number> from <source>", then the game folder lines,
    // then the loaded slot's current map file ("Map file: PATH").
    std::string InfoLines() const;

private:
    // The entry's row text for the view; shows the message and empties the list when the entry fails its check.
    std::string EntryText(int position);
    // The selected entry's position in the window, -1 when no listed row is selected.
    int selectedEntry() const;
    // Shows the selected entry's new text and marks the edit; false when the entry failed its check.
    bool rebuildSelectedRow(int entry);
    // Add and Remove before a save's inventory is listed (no Load, or a failed one): says so; false when listed.
    bool refusedWithoutInventory();
    // After an Add or a Remove: the rows the edit made (or the one it grew), its row selected and followed as a
    // click.
    void rebuildInventory(const EditDone& done);

    MainView& m_view;
    EditorPlatform m_platform;
    ItemCatalog m_catalog;
    std::string m_catalogSource;
    SaveLocation m_location;
    SaveGame m_saveGame;
    bool m_modified = false;
    bool m_slotChanged = false;
    bool m_listed = false;
    ItemCategory m_selectedCategory = ItemCategory::ARMOR;
    std::int32_t m_shownQuantity = 0;
    std::unique_ptr<ItemFilter> m_itemFilter;
    SaveBytes& shownBytes() { return m_shownOwner > 0 ? m_party.bytes() : m_saveGame.bytes(); }
    // After a Load: the party's rows after the player's, the player's new ids past the map's.
    void loadParty(const std::string& path);
    // Marks an edit of the owner shown, so Save writes its file.
    void edited();
    // The game's scenery types, read at the first Add that asks for them.
    const CritterNames& critterNames();
    const SceneryTypes& sceneryTypes();

    std::vector<OwnerRow> m_owners;
    int m_shownOwner = -1;
    SlotParty m_party;
    bool m_playerModified = false;
    std::optional<CritterNames> m_critterNames;
    SceneryTypes m_scenery;
    bool m_sceneryRead = false;
};

} // namespace vrok
