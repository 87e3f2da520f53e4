#pragma once

#include <deque>
#include <string>
#include <vector>

#include "editing/MainView.h"

namespace vrok::test {

// A scripted main window: it keeps what the editor shows and answers the question from a queue.
class FakeView : public MainView {
public:
    std::string slot;
    std::vector<std::string> inventory;
    int inventorySelection = -1;
    std::vector<std::string> exchange;
    int exchangeSelection = -1;
    std::string nameLabel;
    std::string count = "1";
    std::string separator;
    std::vector<std::string> messages;
    std::deque<bool> answers; // Yes is true; an empty queue fails the test that did not expect the question
    int questions = 0;
    bool terminateRequested = false;
    int rowReplacements = 0;
    std::vector<OwnerRow> owners;
    int ownerSelection = -1;

    std::string slotText() const override { return slot; }

    void setOwnerRows(const std::vector<OwnerRow>& rows) override
    {
        owners = rows;
        ownerSelection = rows.empty() ? -1 : 0;
    }
    int selectedOwnerRow() const override { return ownerSelection; }
    void selectOwnerRow(int row) override { ownerSelection = row; }

    void clearInventory() override
    {
        inventory.clear();
        inventorySelection = -1;
    }
    void addInventoryRow(const std::string& text) override { inventory.push_back(text); }
    void setInventoryRow(int row, const std::string& text) override
    {
        inventory.at(static_cast<std::size_t>(row)) = text;
        ++rowReplacements;
    }
    int inventoryRowCount() const override { return static_cast<int>(inventory.size()); }
    int selectedInventoryRow() const override { return inventorySelection; }
    void selectInventoryRow(int row) override { inventorySelection = row; }

    void setExchangeRows(const std::vector<std::string>& texts) override
    {
        exchange = texts;
        exchangeSelection = -1;
    }
    int selectedExchangeRow() const override { return exchangeSelection; }

    void setNameLabel(const std::string& text) override { nameLabel = text; }

    std::string countText() const override { return count; }
    void setCountText(const std::string& text) override { count = text; }
    std::string thousandsSeparator() const override { return separator; }

    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askSaveChanges() override;
    void requestTerminate() override { terminateRequested = true; }

    // Picks a slot as the user does: the text changes, then the change event fires (the caller forwards it).
    void pickSlot(const std::string& text) { slot = text; }
};

} // namespace vrok::test
