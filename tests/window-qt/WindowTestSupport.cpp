/*
 * Helpers for the window tests. They watch and answer modal message boxes, build the editor's
 * platform and main form, wait for a window to take focus, scale 120-dpi lengths to the screen and
 * read list rows. Boxes are caught by polling the active modal widget on a 20 ms timer, so the
 * answer is given from the event loop while the box is open.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/StartUp.h"
#include "platform/FileSystem.h"
#include "window-qt/Unit1.h"

namespace vrok::test {

namespace {

constexpr int kPollMs = 20;
// answerNextBox stops polling after 10 s without a box, and `seen.shown` then stays false.
constexpr int kGiveUpMs = 10000;

void record(QMessageBox& box, BoxSeen& seen)
{
    seen.shown = true;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    QList<QAbstractButton*> buttons = box.buttons();
    // Buttons are sorted by their left edge on screen, so `buttons` lists them as the user sees
    // them, whatever order the box keeps them in.
    const auto left = [](const QAbstractButton* button) { return button->mapToGlobal(QPoint()).x(); };
    std::sort(buttons.begin(), buttons.end(),
              [&left](QAbstractButton* a, QAbstractButton* b) { return left(a) < left(b); });
    for (QAbstractButton* button : buttons)
        seen.buttons.append(button->text());
    // An empty string stands for no default button or no escape button.
    seen.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
    seen.escapeButton = box.escapeButton() ? box.escapeButton()->text() : QString();
    seen.applicationModal = box.windowModality() == Qt::ApplicationModal;
    seen.ownedByVisibleWindow = box.parentWidget() && box.parentWidget()->isVisible();
    // Finds the box's text label by its Qt object name; if it isn't found, the box's own font is
    // recorded instead.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    seen.font = label ? label->font() : box.font();
}

} // namespace

bool sameFont(const QFont& box, const QFont& window)
{
    // Both units are compared, because a font set in pixels reports -1 as its point size, and a
    // font set in points reports -1 as its pixel size.
    return box.family() == window.family() && box.pixelSize() == window.pixelSize() &&
           box.pointSizeF() == window.pointSizeF();
}

void answerNextBox(BoxSeen& seen, int key)
{
    // The timer is owned by the application and deletes itself once it has answered a box or given
    // up. The waited time is kept in a shared counter because the lambda holds copies of what it
    // captures.
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, waited, &seen, key] {
        *waited += kPollMs;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (*waited > kGiveUpMs)
                timer->deleteLater();
            return;
        }
        // Stopped before anything else, so this timer answers only one box.
        timer->stop();
        timer->deleteLater();
        record(*box, seen);
        if (key == 0)
            box->close(); // what the title bar's close button does
        else
            QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
    timer->start(kPollMs);
}

// The timer has no parent, so the destructor deletes it; that also ends the callbacks that use
// `this`.
BoxDismisser::BoxDismisser() : m_timer(new QTimer)
{
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            ++m_dismissed;
            // Each poll that finds an open box counts it and presses Enter in it.
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    m_timer->start(kPollMs);
}

BoxDismisser::~BoxDismisser()
{
    delete m_timer;
}

EditorPlatform testPlatform(const std::string& catalogPath, std::function<FoundGame()> locateGame)
{
    return StartUpPlatform(NativeFileSystem(), std::move(locateGame), catalogPath, '/');
}

std::unique_ptr<TMainForm> makeForm()
{
    return std::make_unique<TMainForm>(testPlatform(VROK_ITEM_INFO_FILE));
}

bool showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    // Returns false when the window doesn't become active within QTest's default wait.
    return QTest::qWaitForWindowActive(&window);
}

int scaled(int value)
{
    // Scales relative to 120 dpi. At 144 a 75-pixel button becomes 90, and 17 becomes lround(20.4)
    // = 20; at 120 every value passes unchanged.
    const double scale = QApplication::primaryScreen()->logicalDotsPerInchY() / 120.0;
    return static_cast<int>(std::lround(value * scale));
}

QRect scaled(const QRect& r)
{
    // Each part is scaled on its own. At 144, QRect(8, 40, 423, 257) becomes (10, 48, 508, 308).
    return QRect(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
}

QSize scaled(const QSize& s)
{
    return QSize(scaled(s.width()), scaled(s.height()));
}

QPoint scaled(const QPoint& p)
{
    return QPoint(scaled(p.x()), scaled(p.y()));
}

QStringList rowsOf(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows.append(list.item(i)->text());
    return rows;
}

} // namespace vrok::test
