#include "window/ListBox.h"

namespace vrok {

int ListBox::selectedRow() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // QAbstractItemView's own handler makes row 0 current on a keyboard focus; skip it.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

} // namespace vrok
