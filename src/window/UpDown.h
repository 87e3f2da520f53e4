#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vrok {

// A pair of arrows against a text box that step the number shown in it. The box's text is read on every step,
// so whatever the user typed is the starting point; a text that is not a number in range steps from the up-down's
// own position instead. Numbers are written in the widget's locale, grouped by thousands from 1000 on.
class UpDown : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    // The box whose number this steps; its Up and Down keys step too.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const { return m_associate; }

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }

    // One step up (+1) or down (-1) from the box's number, stopping at the limits.
    void stepBy(int steps);

    // The text the up-down writes for a number.
    QString textFor(int value) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int startingValue() const;
    void repeatStep();

    QPointer<QLineEdit> m_associate;
    int m_minimum = 1;
    int m_maximum = 32767;
    int m_position = 1;
    int m_pressedDirection = 0; // +1 up arrow held, -1 down arrow held
    QTimer m_repeat;
};

} // namespace vrok
