/*
 * Draws two arrow buttons that step the number in an associated line edit. Every step, whether
 * from a click, the auto-repeat or the edit's Up/Down keys, goes through stepBy, which hands the
 * edit's text, the locale's group separator, the current position and the entry count to
 * StepUpDown and writes back both the new text and the new position. A press steps once and starts
 * m_repeat; its first timeout comes after 400 ms, then repeatStep shortens the interval to 60 ms
 * until release stops it. m_pressedDirection both chooses the repeated step and makes paintEvent
 * draw that half sunken.
 */
#include "window-qt/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace vrok {

namespace {

// Milliseconds before the first repeat, then between repeats.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    // Clicks on the arrows leave the focus in the edit, where the user types.
    setFocusPolicy(Qt::NoFocus);
    // Repeating, with the interval switched from the delay to the repeat rate after the first
    // timeout.
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, &UpDown::repeatStep);
}

// The filter moves from the old edit to the new one, so only the current associate's keys are
// stepped.
void UpDown::setAssociate(QLineEdit* edit)
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
}

std::string UpDown::thousandsSeparator() const
{
    const QLocale locale = this->locale();
    // With grouping switched off in the locale the separator is empty, and StepUpDown writes the
    // number ungrouped.
    if (locale.numberOptions() & QLocale::OmitGroupSeparator)
        return {};
    return locale.groupSeparator().toStdString();
}

void UpDown::stepBy(int steps)
{
    // Without an associate an empty text is stepped, and only the position changes.
    const std::string text = m_associate ? m_associate->text().toStdString() : std::string();
    const UpDownStep step =
        StepUpDown(text, thousandsSeparator(), m_position, steps, m_entryCount ? m_entryCount() : std::nullopt);
    m_position = step.position;
    if (m_associate)
        m_associate->setText(QString::fromStdString(step.text));
    update();
}

QSize UpDown::sizeHint() const
{
    return {17, 24};
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the line edit is being destroyed it is no QLineEdit, and the pointer must not be read.
    if (event->type() == QEvent::KeyPress && watched == m_associate) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Up steps +1 and Down -1; other keys reach the edit untouched.
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With an odd height such as 25, the top half is 12 pixels and the bottom 13.
    const int half = height() / 2;
    const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        // The top half is the up arrow (+1), the bottom the down arrow (-1).
        const int direction = i == 0 ? 1 : -1;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= QStyle::State_Enabled;
        // Only the half being held is drawn sunken; m_pressedDirection 0 leaves both raised.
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
    // A press above the middle steps up, below it down; one step is taken at once, before any
    // repeat.
    m_pressedDirection = event->position().y() < height() / 2.0 ? 1 : -1;
    stepBy(m_pressedDirection);
    // start(ms) sets the interval back to the delay, undoing the faster rate left from the
    // previous hold.
    m_repeat.start(kRepeatDelayMs);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_repeat.stop();
    // Zero stops any timeout already queued from stepping, and the repaint draws both halves
    // raised again.
    m_pressedDirection = 0;
    update();
}

void UpDown::repeatStep()
{
    // From the second timeout on, steps come at the faster rate.
    m_repeat.setInterval(kRepeatIntervalMs);
    if (m_pressedDirection != 0)
        stepBy(m_pressedDirection);
}

} // namespace vrok
