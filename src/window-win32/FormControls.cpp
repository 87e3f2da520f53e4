/*
 * Builds the Windows forms from their descriptions. CreateFormWindow registers the class and makes
 * the top-level window, passing the form along for FormWindowProc. CreateFormControls makes one
 * system control per description entry, at zero size, with consecutive ids, then stacks them by
 * tab index. LayOutControls must come after it: it sets the font and DPI-scaled places, measures
 * labels, and in a second pass moves labels that overrun their row. CreateFormFont picks a face
 * that draws every needed character, and StepUpDownControl with UserThousandsSeparator make the
 * system up-down step text the way StepUpDown does.
 */
#include "window-win32/FormControls.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "base/Exception.h"
#include "editing/UpDownStep.h"
#include "platform/WindowsText.h"
#include "window-win32/Translation.h"

namespace vrok {

namespace {

// True only when the DC realises the font under the requested face name and that face has a glyph
// for every character; GDI_ERROR or any missing glyph gives false.
bool drawsEvery(HDC dc, HFONT font, const std::wstring& characters, const wchar_t* face)
{
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t realised[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, realised);
    // wchar_t and WORD are both 16 bits on Windows, so the string serves as the glyph index
    // buffer, one index per character.
    std::wstring glyphs(characters.size(), L'\0');
    WORD* indices = reinterpret_cast<WORD*>(glyphs.data());
    // The realised face is compared case-insensitively, so a substituted face does not pass as the
    // requested one; GGI_MARK_NONEXISTING_GLYPHS marks missing glyphs as 0xFFFF.
    const bool covered = lstrcmpiW(realised, face) == 0 &&
                         GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()), indices,
                                          GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                         std::none_of(indices, indices + characters.size(), [](WORD g) { return g == 0xFFFF; });
    // The DC's previous font is put back before returning.
    SelectObject(dc, old);
    return covered;
}

// Maps the description's Qt class name to a system window class; any other name, QLineEdit among
// them, becomes an edit.
const wchar_t* systemClassOf(std::string_view uiClass)
{
    if (uiClass == "QLabel")
        return L"STATIC";
    if (uiClass == "QComboBox")
        return WC_COMBOBOXW;
    if (uiClass == "QPushButton")
        return WC_BUTTONW;
    if (uiClass == "vrok::ListBox")
        return WC_LISTBOXW;
    if (uiClass == "vrok::UpDown")
        return UPDOWN_CLASSW;
    return WC_EDITW;
}

// Styles added to WS_CHILD | WS_VISIBLE for each class; the edit default scrolls horizontally
// instead of refusing text past its width.
DWORD styleOf(std::string_view uiClass)
{
    if (uiClass == "QLabel")
        return SS_LEFT | SS_NOPREFIX;
    if (uiClass == "QComboBox")
        return CBS_DROPDOWNLIST | WS_VSCROLL;
    if (uiClass == "QPushButton")
        return BS_PUSHBUTTON;
    if (uiClass == "vrok::ListBox")
        return LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    if (uiClass == "vrok::UpDown")
        return UDS_ARROWKEYS; // it steps the box's text itself, as the Qt window's does
    return ES_AUTOHSCROLL;
}

bool hasClientEdge(std::string_view uiClass)
{
    // Lists and edits get the sunken client edge.
    return uiClass == "vrok::ListBox" || uiClass == "QLineEdit";
}

// A control's place within its parent.
RECT placeOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // The screen rectangle is converted to the parent's client coordinates as its two corner
    // points.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The label `label` moved left when it runs past its place, the control on its left narrowed to stay clear of it.
// Rows are the description's rectangles: a drop-down box's window is as tall as its list dropped down.
void fitLabelInRow(std::span<const form::Control> description, std::span<const HWND> controls, std::size_t label,
                   int clientWidth, int dpi)
{
    constexpr int kDesignLabelGap = 3;   // at least, between a label and the control after it
    constexpr int kDesignLeftGap = 10;   // at most, kept between a moved label and the control before it
    constexpr int kDesignEdgeMargin = 4; // between the right-most control and the form's edge
    const auto scaled = [dpi](int value) { return ScaledForDpi(value, dpi); };
    const auto& own = description[label].rect;
    const RECT place = placeOf(controls[label]);
    const int width = place.right - place.left;

    // Starts at the form's right margin and shrinks to just before each control at or right of the
    // label in the same row.
    int end = scaled(clientWidth - kDesignEdgeMargin); // the first pixel the label may not take
    std::optional<std::size_t> left;
    for (std::size_t i = 0; i < description.size() && i < controls.size(); ++i) {
        const auto& rect = description[i].rect;
        // Skips controls whose vertical span misses the label's: a label at top 10, height 16
        // covers 10 to 25, so a control at top 26 is not in its row.
        if (i == label || rect.top >= own.top + own.height || rect.top + rect.height <= own.top)
            continue;
        // Controls starting left of the label are candidates for the neighbour; the one starting
        // furthest right is kept.
        if (rect.left >= own.left)
            end = std::min(end, scaled(rect.left - kDesignLabelGap));
        else if (!left || rect.left > description[*left].rect.left)
            left = i;
    }
    // Nothing moves when the label already ends before `end`: with end 300, a label at 250 and 60
    // wide (ending at 310) moves to x = 240.
    if (place.left + width <= end)
        return;
    const int x = end - width;
    SetWindowPos(controls[label], nullptr, x, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!left)
        return;
    const RECT before = placeOf(controls[*left]);
    // The gap kept is the one the neighbour already had to the label, at most the scaled design
    // gap; place.left is the label's old left.
    const int gap = std::min(static_cast<int>(place.left - before.right), scaled(kDesignLeftGap));
    // The neighbour keeps its left edge and height and narrows only when its right edge would pass
    // x - gap.
    if (before.right > x - gap)
        SetWindowPos(controls[*left], nullptr, 0, 0, x - gap - before.left, before.bottom - before.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

RECT FrameForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi)
{
    RECT rect{0, 0, clientWidth, clientHeight};
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // The DPI-aware function is looked up once; where it is missing or fails, the rectangle is
    // adjusted without the DPI and with no menu.
    static const auto adjustForDpi = SystemFunction<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

int ScaledForDpi(int value, int dpi)
{
    // Rounded to the nearest pixel: at twice the design DPI, 10 becomes 20.
    return static_cast<int>(std::lround(value * static_cast<double>(dpi) / form::kDesignDpi));
}

std::wstring WindowTextOf(HWND window)
{
    // One extra character for the terminator, then cut to the count actually copied, so an empty
    // text gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND CreateFormWindow(const FormWindow& window, void* form, const char* failure)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = window.procedure;
    windowClass.hInstance = instance;
    if (window.withIcon) {
        // The icon resource is loaded at the system's large and small icon sizes, for the caption
        // and the task bar.
        windowClass.hIcon =
            static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                          GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    }
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one, as a class brush takes it.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = window.className;
    // A class already registered, as by an earlier window of the same form, is used as it is.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception(failure);
    const HWND made =
        CreateWindowExW(window.exStyle, window.className, window.caption, window.style, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window.owner, nullptr, instance, form);
    if (!made)
        throw Exception(failure);
    return made;
}

std::vector<HWND> CreateFormControls(HWND parent, const char* context, std::span<const form::Control> description,
                                     int firstId, int rowsDrawnByParent)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    std::vector<HWND> controls;
    controls.reserve(description.size());
    for (const form::Control& control : description) {
        // Each control starts at zero size; LayOutControls gives them their places.
        DWORD style = WS_CHILD | WS_VISIBLE | styleOf(control.uiClass);
        // Only the control at index rowsDrawnByParent is owner-drawn without data; the default -1
        // matches none.
        if (static_cast<int>(controls.size()) == rowsDrawnByParent)
            style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
        if (control.tabIndex >= 0)
            style |= WS_TABSTOP;
        if (!control.enabled)
            style |= WS_DISABLED;
        // Ids follow the description: with firstId 100, the third control gets 102.
        const INT_PTR id = static_cast<INT_PTR>(firstId) + static_cast<INT_PTR>(controls.size());
        const HWND made = CreateWindowExW(hasClientEdge(control.uiClass) ? WS_EX_CLIENTEDGE : 0,
                                          systemClassOf(control.uiClass), Translated(context, control.text), style, 0,
                                          0, 0, 0, parent, reinterpret_cast<HMENU>(id), instance, nullptr);
        if (!made)
            throw Exception("Cannot create the window");
        controls.push_back(made);
    }

    // Sorted by tab index, each control is placed just after the previous one in the Z order,
    // which is the order Tab walks; controls with a negative tab index are not moved.
    std::vector<std::pair<int, HWND>> byTab;
    for (std::size_t i = 0; i < description.size(); ++i) {
        if (description[i].tabIndex >= 0)
            byTab.emplace_back(description[i].tabIndex, controls[i]);
    }
    std::sort(byTab.begin(), byTab.end());
    HWND after = HWND_TOP;
    for (const auto& [tab, control] : byTab) {
        SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control;
    }
    return controls;
}

HWND FirstInTabOrder(std::span<const form::Control> description, const std::vector<HWND>& controls)
{
    // The control with the smallest non-negative tab index; null when every tab index is negative.
    HWND first = nullptr;
    int firstTab = 0;
    for (std::size_t i = 0; i < description.size() && i < controls.size(); ++i) {
        const int tab = description[i].tabIndex;
        if (tab >= 0 && (!first || tab < firstTab)) {
            first = controls[i];
            firstTab = tab;
        }
    }
    return first;
}

void LayOutControls(std::span<const form::Control> description, std::span<const HWND> controls, HFONT font, int dpi,
                    int visibleItems, int clientWidth)
{
    constexpr int kDesignItemHeight = 16;
    const auto scaled = [dpi](int value) { return ScaledForDpi(value, dpi); };
    for (std::size_t i = 0; i < description.size() && i < controls.size(); ++i) {
        const HWND control = controls[i];
        const std::string_view uiClass = description[i].uiClass;
        const auto& rect = description[i].rect;
        // FALSE sets the font without redrawing.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int height = scaled(rect.height);
        if (uiClass == "QComboBox") {
            // A drop-down list's own height is that of the list dropped down; the closed box takes its height from
            // its field, whose frame the system adds, and its list's rows are the list's own.
            const int closed = scaled(rect.height);
            // The closed size is set first, so the measurements below read the field it gives.
            SetWindowPos(control, nullptr, 0, 0, scaled(rect.width), closed,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // What the field's height gives differs between systems, so it is set and then corrected by the
            // height it gave.
            auto field = static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
            // Up to four corrections, each adding the height still missing to the field height:
            // wanting 21, seeing 23 with field 15, the field becomes 13.
            for (int tries = 0; tries < 4; ++tries) {
                RECT shown{};
                GetWindowRect(control, &shown);
                const int error = closed - (shown.bottom - shown.top);
                if (error == 0)
                    break;
                field = std::max(1, field + error);
                SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
            }
            COMBOBOXINFO parts{};
            parts.cbSize = sizeof parts;
            if (GetComboBoxInfo(control, &parts) && parts.hwndList)
                SendMessageW(parts.hwndList, LB_SETITEMHEIGHT, 0, scaled(kDesignItemHeight));
            // The window's height covers the dropped list: at the design DPI, a 21-pixel field
            // with 8 rows of 16 pixels gives 21 + 128 + 2 = 151.
            height = closed + visibleItems * scaled(kDesignItemHeight) + 2;
        }
        if (uiClass == "vrok::ListBox")
            SendMessageW(control, LB_SETITEMHEIGHT, 0, scaled(kDesignItemHeight));
        SetWindowPos(control, nullptr, scaled(rect.left), scaled(rect.top), scaled(rect.width), height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Labels are measured once placed, since the measurement keeps their position and sets
        // only their size.
        if (uiClass == "QLabel")
            SizeLabelToText(control, description[i], font, dpi);
    }
    // A second pass, because fitting a label reads its row neighbours' final places.
    for (std::size_t i = 0; i < description.size() && i < controls.size(); ++i) {
        // Only labels with text are fitted; an empty one keeps its description width.
        if (std::string_view(description[i].uiClass) == "QLabel" && *description[i].text)
            fitLabelInRow(description, controls, i, clientWidth, dpi);
    }
}

void SizeLabelToText(HWND label, const form::Control& description, HFONT font, int dpi)
{
    constexpr int kDesignLabelHeight = 16;
    const std::wstring text = WindowTextOf(label);
    // The description's width stands in when the label has no text to measure.
    SIZE extent{ScaledForDpi(description.rect.width, dpi), 0};
    const HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, font);
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    // At least one design line high, even when the font measures less.
    const int height = std::max(static_cast<int>(extent.cy), ScaledForDpi(kDesignLabelHeight, dpi));
    SetWindowPos(label, nullptr, 0, 0, extent.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string UserThousandsSeparator()
{
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, std::size(separator));
    // The length counts the terminator, so more than 1 means a non-empty separator; 0 (failure)
    // and 1 give "".
    return length > 1 ? Utf8FromWide(separator, static_cast<std::size_t>(length - 1)) : std::string();
}

void StepUpDownControl(HWND upDown, HWND edit, int delta, std::optional<std::int32_t> entryCount)
{
    // The control's own position goes to StepUpDown, which steps from it when the box holds no
    // number and no entry count is given.
    const auto position = static_cast<std::int32_t>(SendMessageW(upDown, UDM_GETPOS32, 0, 0));
    const std::wstring text = WindowTextOf(edit);
    const UpDownStep step = StepUpDown(Utf8FromWide(text.data(), text.size()), UserThousandsSeparator(), position,
                                       delta > 0 ? 1 : -1, entryCount);
    SendMessageW(upDown, UDM_SETPOS32, 0, step.position);
    SetWindowTextW(edit, WideFromUtf8(step.text).c_str());
}

void KeepFocusAcrossActivation(HWND window, WPARAM wParam, HWND& lastFocus)
{
    // On deactivation, the focused child is remembered; on activation, it gets the focus back,
    // which the caller's `lastFocus` keeps between messages.
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window, focus))
            lastFocus = focus;
    } else if (lastFocus) {
        SetFocus(lastFocus);
    }
}

// The design's "MS Sans Serif" where the system has it with every letter of the window's Czech texts; else the
// first stand-in that has them (the bitmap face often carries only the system's own code page).
HFONT CreateFormFont(int pixels, const std::wstring& characters)
{
    static const wchar_t* const faces[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans",
                                           L"Arial"};
    const auto make = [pixels](const wchar_t* face) {
        // The negative height asks for a character height of `pixels`.
        return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
    };
    // The screen DC is used only to test the faces.
    const HDC dc = GetDC(nullptr);
    HFONT chosen = nullptr;
    for (const wchar_t* face : faces) {
        const HFONT font = make(face);
        if (font && drawsEvery(dc, font, characters, face)) {
            chosen = font;
            break;
        }
        // Rejected fonts are deleted; the chosen one belongs to the caller.
        if (font)
            DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    // When no face covers every character, the design face is made anyway.
    return chosen ? chosen : make(faces[0]);
}

} // namespace vrok
