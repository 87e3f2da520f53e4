#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "editing/UpDownStep.h"

namespace vrok {

// A pair of arrows against a text box that step the number shown in it. The box's text is read on every step, as
// Change reads it, so whatever the user typed is the starting point; a box that holds no number steps from the
// selected entry's count instead, or with no entry selected from the up-down's own position. Numbers are written
// with the digits 0-9, grouped by thousands from 1000 on with the widget's locale's separator (StepUpDown).
class UpDown : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    // The box whose number this steps; its Up and Down keys step too.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const { return m_associate; }

    // Where a step starts when the box holds no number: the selected entry's count, when there is one.
    void setEntryCount(std::function<std::optional<std::int32_t>()> entryCount)
    {
        m_entryCount = std::move(entryCount);
    }

    // The count box's limits, 1 to 32767.
    int minimum() const { return kUpDownMinimum; }
    int maximum() const { return kUpDownMaximum; }
    int position() const { return m_position; }

    // One step up (+1) or down (-1) from the box's number.
    void stepBy(int steps);

    // The thousands separator the up-down groups with ("" for none).
    std::string thousandsSeparator() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repeatStep();

    QPointer<QLineEdit> m_associate;
    std::function<std::optional<std::int32_t>()> m_entryCount;
    int m_position = kUpDownMinimum;
    int m_pressedDirection = 0; // +1 up arrow held, -1 down arrow held
    QTimer m_repeat;
};

} // namespace vrok
