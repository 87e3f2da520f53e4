#pragma once

#include <string>

#include <QString>

class QWidget;

namespace vrok {

// The application's title: the program file's name without its folder and without everything from its first full
// stop, the first character in upper case and every later one in lower case ("vrok" gives "Vrok").
QString ApplicationTitleFor(const QString& programFile);

// The title every box of the program carries; the program sets it once at start.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The error box's text: the message with a full stop added when its last character's code is above the full stop's.
QString ErrorBoxText(const QString& message);

// The boxes below are modal and return when the user closes them, set in the font of `owner`'s window. `owner` may be
// null (no window made yet).

// The application's error box: the stop icon, the message, the application's title, one OK.
void ShowErrorBox(QWidget* owner, const QString& message);

// The plain message box: the text and one OK under the application's title, no icon.
void ShowPlainMessage(QWidget* owner, const QString& text);

// "Save changes?" under "Confirm" with "&Yes" and "&No", Yes the default and No the escape button.
// True only for Yes; the box's close button counts as No.
bool AskSaveChanges(QWidget* owner);

// The Info box: the authorship notice under `title`, then `lines` after an empty line; one OK, no icon.
void ShowInfoBox(QWidget* owner, const QString& title, const QString& lines);

// The authorship notice the Info box shows.
QString AuthorshipNotice();

} // namespace vrok
