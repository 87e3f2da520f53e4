#include "editing/Editor.h"

#include "editing/CountText.h"
#include "editing/MainView.h"
#include "editing/SaveName.h"

namespace vrok {

namespace {

const std::string kCannotWrite = "Cannot write file ";
// Every write goes to a new file renamed over the save, so a failed one leaves the save as it was.
const std::string kSaveUnchanged = "\nThe save is unchanged and the edits are kept.";
const std::string kCannotWriteBackup = "Cannot write backup file ";
const std::string kChangedOnDisk = "Save file was changed by another program; load it again";

} // namespace

Editor::Editor(MainView& view, EditorPlatform platform)
    : m_view(view), m_platform(std::move(platform)), m_saveGame(*m_platform.files)
{}

void Editor::FormCreate()
{
    m_location.LocateSaveGames(m_platform.locateGame ? m_platform.locateGame()
                                                     : InstalledGame(std::string(), m_platform.pathSeparator),
                               m_platform.pathSeparator);
    if (!m_location.Game().message.empty()) {
        m_view.showMessage(m_location.Game().message);
    }
    if (!m_platform.loadCatalog) {
        return;
    }
    const CatalogStart start = m_platform.loadCatalog(m_location.Game(), m_catalog);
    m_catalogSource = start.source;
    for (const std::string& message : start.messages) {
        m_view.showMessage(message);
    }
    if (!start.usable) {
        m_view.requestTerminate();
    }
}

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
    return lines;
}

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
    m_modified = false;
    m_slotChanged = false;

    m_view.clearInventory();
    m_view.setExchangeRows({});
    m_view.setNameLabel(std::string());

    const LoadOutcome outcome = m_saveGame.LoadSaveFile(m_location.SaveFilePath(m_view.slotText()), m_catalog);
    if (!outcome.opened) {
        m_view.showMessage(outcome.message);
        return;
    }
    m_view.setNameLabel(SaveNameToUtf8(outcome.name, m_location.Game()));
    if (!outcome.message.empty()) {
        m_view.showMessage(outcome.message);
        return;
    }
    for (const std::string& row : outcome.rows)
        m_view.addInventoryRow(row);
}

void Editor::Button2Click()
{
    if (!m_modified)
        return;
    // A failed or refused write keeps the edits, so Save or the question at closing can try again.
    switch (m_saveGame.WriteSaveWindow()) {
    case WriteResult::Written: m_modified = false; break;
    case WriteResult::Failed: m_view.showMessage(kCannotWrite + m_saveGame.path() + kSaveUnchanged); break;
    case WriteResult::ChangedOnDisk: m_view.showMessage(kChangedOnDisk); break;
    case WriteResult::BackupFailed: m_view.showMessage(kCannotWriteBackup + m_saveGame.backupPath()); break;
    }
}

bool Editor::FormClose()
{
    return !m_modified || AskToSave();
}

bool Editor::AskToSave()
{
    if (!m_view.askSaveChanges())
        return true;
    Button2Click();
    return !m_modified;
}

int Editor::selectedEntry() const
{
    const int row = m_view.selectedInventoryRow();
    if (row < 0 || row >= m_saveGame.listedCount())
        return -1;
    return m_saveGame.EntryTable(row);
}

std::optional<std::int32_t> Editor::SelectedEntryCount() const
{
    const int entry = selectedEntry();
    if (entry < 0)
        return std::nullopt;
    return m_saveGame.entryCount(entry);
}

void Editor::ListBox1Click()
{
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    const std::int32_t itemNumber = m_saveGame.entryItem(entry);
    if (!m_catalog.isValidItem(itemNumber))
        return;
    m_selectedCategory = m_catalog.item(itemNumber).Category;

    const ExchangeList* list = m_catalog.exchangeList(m_selectedCategory);
    m_view.setExchangeRows(list != nullptr ? std::vector<std::string>(list->Texts.begin(), list->Texts.end())
                                           : std::vector<std::string>());

    const std::int32_t count = m_saveGame.entryCount(entry);
    m_view.setCountText(std::to_string(count));
    m_shownQuantity = count;
}

void Editor::Button4Click()
{
    const int row = m_view.selectedExchangeRow();
    const ExchangeList* list = m_catalog.exchangeList(m_selectedCategory);
    if (row < 0 || list == nullptr || row >= static_cast<int>(list->ItemNumbers.size()))
        return;
    const std::int32_t newItem = list->ItemNumbers[static_cast<std::size_t>(row)];
    std::int32_t number1 = 0;
    std::int32_t number2 = 0;
    if (m_selectedCategory == ItemCategory::WEAPON) {
        number1 = m_catalog.item(newItem).Number1;
        number2 = m_catalog.item(newItem).Number2;
    }

    const int entry = selectedEntry();
    if (entry < 0)
        return;
    m_saveGame.setEntryItem(entry, newItem);
    // A second number of 0 says the catalog has no weapon data for the item (a weapon without ammunition gives
    // -1), so the entry keeps what the game wrote. Other categories count as 0: their entries are too short to
    // hold weapon fields.
    if (number2 != 0)
        m_saveGame.setWeaponFields(entry, number1, number2);
    rebuildSelectedRow(entry);
}

void Editor::Button5Click()
{
    // A negative count would make the entry fail its check and empty the list: refused like any non-number.
    const std::optional<std::int32_t> number = ParseCountText(m_view.countText(), m_view.thousandsSeparator());
    if (!number || *number < 0) {
        m_view.setCountText(std::to_string(m_shownQuantity));
        return;
    }
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    if (*number == m_saveGame.entryCount(entry))
        return;
    m_saveGame.setEntryCount(entry, *number);
    if (rebuildSelectedRow(entry))
        m_shownQuantity = *number;
}

bool Editor::rebuildSelectedRow(int entry)
{
    const std::string text = EntryText(entry);
    if (text.empty())
        return false;
    m_view.setInventoryRow(m_view.selectedInventoryRow(), text);
    m_modified = true;
    return true;
}

std::string Editor::EntryText(int position)
{
    std::string text = m_saveGame.EntryText(position, m_catalog);
    if (text.empty()) {
        m_view.showMessage(kInventoryCorrupted);
        m_view.clearInventory();
    }
    return text;
}

} // namespace vrok
