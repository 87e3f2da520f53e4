#include "window-qt/MessageBoxes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "editing/BoxTexts.h"

namespace vrok {

namespace {

QString g_applicationTitle;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Ctrl+C copies the box's title and text, as the system's own message boxes do on Windows.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(windowTitle() + QLatin1Char('\n') + text() + QLatin1Char('\n'));
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// A visible owner keeps the box over the window; before the window is shown the box stands on its own.
QWidget* visibleOwner(QWidget* owner)
{
    return owner && owner->isVisible() ? owner : nullptr;
}

// A box is a window of its own and inherits no font: it takes the window's, which the design sets on the form only.
void useOwnersFont(QMessageBox& box, QWidget* owner)
{
    if (owner)
        box.setFont(owner->window()->font());
}

void showOkBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    MessageBox box(icon, title, text, QMessageBox::Ok, visibleOwner(owner));
    useOwnersFont(box, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

QString ApplicationTitleFor(const QString& programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ApplicationTitle()
{
    if (!g_applicationTitle.isEmpty())
        return g_applicationTitle;
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

void SetApplicationTitle(const QString& title)
{
    g_applicationTitle = title;
}

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(QWidget* owner, const QString& message)
{
    showOkBox(owner, QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message));
}

void ShowPlainMessage(QWidget* owner, const QString& text)
{
    showOkBox(owner, QMessageBox::NoIcon, ApplicationTitle(), text);
}

bool AskSaveChanges(QWidget* owner)
{
    MessageBox box(QMessageBox::Question, fromUtf8(kConfirmTitle), fromUtf8(kSaveChangesText), QMessageBox::NoButton,
                   visibleOwner(owner));
    useOwnersFont(box, owner);
    // One role for both keeps Yes left of No whatever button order the desktop prefers.
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString AuthorshipNotice()
{
    return fromUtf8(kAuthorshipNotice);
}

void ShowInfoBox(QWidget* owner, const QString& title, const QString& lines)
{
    showOkBox(owner, QMessageBox::NoIcon, title, AuthorshipNotice() + QStringLiteral("\n\n") + lines);
}

} // namespace vrok
