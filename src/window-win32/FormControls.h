#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowsText.h"
#include "window-win32/FormDescription.h"
#include "window-win32/MessageBoxes.h"

namespace vrok {

// What the forms of the Windows window share: their controls made from a description, scaled to the screen.

// A design length at `dpi`.
int ScaledForDpi(int value, int dpi);

// A function of newer systems, looked up so the program still starts where it is missing (null there).
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

// The window's text.
std::wstring WindowTextOf(HWND window);

// Creates the description's controls as children of `parent`, their texts those of the form whose class is `context`
// in the window's language (Translated), ids from `firstId` in the description's order, and
// stacks them in its tab order (Tab walks the controls in their order among the windows). The list at
// `rowsDrawnByParent`, when one is named, holds no texts of its own: it keeps a number of rows and the parent draws
// them (WM_DRAWITEM), so a long list fills at once. Throws Exception when the system makes none.
std::vector<HWND> CreateFormControls(HWND parent, const char* context, std::span<const form::Control> description,
                                     int firstId, int rowsDrawnByParent = -1);

// The window rectangle around a client area of that size, for a window of that style at `dpi`.
RECT FrameForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

// The first control of the tab order, null when none takes the focus.
HWND FirstInTabOrder(std::span<const form::Control> description, const std::vector<HWND>& controls);

// Sets `font` on every control and gives each the description's place and size at `dpi`: labels as wide as their
// text, lists and the drop-down box with rows of the design's height, the box's list `visibleItems` rows high.
// A label of fixed text that runs past its place (up to the next control to its right in its row, else the edge of
// the form `clientWidth` wide) moves left until it fits, and the control on its left narrows to stay clear of it:
// the forms' own Czech texts fit their places, a translation's longer text moves, so nothing is cut off or covered.
void LayOutControls(std::span<const form::Control> description, std::span<const HWND> controls, HFONT font, int dpi,
                    int visibleItems, int clientWidth);

// A label is as wide as its text in `font` and one text line high; empty, it keeps the description's width.
void SizeLabelToText(HWND label, const form::Control& description, HFONT font, int dpi);

// The user's thousands separator, as the up-downs write it ("" when the user groups nothing).
std::string UserThousandsSeparator();

// One click on the up-down's arrows (`delta` from UDN_DELTAPOS) or the Up or Down key in its box `edit`: the box's
// text stepped as StepUpDown steps it, the up-down's position kept with it.
void StepUpDownControl(HWND upDown, HWND edit, int delta, std::optional<std::int32_t> entryCount);

// WM_ACTIVATE of a form: the control that had the focus when another window (a box) took it gets it back.
void KeepFocusAcrossActivation(HWND window, WPARAM wParam, HWND& lastFocus);

// The form's font: "MS Sans Serif" 8 points at `pixels`, or the first stand-in that draws every character of
// `characters` where the system's face lacks some.
HFONT CreateFormFont(int pixels, const std::wstring& characters);

// A form's top-level window: what the window class and the window are made with.
struct FormWindow {
    const wchar_t* className;
    WNDPROC procedure; // FormWindowProc of the form
    bool withIcon;     // the program's icon in the caption and the task bar
    DWORD exStyle;
    DWORD style;
    const wchar_t* caption;
    HWND owner;
};

// Registers the window class (once: a class made before is taken as it is) and makes the window, handing it
// `form` as its creation parameter. Throws Exception `failure` when either cannot be made.
HWND CreateFormWindow(const FormWindow& window, void* form, const char* failure);

// A form's window procedure: the form named at the window's creation (lpCreateParams) takes the window and from
// then on every message through its `handle`. Nothing may unwind through the system's code: what escapes a
// handler goes to the error box, as a handler's own failure would.
template <typename Form>
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowErrorBox(window, WideFromUtf8(error.what()));
        return 0;
    }
}

} // namespace vrok
