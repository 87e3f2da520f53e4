#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vrok {

// The application's title: the program file's name without its folder and without everything from its first full
// stop, the first character in upper case and every later one in lower case ("C:\Hry\VROK.EXE" gives "Vrok").
std::wstring ApplicationTitleFor(std::wstring_view programFile);

// The title every box of the program carries: that of the running program's file.
const std::wstring& ApplicationTitle();

// The error box's text: the message with a full stop added when its last character's code is above the full stop's.
std::wstring ErrorBoxText(std::wstring message);

// The boxes below are the system's, modal, and return when the user closes them. A hidden or null owner leaves
// the box standing on its own (no window shown yet).

// The application's error box: the stop icon, the message, the application's title, one OK.
void ShowErrorBox(HWND owner, const std::wstring& message);

// The plain message box: the text and one OK under the application's title, no icon.
void ShowPlainMessage(HWND owner, const std::wstring& text);

// "Save changes?" under "Confirm" with the question icon, Yes and No, Yes the default. Escape and the box's close
// button count as No. True only for Yes.
bool AskSaveChanges(HWND owner);

// The Info box: the authorship notice under `title`, one OK, no icon.
void ShowInfoBox(HWND owner, const std::wstring& title, const std::wstring& lines);

} // namespace vrok
