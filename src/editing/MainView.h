#pragma once

#include <string>
#include <vector>

namespace vrok {

// What the editing logic needs of the main window. Every text is UTF-8.
class MainView {
public:
    virtual ~MainView() = default;

    // The slot box.
    virtual std::string slotText() const = 0;

    // The inventory list. Replacing a row keeps it in place and selected and fires no click.
    virtual void clearInventory() = 0;
    virtual void addInventoryRow(const std::string& text) = 0;
    virtual void setInventoryRow(int row, const std::string& text) = 0;
    virtual int inventoryRowCount() const = 0;
    virtual int selectedInventoryRow() const = 0; // -1 when none
    virtual void selectInventoryRow(int row) = 0; // selects and scrolls into view, fires no click

    // The exchange list: filled with no row selected.
    virtual void setExchangeRows(const std::vector<std::string>& texts) = 0;
    virtual int selectedExchangeRow() const = 0; // -1 when none

    virtual void setNameLabel(const std::string& text) = 0;

    // The count box.
    virtual std::string countText() const = 0;
    virtual void setCountText(const std::string& text) = 0;
    // The user's thousands separator, as the up-down writes it ("" when the user groups nothing).
    virtual std::string thousandsSeparator() const = 0;

    // The plain message box: the text and one OK button, under the application's title.
    virtual void showMessage(const std::string& text) = 0;
    // "Save changes?" with Yes and No; true only for Yes.
    virtual bool askSaveChanges() = 0;
    // Ends the program when its event loop next runs.
    virtual void requestTerminate() = 0;
};

} // namespace vrok
