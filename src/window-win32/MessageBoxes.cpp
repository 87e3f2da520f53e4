/*
 * Wraps the system message box for the program's error, plain, question and info boxes, titled
 * from the running program's file name. Any hidden or null owner becomes no owner through
 * visibleOwner. AskSaveChanges sets a CBT hook on its own thread just before MessageBoxW. When the
 * box activates, the hook subclasses it so that Escape, the close box and WM_CLOSE all end it as
 * No, then unhooks itself. g_questionHook is shared by the hook and AskSaveChanges, which removes
 * the hook itself if the box never activated.
 */
#include "window-win32/MessageBoxes.h"

#include <commctrl.h>

#include "editing/BoxTexts.h"
#include "platform/WindowsText.h"

namespace vrok {

namespace {

std::wstring wide(std::string_view text)
{
    return WideFromUtf8(std::string(text));
}

HWND visibleOwner(HWND owner)
{
    return owner && IsWindowVisible(owner) ? owner : nullptr;
}

// The system's Yes/No box has no cancel button, so it ignores Escape and greys its close box. The question takes
// both as No: the box is caught as it opens and taught to.
HHOOK g_questionHook = nullptr;

// EndDialog can end the box because the system's message box is a dialog; returning early keeps
// the default handling from also seeing the key or close.
LRESULT CALLBACK questionBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const bool escape = message == WM_COMMAND && LOWORD(wParam) == IDCANCEL;
    const bool closeBox = message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
    if (escape || closeBox || message == WM_CLOSE) {
        EndDialog(box, IDNO);
        return 0;
    }
    // Drops the subclass as the box is destroyed, so nothing stays attached to a window that is
    // gone.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(box, questionBoxProc, 0);
    return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT CALLBACK questionHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        SetWindowSubclass(box, questionBoxProc, 0, 0);
        // The Yes/No box greys Close in its system menu; enabling it makes the close button
        // usable, and its click then arrives as WM_SYSCOMMAND SC_CLOSE in questionBoxProc.
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
        // Unhooks at the first activation, so no later window of the thread is subclassed.
        UnhookWindowsHookEx(g_questionHook);
        g_questionHook = nullptr;
        return 0;
    }
    return CallNextHookEx(g_questionHook, code, wParam, lParam);
}

} // namespace

std::wstring ApplicationTitleFor(std::wstring_view programFile)
{
    // Either separator counts. For "dir/a.b.c" the name is "a.b.c" and the title is cut at its
    // first full stop to "a". A name such as ".exe" gives an empty title.
    const std::size_t separator = programFile.find_last_of(L"\\/");
    std::wstring_view name = separator == std::wstring_view::npos ? programFile : programFile.substr(separator + 1);
    std::wstring title(name.substr(0, name.find(L'.')));
    if (title.empty())
        return title;
    CharUpperBuffW(title.data(), 1);
    if (title.size() > 1)
        CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    return title;
}

const std::wstring& ApplicationTitle()
{
    static const std::wstring title = [] {
        wchar_t file[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(nullptr, file, static_cast<DWORD>(std::size(file)));
        // A length equal to the buffer's size means the path was cut off, so an empty view is
        // passed and the title is empty.
        return ApplicationTitleFor(std::wstring_view(file, length < std::size(file) ? length : 0));
    }();
    return title;
}

std::wstring ErrorBoxText(std::wstring message)
{
    // The comparison is by character code: "Cannot open" ends in 'n', above '.', and becomes
    // "Cannot open."; "Done." and "Failed!" ('!' is below '.') stay as they are.
    if (!message.empty() && message.back() > L'.')
        message += L'.';
    return message;
}

void ShowErrorBox(HWND owner, const std::wstring& message)
{
    MessageBoxW(visibleOwner(owner), ErrorBoxText(message).c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONSTOP);
}

void ShowPlainMessage(HWND owner, const std::wstring& text)
{
    MessageBoxW(visibleOwner(owner), text.c_str(), ApplicationTitle().c_str(), MB_OK);
}

bool AskSaveChanges(HWND owner)
{
    // If SetWindowsHookExW fails, the hook stays null and the box keeps the system's own Yes/No
    // behaviour.
    g_questionHook = SetWindowsHookExW(WH_CBT, questionHookProc, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(visibleOwner(owner), wide(kSaveChangesText).c_str(), wide(kConfirmTitle).c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
    // The hook is still set only if the box never activated, for example when MessageBoxW failed,
    // so it is removed here.
    if (g_questionHook) {
        UnhookWindowsHookEx(g_questionHook);
        g_questionHook = nullptr;
    }
    return answer == IDYES;
}

void ShowInfoBox(HWND owner, const std::wstring& title, const std::wstring& lines)
{
    const std::wstring text = wide(kAuthorshipNotice) + L"\n\n" + lines;
    MessageBoxW(visibleOwner(owner), text.c_str(), title.c_str(), MB_OK);
}

} // namespace vrok
