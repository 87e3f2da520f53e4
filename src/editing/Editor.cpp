/*
 * Carries out the main window's events against the save-game model. MainView calls the handlers,
 * which read or edit the bytes of the owner shown and then rebuild the rows they changed.
 * FormCreate must run first: it locates the game and its slots and fills the item catalog. A Load
 * builds m_owners, the player and then the party, and sets m_listed. Edits mark m_modified, and
 * also m_playerModified when the player is shown. Save writes the save, then the map file. Loading
 * another slot or closing the window asks about saving while edits are unwritten.
 */
#include "editing/Editor.h"

#include <algorithm>

#include "editing/CountText.h"
#include "editing/MainView.h"
#include "editing/Messages.h"
#include "editing/SaveName.h"
#include "savegame/InventoryEdits.h"

namespace vrok {

// m_saveGame and m_party read *m_platform.files, so m_platform, which is moved in first, must stay
// declared before them.
Editor::Editor(MainView& view, EditorPlatform platform)
    : m_view(view), m_platform(std::move(platform)), m_saveGame(*m_platform.files), m_party(*m_platform.files)
{}

void Editor::FormCreate()
{
    // Without locateGame, the installed game is looked for with an empty install path.
    m_location.LocateSaveGames(m_platform.locateGame ? m_platform.locateGame()
                                                     : InstalledGame(std::string(), m_platform.pathSeparator),
                               m_platform.pathSeparator);
    // A game that was not found is reported, but start-up goes on.
    if (m_location.Game().failure) {
        m_view.showMessage(MessageText(m_location.Game().failure));
    }
    // Without loadCatalog the catalog stays as it is and its source stays empty.
    if (!m_platform.loadCatalog) {
        return;
    }
    const CatalogStart start = m_platform.loadCatalog(m_location.Game(), m_catalog);
    m_catalogSource = start.source;
    for (const Failure& failure : start.failures) {
        m_view.showMessage(MessageText(failure));
    }
    // Each failure has been shown first. Only an unusable catalog ends the program.
    if (!start.usable) {
        m_view.requestTerminate();
    }
}

// A save given alone gives a single line, and no source at all (an empty how) gives none.
// Otherwise there are two lines, or three when Windows redirected the saves.
std::vector<std::string> Editor::GameFolderLines() const
{
    const FoundGame& game = m_location.Game();
    if (!game.saveFile.empty()) {
        return {"Save file: " + game.saveFile};
    }
    if (game.how.empty()) {
        return {};
    }
    std::vector<std::string> lines{"Game folder: " + game.gameFolder, "Save folder: " + game.saveFolder};
    if (!game.virtualStoreFolder.empty()) {
        lines.push_back("Saves Windows redirected: " + game.virtualStoreFolder);
    }
    return lines;
}

std::string Editor::InfoLines() const
{
    std::string lines = "Items: " + std::to_string(m_catalog.ItemCount()) + " from " + m_catalogSource;
    for (const std::string& line : GameFolderLines()) {
        lines += '\n' + line;
    }
    if (m_party.loaded()) {
        lines += "\nMap file: " + m_party.mapPath();
    }
    return lines;
}

// Load does nothing until the slot box has changed since the last Load.
void Editor::ComboBox1Change()
{
    m_slotChanged = true;
}

void Editor::Button1Click()
{
    if (!m_slotChanged)
        return;
    // A Yes whose save did not happen keeps the loaded save and its edits; the slot stays picked for another try.
    if (m_modified && !AskToSave())
        return;
    // The old state is cleared before loading, so a load that fails leaves an empty window with
    // nothing to edit.
    m_modified = false;
    m_playerModified = false;
    m_slotChanged = false;
    m_party.clear();

    m_view.clearInventory();
    m_view.setExchangeRows({});
    m_view.setNameLabel(std::string());
    m_owners.clear();
    m_shownOwner = -1;
    m_view.setOwnerRows(m_owners);
    m_listed = false;

    const std::string path = m_location.SaveFilePath(m_view.slotText());
    const LoadOutcome outcome = m_saveGame.LoadSaveFile(path, m_catalog);
    if (!outcome.opened) {
        m_view.showMessage(MessageText(outcome.failure));
        return;
    }
    // The save's name is shown even when its inventory cannot be listed.
    m_view.setNameLabel(SaveNameToUtf8(outcome.name, m_location.Game()));
    // A failure after opening lists no rows. m_listed stays false, so every edit is refused until
    // a Load succeeds.
    if (outcome.failure) {
        m_view.showMessage(MessageText(outcome.failure));
        return;
    }
    for (const std::string& row : outcome.rows)
        m_view.addInventoryRow(row);
    m_listed = true;
    // Every Load starts with the player's own inventory.
    OwnerRow player;
    player.player = true;
    // Owner row 0 is always the player; row m+1 is party member m.
    m_owners = {player};
    m_shownOwner = 0;
    loadParty(path);
    m_view.setOwnerRows(m_owners);
}

void Editor::loadParty(const std::string& path)
{
    // A slot without its map file has no party to show; the player's edits go on as without one. A map file that
    // is there but cannot be read is said, or the party would seem to be gone.
    if (const Failure failure = m_party.Load(path, m_saveGame.file().bytes(), m_platform.pathSeparator)) {
        if (failure.kind != Failure::Kind::NoMapFile)
            m_view.showMessage(MessageText(failure));
        return;
    }
    for (std::size_t m = 0; m < m_party.members().size(); ++m) {
        OwnerRow row;
        row.name = MemberName(m_party, m, m_catalog, critterNames());
        // A negative record marks a member who is not on this map, and ComboBox2Change refuses to
        // show such a member.
        row.onMap = m_party.members()[m].record >= 0;
        m_owners.push_back(row);
    }
}

// The game does not change while the editor runs: its texts are read once, at the first party shown.
const CritterNames& Editor::critterNames()
{
    // The result is kept even when no names source exists, so the empty names are not asked for
    // again.
    if (!m_critterNames)
        m_critterNames = m_platform.critterNames ? m_platform.critterNames(m_location.Game()) : CritterNames{};
    return *m_critterNames;
}

const SceneryTypes& Editor::sceneryTypes()
{
    // A separate flag is needed because nullptr is a valid answer that must not be fetched again.
    if (!m_sceneryRead) {
        m_scenery = m_platform.sceneryTypes ? m_platform.sceneryTypes(m_location.Game()) : nullptr;
        m_sceneryRead = true;
    }
    return m_scenery;
}

void Editor::edited()
{
    m_modified = true;
    // m_shownOwner is 0 for the player and -1 before any Load, so both mark the player's save as
    // changed.
    if (m_shownOwner <= 0)
        m_playerModified = true;
}

void Editor::ComboBox2Change()
{
    const int row = m_view.selectedOwnerRow();
    if (row == m_shownOwner)
        return;
    // An owner row that is out of range or off the map puts the earlier owner back in the box.
    if (row < 0 || row >= static_cast<int>(m_owners.size()) || !m_owners[static_cast<std::size_t>(row)].onMap) {
        m_view.selectOwnerRow(m_shownOwner);
        return;
    }
    std::vector<std::string> rows;
    if (row > 0) {
        if (Failure failure = m_party.ListMember(static_cast<std::size_t>(row - 1), m_catalog, rows)) {
            // The party's failure does not know the member's name, so the owner row's name is put
            // in.
            if (failure.kind == Failure::Kind::NotOnThisMap)
                failure.subject = m_owners[static_cast<std::size_t>(row)].name;
            m_view.showMessage(MessageText(failure));
            m_view.selectOwnerRow(m_shownOwner);
            return;
        }
    } else {
        const SaveBytes& player = m_saveGame.bytes();
        for (int r = 0; r < player.listedCount(); ++r)
            rows.push_back(player.EntryText(player.EntryTable(r), m_catalog));
    }
    m_shownOwner = row;
    m_view.clearInventory();
    m_view.setExchangeRows({});
    for (const std::string& text : rows)
        m_view.addInventoryRow(text);
}

void Editor::Button2Click()
{
    if (!m_modified)
        return;
    // Each changed file is written whole and alone; a failed or refused write keeps its edits (and the other
    // file's that were not written yet), so Save or the question at closing can try again.
    bool saveWritten = false;
    if (m_playerModified) {
        // The save is written first. When it fails, the map file is not touched and both sets of
        // edits stay pending.
        if (const Failure failure = m_saveGame.WriteSaveWindow()) {
            m_view.showMessage(MessageText(failure));
            return;
        }
        m_playerModified = false;
        saveWritten = true;
    }
    if (m_party.changed()) {
        if (const Failure failure = m_party.Write()) {
            // The save was written but the map file was not, so the message names both files.
            m_view.showMessage(saveWritten ? PartlyWrittenText(failure, m_saveGame.file().path(), m_party.mapPath())
                                           : MessageText(failure));
            return;
        }
    }
    // Only cleared when every changed file was written, so closing will still ask otherwise.
    m_modified = false;
}

bool Editor::FormClose()
{
    return !m_modified || AskToSave();
}

bool Editor::AskToSave()
{
    // When the user declines saving, the edits are dropped and the caller goes on.
    if (!m_view.askSaveChanges())
        return true;
    Button2Click();
    // True only when Save wrote everything; a failed write keeps the window and its edits.
    return !m_modified;
}

int Editor::selectedEntry() const
{
    const int row = m_view.selectedInventoryRow();
    // No selection (-1), or a row past the listed entries, gives -1. Otherwise EntryTable gives
    // the entry's byte position in the shown bytes.
    if (row < 0 || row >= shownBytes().listedCount())
        return -1;
    return shownBytes().EntryTable(row);
}

std::optional<std::int32_t> Editor::SelectedEntryCount() const
{
    const int entry = selectedEntry();
    if (entry < 0)
        return std::nullopt;
    return shownBytes().read32(entry + kCountOffset);
}

void Editor::ListBox1Click()
{
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    const std::int32_t itemNumber = shownBytes().read32(entry + kItemNumberOffset);
    // An item missing from the catalog leaves the exchange list and the count box as they were.
    if (!m_catalog.isValidItem(itemNumber))
        return;
    m_selectedCategory = m_catalog.item(itemNumber).Category;

    const ExchangeList* list = m_catalog.exchangeList(m_selectedCategory);
    m_view.setExchangeRows(list != nullptr ? std::vector<std::string>(list->Texts.begin(), list->Texts.end())
                                           : std::vector<std::string>());

    const std::int32_t count = shownBytes().read32(entry + kCountOffset);
    m_view.setCountText(std::to_string(count));
    // The shown count is kept so that a refused count text can be put back.
    m_shownQuantity = count;
}

void Editor::Button4Click()
{
    const int row = m_view.selectedExchangeRow();
    const ExchangeList* list = m_catalog.exchangeList(m_selectedCategory);
    // The exchange row indexes ItemNumbers of the selected item's category, the one set by the
    // last ListBox1Click.
    if (row < 0 || list == nullptr || row >= static_cast<int>(list->ItemNumbers.size()))
        return;
    const std::int32_t newItem = list->ItemNumbers[static_cast<std::size_t>(row)];
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    EditDone done;
    if (const Failure refused = Exchange(shownBytes(), m_view.selectedInventoryRow(), newItem, m_catalog, done)) {
        m_view.showMessage(MessageText(refused));
        return;
    }
    rebuildSelectedRow(entry);
}

void Editor::Button5Click()
{
    // A count ChangeCount refuses is put back like any non-number.
    const std::optional<std::int32_t> number = ParseCountText(m_view.countText(), m_view.thousandsSeparator());
    const int entry = selectedEntry();
    // Typing the same count makes no edit, so the save is not marked modified.
    if (number && entry >= 0 && *number == shownBytes().read32(entry + kCountOffset))
        return;
    EditDone done;
    const Failure refused =
        number ? ChangeCount(shownBytes(), entry >= 0 ? m_view.selectedInventoryRow() : -1, *number, done)
               : Failure::Kind::BadCount;
    if (refused.kind == Failure::Kind::BadCount) {
        m_view.setCountText(std::to_string(m_shownQuantity));
        return;
    }
    if (refused.kind == Failure::Kind::NoSuchRow)
        return;
    if (refused) {
        m_view.showMessage(MessageText(refused));
        return;
    }
    // The remembered count changes only once the row's text has been rebuilt from the new bytes.
    if (rebuildSelectedRow(entry))
        m_shownQuantity = *number;
}

std::string Editor::AddRefusal() const
{
    const Failure refused = vrok::AddRefusal(m_catalog);
    return refused ? MessageText(refused) : std::string();
}

const ItemFilter* Editor::StartAdd()
{
    // Both checks run again in AddItem, since the catalog or the loaded save can change while the
    // filter is open.
    if (const std::string refused = AddRefusal(); !refused.empty()) {
        m_view.showMessage(refused);
        return nullptr;
    }
    if (refusedWithoutInventory())
        return nullptr;
    // The filter is built at the first Add and reused afterwards.
    if (!m_itemFilter)
        m_itemFilter = std::make_unique<ItemFilter>(m_catalog);
    return m_itemFilter.get();
}

void Editor::AddItem(std::int32_t itemNumber, const std::string& countText)
{
    if (const std::string refused = AddRefusal(); !refused.empty()) {
        m_view.showMessage(refused);
        return;
    }
    if (refusedWithoutInventory())
        return;
    // An inventory that was not walked gets no new item, and no message.
    if (!shownBytes().walked())
        return;
    const std::optional<std::int32_t> count = ParseCountText(countText, m_view.thousandsSeparator());
    // A queued event attaches on load to the first item of the map with its id: a new item's id passes them all.
    const std::optional<std::size_t> member =
        m_shownOwner > 0 ? std::optional<std::size_t>(m_shownOwner - 1) : std::nullopt;
    // The largest id is taken across the save and the map, the shown member's own items included.
    // Scenery types are read only when a party is loaded.
    shownBytes().setLargestOtherId(
        m_party.LargestOtherId(m_saveGame.bytes(), member, m_catalog, m_party.loaded() ? sceneryTypes() : nullptr));
    EditDone done;
    Failure refused = count ? Add(shownBytes(), itemNumber, *count, m_catalog, done) : Failure::Kind::BadAddCount;
    // The map's path is only known here, so it becomes the failure's subject.
    if (refused.kind == Failure::Kind::CannotReadMap)
        refused.subject = m_party.mapPath();
    if (refused) {
        m_view.showMessage(MessageText(refused));
        return;
    }
    rebuildInventory(done);
}

void Editor::Button7Click()
{
    if (refusedWithoutInventory())
        return;
    if (selectedEntry() < 0)
        return;
    EditDone done;
    if (const Failure refused = Remove(shownBytes(), m_view.selectedInventoryRow(), m_catalog, done)) {
        m_view.showMessage(MessageText(refused));
        return;
    }
    rebuildInventory(done);
}

void Editor::rebuildInventory(const EditDone& done)
{
    edited();
    const int row = done.row;
    // When nothing was relisted and a row is given, only that row's text is replaced; otherwise
    // the whole list is rebuilt from done.rows.
    if (done.rows.empty() && row >= 0) {
        // Stacked onto an entry: that row alone changed.
        m_view.setInventoryRow(row, shownBytes().EntryText(shownBytes().EntryTable(row), m_catalog));
    } else {
        m_view.clearInventory();
        for (const std::string& text : done.rows)
            m_view.addInventoryRow(text);
    }
    // With no row left to select, the exchange list is emptied, since its category no longer
    // applies.
    if (row < 0) {
        m_view.setExchangeRows({});
        return;
    }
    m_view.selectInventoryRow(row);
    // Reselecting and calling ListBox1Click makes the exchange list and the count box follow the
    // edited entry.
    ListBox1Click();
}

bool Editor::refusedWithoutInventory()
{
    if (m_listed)
        return false;
    m_view.showMessage(MessageText(Failure::Kind::NoSaveLoaded));
    return true;
}

bool Editor::rebuildSelectedRow(int entry)
{
    const std::string text = EntryText(entry);
    // An unreadable entry has already been handled by EntryText, so nothing is marked edited.
    if (text.empty())
        return false;
    m_view.setInventoryRow(m_view.selectedInventoryRow(), text);
    edited();
    return true;
}

std::string Editor::EntryText(int position)
{
    std::string text = shownBytes().EntryText(position, m_catalog);
    // Empty text means the entry could not be read. The list is cleared and m_listed reset, so
    // every edit is refused until the next Load.
    if (text.empty()) {
        m_view.showMessage(MessageText(Failure::Kind::InventoryCorrupted));
        m_view.clearInventory();
        m_listed = false;
    }
    return text;
}

} // namespace vrok
