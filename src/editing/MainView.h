#pragma once

#include <string>
#include <vector>

namespace vrok {

// A row of the owner box: whose inventory the list shows. The window writes the player's row and the mark of a
// member that is not on the current map in its own language; a member's name is the game's.
struct OwnerRow {
    bool player = false;
    std::string name;  // a member's name, UTF-8
    bool onMap = true; // false: listed but not editable, and cannot be chosen
};

// What the editing logic needs of the main window. Every text is UTF-8.
class MainView {
public:
    virtual ~MainView() = default;

    // The slot box.
    virtual std::string slotText() const = 0;

    // The owner box: filled with `rows` and the first selected, enabled when there are any; empty, it is disabled.
    // Neither this nor selecting a row fires a change.
    virtual void setOwnerRows(const std::vector<OwnerRow>& rows) = 0;
    virtual int selectedOwnerRow() const = 0; // -1 when none
    virtual void selectOwnerRow(int row) = 0;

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
