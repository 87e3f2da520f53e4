/*
 * Builds the editor's main window from the shared form description, lays it out for the window's
 * dpi, and routes control notifications to the Editor. It also implements MainView, so the Editor
 * can read and fill the controls. Construction runs in order: the window, then the controls, then
 * layOut (which makes the font), then the hints (which take that font), and FormCreate last.
 * onCommand recovers the Control enum by subtracting kFirstControlId, the base given to
 * CreateFormControls. Every event handler runs through guarded. run pumps messages until
 * WM_DESTROY or requestTerminate posts the quit message.
 */
#include "window-win32/Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <span>
#include <string_view>

#include "editing/UpDownStep.h"
#include "platform/WindowsText.h"
#include "window-win32/AddFormLayout.h"
#include "window-win32/FormControls.h"
#include "window-win32/FormLayout.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Translation.h"
#include "window-win32/Unit2.h"

namespace {

constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send
constexpr int kDesignFontPixels = 13; // "MS Sans Serif" 8 points at 120 dpi
constexpr wchar_t kWindowClass[] = L"TMainForm";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The enum indexes both m_controls and kControls, so the two counts have to agree.
static_assert(std::size(vrok::form::kControls) == TMainForm::ControlCount, "the description's controls");

std::wstring wide(const std::string& text)
{
    return vrok::WideFromUtf8(text);
}

std::string utf8(const std::wstring& text)
{
    return vrok::Utf8FromWide(text.data(), text.size());
}

int windowDpi(HWND window)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Resolved once, at run time. When the function is missing, or returns 0, the screen's
    // vertical dpi is used instead.
    static const auto getDpiForWindow = vrok::SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Every character the window and its dialog show in their language, to choose a face that draws them all.
std::wstring formCharacters()
{
    using vrok::Translated;
    // The add dialog's texts are included because TAddForm is given this window's font.
    std::wstring all = std::wstring(Translated(vrok::form::kContext, vrok::form::kCaption)) +
                       Translated(vrok::addform::kContext, vrok::addform::kCaption);
    using Controls = std::span<const vrok::form::Control>;
    for (const auto& [context, controls] : {std::pair(vrok::form::kContext, Controls(vrok::form::kControls)),
                                            std::pair(vrok::addform::kContext, Controls(vrok::addform::kControls))}) {
        for (const vrok::form::Control& control : controls) {
            all += Translated(context, control.text);
            if (control.hint)
                all += Translated(context, control.hint);
        }
    }
    for (const wchar_t* item : vrok::addform::kComboItems)
        all += Translated(vrok::addform::kContext, item);
    return all;
}

} // namespace

TMainForm::TMainForm(vrok::EditorPlatform platform) : m_editor(*this, std::move(platform))
{
    // Registers the common control classes, including up-down and tooltips, before any control is
    // created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    vrok::CreateFormWindow({kWindowClass, vrok::FormWindowProc<TMainForm>, true, WS_EX_CONTROLPARENT, kWindowStyle,
                            vrok::Translated(vrok::form::kContext, vrok::form::kCaption), nullptr},
                           this, "Cannot create the main window");
    createControls();
    layOut(windowDpi(m_window));
    createHints();

    // Runs after the controls exist, so the Editor's calls through MainView find them filled in.
    guarded([this] { m_editor.FormCreate(); });
    // A save given alone is the one slot.
    if (const std::string& lone = m_editor.location().LoneSlot(); !lone.empty()) {
        const std::wstring item = vrok::WideFromUtf8(lone);
        SendMessageW(m_controls[ComboBox1], CB_RESETCONTENT, 0, 0);
        SendMessageW(m_controls[ComboBox1], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // sfall's slots beyond 10, as many as have a folder now.
    for (const std::string& slot : m_editor.location().ExtraSlots()) {
        // Extra slots are appended after whatever items the box already holds.
        const std::wstring item = vrok::WideFromUtf8(slot);
        SendMessageW(m_controls[ComboBox1], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
}

TMainForm::~TMainForm()
{
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    // The font belongs to the form. It is deleted only after the window and its controls are gone.
    if (m_font)
        DeleteObject(m_font);
}

std::string_view TMainForm::controlName(Control which)
{
    // An out-of-range value gives an empty view, not an out-of-bounds read.
    return which >= 0 && which < ControlCount ? vrok::form::kControls[which].name : std::string_view();
}

void TMainForm::createControls()
{
    const std::vector<HWND> made =
        vrok::CreateFormControls(m_window, vrok::form::kContext, vrok::form::kControls, kFirstControlId);
    // The copy expects one handle per description control, in enum order.
    std::copy(made.begin(), made.end(), m_controls.begin());
    // The focus starts at the first control in tab order. WM_SETFOCUS later returns the focus to
    // m_lastFocus.
    m_lastFocus = vrok::FirstInTabOrder(vrok::form::kControls, made);

    for (const wchar_t* item : vrok::form::kComboItems)
        SendMessageW(m_controls[ComboBox1], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(m_controls[ComboBox1], CB_SETMINVISIBLE, vrok::form::kComboVisibleItems, 0);
    // The index -1 leaves no slot selected, so the box starts empty.
    SendMessageW(m_controls[ComboBox1], CB_SETCURSEL, static_cast<WPARAM>(-1), 0);

    // Stands where the description puts it, beside the box; the alignment flags would move it and narrow the box.
    SendMessageW(m_controls[UpDown1], UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_controls[Edit1]), 0);
    SendMessageW(m_controls[UpDown1], UDM_SETRANGE32, vrok::kUpDownMinimum, vrok::kUpDownMaximum);
    SendMessageW(m_controls[UpDown1], UDM_SETPOS32, 0, vrok::kUpDownMinimum);
}

void TMainForm::createHints()
{
    // The lists show their hints whatever else the window does.
    m_hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!m_hints)
        return;
    // Only controls that have a hint get a tool. TTF_IDISHWND makes uId the control's handle, and
    // TTF_SUBCLASS lets the tooltip watch that control's mouse messages itself.
    for (int i = 0; i < ControlCount; ++i) {
        if (!vrok::form::kControls[i].hint)
            continue;
        const wchar_t* hint = vrok::Translated(vrok::form::kContext, vrok::form::kControls[i].hint);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(m_controls[i]);
        tool.lpszText = const_cast<wchar_t*>(hint);
        SendMessageW(m_hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // layOut has already run, so m_font exists; later dpi changes reach the hints through layOut.
    SendMessageW(m_hints, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

void TMainForm::layOut(int dpi)
{
    m_dpi = dpi;
    const auto scaled = [dpi](int value) { return vrok::ScaledForDpi(value, dpi); };

    // The new font is made and applied before the old one is deleted, so no control is ever left
    // holding a deleted font.
    const HFONT font = vrok::CreateFormFont(scaled(kDesignFontPixels), formCharacters());
    vrok::LayOutControls(vrok::form::kControls, m_controls, font, dpi, vrok::form::kComboVisibleItems,
                         vrok::form::kClientWidth);
    if (m_hints)
        SendMessageW(m_hints, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_font)
        DeleteObject(m_font);
    m_font = font;

    // The frame is derived from the scaled client size, so the client area, not the outer window,
    // matches the design.
    const RECT frame =
        vrok::FrameForClient(scaled(vrok::form::kClientWidth), scaled(vrok::form::kClientHeight), kWindowStyle, 0, dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void TMainForm::sizeLabel(Control label)
{
    vrok::SizeLabelToText(m_controls[label], vrok::form::kControls[label], m_font, m_dpi);
}

void TMainForm::show()
{
    // Centred on the screen it opens on.
    RECT frame{};
    GetWindowRect(m_window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Uses rcMonitor, so the taskbar is not excluded. With a 1920-pixel monitor at left 0 and a
    // 400-pixel frame, the left edge is (1920 - 400) / 2 = 760.
    SetWindowPos(m_window, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    SetFocus(m_controls[ComboBox1]);
}

bool TMainForm::preTranslate(MSG& message)
{
    if (!m_window)
        return false;
    // Delete and Insert in the inventory list are "Odebrat" and "Přidat…".
    if (message.message == WM_KEYDOWN && message.hwnd == m_controls[ListBox1] &&
        (message.wParam == VK_DELETE || message.wParam == VK_INSERT)) {
        // Caught before IsDialogMessageW, and returning true consumes the key.
        if (message.wParam == VK_DELETE)
            guarded([this] { m_editor.Button7Click(); });
        else
            guarded([this] { Button6Click(); });
        return true;
    }
    return IsDialogMessageW(m_window, &message) != FALSE;
}

void TMainForm::run()
{
    // A termination asked for during construction, for example from FormCreate, skips the loop
    // entirely.
    if (m_terminateRequested)
        return;
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT TMainForm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->hwndFrom == m_controls[UpDown1] && notice->code == UDN_DELTAPOS) {
            // The step is computed from the count of selected entries.
            vrok::StepUpDownControl(m_controls[UpDown1], m_controls[Edit1],
                                    reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta, m_editor.SelectedEntryCount());
            return TRUE; // the control's own step is not taken
        }
        return 0;
    }
    case WM_ACTIVATE: vrok::KeepFocusAcrossActivation(m_window, wParam, m_lastFocus); return 0;
    case WM_SETFOCUS:
        if (m_lastFocus)
            SetFocus(m_lastFocus);
        return 0;
    case WM_DPICHANGED: {
        // The new dpi is in HIWORD. Only the suggested position is taken, keeping the size layOut
        // has just set.
        layOut(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE: {
        // The window stays open when the edits could not be saved at the question.
        bool close = true;
        // If FormClose throws, close stays true, so the window still closes after the error box.
        guarded([this, &close] { close = m_editor.FormClose(); });
        if (close)
            DestroyWindow(m_window);
        return 0;
    }
    case WM_DESTROY:
        // A null handle stops the destructor from destroying the window again and makes
        // preTranslate pass every message.
        m_window = nullptr;
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void TMainForm::onCommand(int id, int code)
{
    // Gives a Control enum value; ids outside the form's controls match no case below.
    const int which = id - kFirstControlId;
    if (which == ComboBox1 && code == CBN_SELCHANGE)
        guarded([this] { m_editor.ComboBox1Change(); });
    else if (which == ComboBox2 && (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !ownerListDropped())))
        // In the dropped list the keys only move the highlight: the choice is the row it closes on, so a member
        // that cannot be chosen can be passed over.
        guarded([this] { m_editor.ComboBox2Change(); });
    else if (which == ListBox1 && code == LBN_SELCHANGE)
        guarded([this] { m_editor.ListBox1Click(); });
    else if (code == BN_CLICKED) {
        switch (which) {
        case Button1: guarded([this] { m_editor.Button1Click(); }); break;
        case Button2: guarded([this] { m_editor.Button2Click(); }); break;
        case Button3: guarded([this] { Button3Click(); }); break;
        case Button4: guarded([this] { m_editor.Button4Click(); }); break;
        case Button5: guarded([this] { m_editor.Button5Click(); }); break;
        case Button6: guarded([this] { Button6Click(); }); break;
        case Button7: guarded([this] { m_editor.Button7Click(); }); break;
        default: break;
        }
    }
}

template <typename Handler>
void TMainForm::guarded(Handler handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        // The exception text is treated as UTF-8 and shown in the error box owned by this window.
        vrok::ShowErrorBox(m_window, wide(error.what()));
    }
}

void TMainForm::Button3Click()
{
    // The box's title is the window's current, translated caption.
    vrok::ShowInfoBox(m_window, vrok::WindowTextOf(m_window), vrok::WideFromUtf8(m_editor.InfoLines()));
}

void TMainForm::Button6Click()
{
    const vrok::ItemFilter* filter = m_editor.StartAdd();
    if (!filter)
        return;
    // The dialog receives this window's font and dpi. A null chosenItem means nothing was chosen,
    // and nothing is added.
    TAddForm dialog(*filter, m_window, m_font, m_dpi);
    if (dialog.showModal() && dialog.chosenItem())
        m_editor.AddItem(*dialog.chosenItem(), dialog.countText());
}

std::string TMainForm::slotText() const
{
    return utf8(vrok::WindowTextOf(m_controls[ComboBox1]));
}

// CB_SETCURSEL, unlike the user's choice, sends no CBN_SELCHANGE.
void TMainForm::setOwnerRows(const std::vector<vrok::OwnerRow>& rows)
{
    const HWND box = m_controls[ComboBox2];
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const vrok::OwnerRow& row : rows) {
        // The player's row shows the translated "Hráč". A named row that is not on the map gets
        // the translated suffix.
        std::wstring text = row.player ? std::wstring(vrok::Translated(vrok::form::kContext, L"Hráč")) : wide(row.name);
        if (!row.player && !row.onMap)
            text += vrok::Translated(vrok::form::kContext, L" (není na mapě)");
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Selects the first row, or none when the list is empty, in which case the box is also
    // disabled.
    SendMessageW(box, CB_SETCURSEL, rows.empty() ? static_cast<WPARAM>(-1) : 0, 0);
    EnableWindow(box, rows.empty() ? FALSE : TRUE);
}

bool TMainForm::ownerListDropped() const
{
    return SendMessageW(m_controls[ComboBox2], CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

int TMainForm::selectedOwnerRow() const
{
    const LRESULT row = SendMessageW(m_controls[ComboBox2], CB_GETCURSEL, 0, 0);
    return row == CB_ERR ? -1 : static_cast<int>(row);
}

void TMainForm::selectOwnerRow(int row)
{
    SendMessageW(m_controls[ComboBox2], CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void TMainForm::clearInventory()
{
    SendMessageW(m_controls[ListBox1], LB_RESETCONTENT, 0, 0);
}

void TMainForm::addInventoryRow(const std::string& text)
{
    const std::wstring row = wide(text);
    SendMessageW(m_controls[ListBox1], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

void TMainForm::setInventoryRow(int row, const std::string& text)
{
    const HWND list = m_controls[ListBox1];
    // An out-of-range row is ignored.
    if (row < 0 || row >= inventoryRowCount())
        return;
    const std::wstring replacement = wide(text);
    // The selection and scroll position are saved, because the text is replaced by deleting and
    // reinserting the row, and redrawing is held off meanwhile.
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(replacement.c_str()));
    if (selected == row)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

int TMainForm::inventoryRowCount() const
{
    return static_cast<int>(SendMessageW(m_controls[ListBox1], LB_GETCOUNT, 0, 0));
}

int TMainForm::selectedInventoryRow() const
{
    const LRESULT row = SendMessageW(m_controls[ListBox1], LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

// LB_SETCURSEL scrolls the row into view and, unlike a click, sends no LBN_SELCHANGE.
void TMainForm::selectInventoryRow(int row)
{
    SendMessageW(m_controls[ListBox1], LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void TMainForm::setExchangeRows(const std::vector<std::string>& texts)
{
    const HWND list = m_controls[ListBox2];
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Counts UTF-8 bytes plus a terminator per row ("ab" gives 3). This is never fewer than the
    // UTF-16 units, so LB_INITSTORAGE reserves enough.
    std::size_t characters = 0;
    for (const std::string& text : texts)
        characters += text.size() + 1;
    SendMessageW(list, LB_INITSTORAGE, texts.size(), characters * sizeof(wchar_t));
    for (const std::string& text : texts) {
        const std::wstring row = wide(text);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    // The list is left with no selection and scrolled to the top.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

int TMainForm::selectedExchangeRow() const
{
    const LRESULT row = SendMessageW(m_controls[ListBox2], LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

void TMainForm::setNameLabel(const std::string& text)
{
    SetWindowTextW(m_controls[Label1], wide(text).c_str());
    // The label is resized to fit its new text.
    sizeLabel(Label1);
}

std::string TMainForm::countText() const
{
    return utf8(vrok::WindowTextOf(m_controls[Edit1]));
}

void TMainForm::setCountText(const std::string& text)
{
    SetWindowTextW(m_controls[Edit1], wide(text).c_str());
}

std::string TMainForm::thousandsSeparator() const
{
    return vrok::UserThousandsSeparator();
}

void TMainForm::showMessage(const std::string& text)
{
    vrok::ShowPlainMessage(m_window, wide(text));
}

bool TMainForm::askSaveChanges()
{
    return vrok::AskSaveChanges(m_window);
}

void TMainForm::requestTerminate()
{
    // Ends the event loop at its next turn without closing the window, so FormClose does not run.
    m_terminateRequested = true;
    // The flag also makes run return at once if the quit was asked for before the loop started.
    PostQuitMessage(0);
}
