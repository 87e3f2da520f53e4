#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editing/ItemFilter.h"

namespace Ui {
class TAddForm;
}

// "Přidat věc": the item and the count for Add, picked from a list of every item of the catalog that narrows at
// each key typed. Laid out from its own description (Unit2.ui) in the main window's font and scale; it changes
// nothing itself, the main window hands its choice to the Editor.
class TAddForm : public QDialog {
    Q_OBJECT

public:
    TAddForm(const vrok::ItemFilter& filter, QWidget* parent);
    ~TAddForm() override;
    TAddForm(const TAddForm&) = delete;
    TAddForm& operator=(const TAddForm&) = delete;

    // After "Přidat": the item picked; none after "Zavřít" or Escape.
    std::optional<std::int32_t> chosenItem() const { return m_chosen; }
    // The count box's text, UTF-8, read as Change reads the main count box.
    std::string countText() const;
    // The items the list shows, row by row.
    const std::vector<std::int16_t>& listedItems() const { return m_listed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the list with the items that match the text box and the category box, the first row selected.
    void filterList();
    // "Přidat": the selected item with the count; nothing without a selected row.
    void Button1Click();
    void moveSelection(int rows);

    std::unique_ptr<Ui::TAddForm> ui;
    const vrok::ItemFilter& m_filter;
    std::vector<QString> m_texts; // every item's row text, made once; item k at k - 1
    std::vector<std::int16_t> m_listed;
    std::optional<std::int32_t> m_chosen;
};
