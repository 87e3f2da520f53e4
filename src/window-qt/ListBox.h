#pragma once

#include <QListWidget>

namespace vrok {

// A plain list of text rows. Gaining the focus selects nothing and makes no row current, so only the user's own
// pick (mouse or keys) changes the selection; the first Down then goes to the first row, End to the last and
// Page Down a page down from the top.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    int selectedRow() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

} // namespace vrok
