#pragma once

#include <QFont>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "discovery/GameFinder.h"
#include "editing/Editor.h"

class QListWidget;
class TMainForm;

namespace vrok::test {

// What a modal box showed, taken while it was open.
struct BoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // left to right
    QString defaultButton;
    QString escapeButton;
    bool applicationModal = false;
    bool ownedByVisibleWindow = false;
    QFont font; // of the text
};

// Whether the box's text was set in the window's font (family and size).
bool sameFont(const QFont& box, const QFont& window);

// Waits for the next modal message box, records it and presses `key` in it (0: closes it by its close button).
// Call before the action that shows it; `seen` must outlive the box.
void answerNextBox(BoxSeen& seen, int key = Qt::Key_Return);

// While it lives, every modal message box is answered with Enter as soon as it opens.
class BoxDismisser {
public:
    BoxDismisser();
    ~BoxDismisser();
    int dismissed() const { return m_dismissed; }

private:
    class QTimer* m_timer;
    int m_dismissed = 0;
};

// A platform for the window: the item info file at `catalogPath`, no game installed unless `locateGame` finds one.
EditorPlatform testPlatform(
    const std::string& catalogPath, std::function<FoundGame()> locateGame = [] { return LocateGame(GameSearch{}); });

// A window built on the project's own item info file.
std::unique_ptr<TMainForm> makeForm();

// Shows the window and waits until it has the focus.
bool showAndActivate(QWidget& window);

// The form and the dialog are designed at 120 dpi; at the screen's resolution every length, rectangle and the font
// grow with it (× 1.2 at 144).
int scaled(int value);
QRect scaled(const QRect& r);
QSize scaled(const QSize& s);
QPoint scaled(const QPoint& p);

// The texts of a list's rows, top to bottom.
QStringList rowsOf(const QListWidget& list);

} // namespace vrok::test
