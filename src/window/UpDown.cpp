/*
 * Steps the number in an associated line edit with a Qt widget of two drawn arrow halves. A press
 * on a half steps once and starts a timer that keeps stepping while the button is held. Up and
 * Down keys in the edit step through an event filter. Every step goes through stepBy:
 * startingValue reads the edit's current text, the result is clamped to the range, and it is
 * written back in the locale's format, with m_position keeping the last value.
 */
#include "window/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace vrok {

namespace {

// The first repeat comes 400 ms after the press, then one every 60 ms, as repeatStep shortens the
// interval.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    // Clicking the arrows leaves the keyboard focus in the edit.
    setFocusPolicy(Qt::NoFocus);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, &UpDown::repeatStep);
}

void UpDown::setAssociate(QLineEdit* edit)
{
    // The old edit's filter is removed, so its Up and Down keys stop stepping this widget.
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A reversed range collapses to its minimum: setRange(10, 5) gives 10 to 10.
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

QString UpDown::textFor(int value) const
{
    return locale().toString(value);
}

int UpDown::startingValue() const
{
    if (!m_associate)
        return m_position;
    const QString text = m_associate->text().trimmed();
    bool ok = false;
    // The locale's form, which may group thousands, is tried first, then plain C digits; text that
    // is neither, or is out of range, steps from m_position.
    int value = locale().toInt(text, &ok);
    if (!ok)
        value = QLocale::c().toInt(text, &ok);
    if (!ok || value < m_minimum || value > m_maximum)
        return m_position;
    return value;
}

void UpDown::stepBy(int steps)
{
    // Adding in long long keeps a step past INT_MAX from overflowing before the clamp.
    const long long next = static_cast<long long>(startingValue()) + steps;
    m_position = static_cast<int>(std::clamp<long long>(next, m_minimum, m_maximum));
    if (m_associate)
        m_associate->setText(textFor(m_position));
    update();
}

QSize UpDown::sizeHint() const
{
    return {17, 24};
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const int direction = i == 0 ? 1 : -1;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= QStyle::State_Enabled;
        // Only the half being held is drawn sunken.
        button.state |= m_pressedDirection == direction ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(direction > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press in the upper half steps up (+1), in the lower half down (-1).
    m_pressedDirection = event->position().y() < height() / 2 ? 1 : -1;
    stepBy(m_pressedDirection);
    m_repeat.start(kRepeatDelayMs);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_repeat.stop();
    m_pressedDirection = 0;
    update();
}

void UpDown::repeatStep()
{
    m_repeat.setInterval(kRepeatIntervalMs);
    // A tick that arrives after release does nothing, since the release zeroes m_pressedDirection.
    if (m_pressedDirection != 0)
        stepBy(m_pressedDirection);
}

} // namespace vrok
