#include "window-qt/ListBox.h"

namespace vrok {

int ListBox::selectedRow() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // QAbstractItemView's own handler makes row 0 current on a keyboard focus; skip it.
    QAbstractScrollArea::focusInEvent(event); // NOLINT(bugprone-parent-virtual-call)
    viewport()->update();
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With no current row Qt's list goes to the first row for every key; End and Page Down go from the top instead.
    if (currentIndex().isValid() || count() == 0 || (action != MoveEnd && action != MovePageDown))
        return QListWidget::moveCursor(action, modifiers);
    const QSignalBlocker blocker(this);
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    const QModelIndex target = QListWidget::moveCursor(action, modifiers);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return target;
}

} // namespace vrok
