/*
 * Builds the Win32 add-item dialog from the shared control description and runs it modally over
 * its owner. The constructor creates the window and its controls, sets up the category box and the
 * count up-down, sizes the frame for the DPI, and caches every item's row text. filterList asks
 * the filter for the matching item numbers and gives the list box only a row count; drawRow paints
 * each row from the cached texts through rowText. showModal runs its own message loop through
 * preTranslate until close clears m_open. close records the count text, gives input back to the
 * owner and destroys the window, and only then are chosenItem and countText final.
 */
#include "window-win32/Unit2.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "editing/UpDownStep.h"
#include "platform/WindowsText.h"
#include "window-win32/AddFormLayout.h"
#include "window-win32/FormControls.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Translation.h"

namespace {

// onCommand turns a command id back into a Control by subtracting this base, so id 103 is
// ComboBox1 and id 108 is Button1.
constexpr int kFirstControlId = 100; // clear of IDOK and IDCANCEL, which the dialog keys send
constexpr wchar_t kWindowClass[] = L"TAddForm";
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// One description entry per Control keeps m_controls, controlName and the enum indexing the same
// slots.
static_assert(std::size(vrok::addform::kControls) == TAddForm::ControlCount, "the description's controls");

// Set by open and cleared by close, but only while it still points to the dialog being closed.
TAddForm* gCurrent = nullptr;

std::wstring wide(const std::string& text)
{
    return vrok::WideFromUtf8(text);
}

std::string utf8(const std::wstring& text)
{
    return vrok::Utf8FromWide(text.data(), text.size());
}

// No selection comes back as -1, which moveSelection and Button1Click both rely on.
int listSelection(HWND list)
{
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

} // namespace

TAddForm::TAddForm(const vrok::ItemFilter& filter, HWND owner, HFONT font, int dpi)
    : m_filter(filter), m_owner(owner), m_font(font), m_dpi(dpi)
{
    vrok::CreateFormWindow({kWindowClass, vrok::FormWindowProc<TAddForm>, false, kWindowExStyle, kWindowStyle,
                            vrok::Translated(vrok::addform::kContext, vrok::addform::kCaption), owner},
                           this, "Cannot create the window");
    // The list draws its rows from the filter's texts: 999 rows of their own would take the system longer than a
    // key may.
    const std::vector<HWND> made = vrok::CreateFormControls(m_window, vrok::addform::kContext, vrok::addform::kControls,
                                                            kFirstControlId, ListBox1);
    // The handles arrive in Control order, so m_controls[Edit1] is the text box and
    // m_controls[ListBox1] the list.
    std::copy(made.begin(), made.end(), m_controls.begin());
    // WM_ACTIVATE restores focus to m_lastFocus, so it needs a control before the user has moved
    // the focus anywhere.
    m_lastFocus = vrok::FirstInTabOrder(vrok::addform::kControls, made);

    for (const wchar_t* item : vrok::addform::kComboItems)
        SendMessageW(m_controls[ComboBox1], CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(vrok::Translated(vrok::addform::kContext, item)));
    // Row 0 is selected before the first filterList, so CB_GETCURSEL never gives -1 there.
    SendMessageW(m_controls[ComboBox1], CB_SETMINVISIBLE, vrok::addform::kComboVisibleItems, 0);
    SendMessageW(m_controls[ComboBox1], CB_SETCURSEL, 0, 0);
    // The up-down steps the count box, Edit2, and starts at its minimum; UDM_SETPOS32 takes the
    // position in lParam.
    SendMessageW(m_controls[UpDown1], UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_controls[Edit2]), 0);
    SendMessageW(m_controls[UpDown1], UDM_SETRANGE32, vrok::kUpDownMinimum, vrok::kUpDownMaximum);
    SendMessageW(m_controls[UpDown1], UDM_SETPOS32, 0, vrok::kUpDownMinimum);

    vrok::LayOutControls(vrok::addform::kControls, m_controls, m_font, m_dpi, vrok::addform::kComboVisibleItems,
                         vrok::addform::kClientWidth);
    // The frame is worked out from the client size scaled to the DPI, so the client area, not the
    // outer window, gets the described size.
    const RECT frame = vrok::FrameForClient(vrok::ScaledForDpi(vrok::addform::kClientWidth, m_dpi),
                                            vrok::ScaledForDpi(vrok::addform::kClientHeight, m_dpi), kWindowStyle,
                                            kWindowExStyle, m_dpi);
    // Only the size is set here; open places the window over the owner each time it is shown.
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Items are numbered from 1 to ItemCount, so item k's text lands at index k - 1, as rowText
    // expects.
    m_texts.reserve(static_cast<std::size_t>(filter.ItemCount()));
    for (int item = 1; item <= filter.ItemCount(); ++item)
        m_texts.push_back(wide(filter.displayText(item)));
    // The first fill uses the empty text box and category row 0.
    filterList();
}

TAddForm::~TAddForm()
{
    // The window is destroyed only if it still exists; a dialog already closed is left as it is.
    if (m_window) {
        close();
    }
}

std::string_view TAddForm::controlName(Control which)
{
    // Any value outside the enum gives an empty name instead of indexing past the table.
    return which >= 0 && which < ControlCount ? vrok::addform::kControls[which].name : std::string_view();
}

TAddForm* TAddForm::Current()
{
    return gCurrent;
}

void TAddForm::open()
{
    // Centred over the owner's window.
    RECT owner{};
    RECT frame{};
    GetWindowRect(m_owner, &owner);
    GetWindowRect(m_window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Example: owner spanning x 100 to 900 and a dialog 400 wide gives x = (100 + 900 - 400) / 2 =
    // 300, so the dialog spans 300 to 700 around the owner's middle at 500.
    SetWindowPos(m_window, nullptr, (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // State is set and the owner disabled before the dialog appears, so the owner can take no
    // click once the dialog is visible.
    m_open = true;
    gCurrent = this;
    EnableWindow(m_owner, FALSE);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    SetFocus(m_controls[Edit1]);
}

bool TAddForm::showModal()
{
    open();
    MSG message;
    // Any way of closing (Add, Close, Escape, the close box, WM_CLOSE) goes through close, which
    // clears m_open and ends this loop.
    while (m_open) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 on error. Both close the dialog, but only a real
        // WM_QUIT is posted again with its exit code for the outer loop.
        if (got <= 0) {
            // The program is ending: the dialog closes and the quit goes on to the main loop.
            close();
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // True only when Button1Click stored an item before closing.
    return m_chosen.has_value();
}

bool TAddForm::preTranslate(MSG& message)
{
    // After close there is no dialog window, so every message goes on to normal dispatch.
    if (!m_window)
        return false;
    if (message.message == WM_KEYDOWN) {
        const auto key = message.wParam;
        // The list follows Up and Down while the focus stays in the text box, so the user types and picks at once.
        if (message.hwnd == m_controls[Edit1] && (key == VK_DOWN || key == VK_UP)) {
            moveSelection(key == VK_DOWN ? 1 : -1);
            return true;
        }
        // Enter in any other control is left to IsDialogMessageW, which reaches onCommand as IDOK.
        if (key == VK_RETURN && (message.hwnd == m_controls[Edit1] || message.hwnd == m_controls[ListBox1] ||
                                 message.hwnd == m_controls[Edit2])) {
            Button1Click();
            return true;
        }
    }
    // IsDialogMessageW gives Tab moves and turns Escape into IDCANCEL, which onCommand closes on.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

LRESULT TAddForm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // LOWORD is the control id and HIWORD the notification code.
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        // Returning TRUE for UDN_DELTAPOS cancels the control's own position change;
        // StepUpDownControl steps from the count box's text instead.
        if (notice->hwndFrom == m_controls[UpDown1] && notice->code == UDN_DELTAPOS) {
            vrok::StepUpDownControl(m_controls[UpDown1], m_controls[Edit2],
                                    reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta, std::nullopt);
            return TRUE; // the control's own step is not taken
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const auto& row = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the list is drawn here; other owner-drawn items keep the default handling.
        if (row.hwndItem != m_controls[ListBox1])
            return DefWindowProcW(m_window, message, wParam, lParam);
        drawRow(row);
        return TRUE;
    }
    case WM_ACTIVATE: vrok::KeepFocusAcrossActivation(m_window, wParam, m_lastFocus); return 0;
    // Handling WM_CLOSE through close, not DefWindowProcW, makes sure the owner is enabled again
    // and the modal loop ends.
    case WM_CLOSE: close(); return 0;
    default: return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void TAddForm::onCommand(int id, int code)
{
    // Enter where no control takes it is "Přidat", Escape and the close box "Zavřít".
    if (id == IDOK) {
        // With the Close button focused, Enter closes instead of adding.
        if (GetFocus() == m_controls[Button2])
            close();
        else
            Button1Click();
        return;
    }
    if (id == IDCANCEL) {
        close();
        return;
    }
    // Ids from outside the controls give a value that matches no case below and are ignored.
    const int which = id - kFirstControlId;
    // Each keystroke in the text box and each change of category rebuilds the list from scratch.
    if ((which == Edit1 && code == EN_CHANGE) || (which == ComboBox1 && code == CBN_SELCHANGE))
        filterList();
    else if (which == Button1 && code == BN_CLICKED)
        Button1Click();
    else if (which == Button2 && code == BN_CLICKED)
        close();
}

void TAddForm::filterList()
{
    // The category row is turned into a filter category by CategoryOfBoxRow; the text box is
    // matched as UTF-8.
    const auto category = static_cast<int>(SendMessageW(m_controls[ComboBox1], CB_GETCURSEL, 0, 0));
    m_listed = m_filter.Match(utf8(vrok::WindowTextOf(m_controls[Edit1])), vrok::CategoryOfBoxRow(category));

    const HWND list = m_controls[ListBox1];
    // Redraw is off while the list is reset so it does not repaint part-way. LB_SETCOUNT gives it
    // rows without strings. The selection is row 0, or none (-1) for no match, and the list
    // scrolls back to the top before one full repaint.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_SETCOUNT, m_listed.size(), 0);
    SendMessageW(list, LB_SETCURSEL, m_listed.empty() ? static_cast<WPARAM>(-1) : 0, 0);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::wstring TAddForm::rowText(int row) const
{
    // An out-of-range row, such as a stale itemID during drawing, gives an empty text.
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return {};
    // m_listed holds 1-based item numbers: a row listing item 5 shows m_texts[4].
    return m_texts[static_cast<std::size_t>(m_listed[static_cast<std::size_t>(row)] - 1)];
}

void TAddForm::drawRow(const DRAWITEMSTRUCT& row) const
{
    // As the system's own list draws a row: the selection in its colours, the text from the row's left edge.
    const HDC dc = row.hDC;
    RECT area = row.rcItem;
    const bool selected = (row.itemState & ODS_SELECTED) != 0;
    // The whole row is filled first, so a shorter text leaves nothing of the previous one.
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // itemID is -1 when the empty list is asked to draw its focus; then only the background and
    // focus are drawn.
    if (row.itemID != static_cast<UINT>(-1)) {
        const std::wstring text = rowText(static_cast<int>(row.itemID));
        // The owner's font is selected for the text and the previous font is put back afterwards,
        // leaving the DC as it came.
        const HGDIOBJ old = SelectObject(dc, m_font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // The 2-pixel inset applies only to the text; the focus rectangle below uses the full row.
        area.left += 2;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
    }
    if ((row.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(dc, &row.rcItem);
}

void TAddForm::moveSelection(int rows)
{
    const HWND list = m_controls[ListBox1];
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // An empty list has no row to move to.
    if (count <= 0)
        return;
    // Example: with 3 rows, Down from row 2 clamps 3 to 2, and Down from no selection (-1) gives
    // row 0; Up from -1 gives -2, clamped to 0.
    const int row = std::clamp(listSelection(list) + rows, 0, count - 1);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0); // scrolls it into view
}

void TAddForm::Button1Click()
{
    const int row = listSelection(m_controls[ListBox1]);
    // Without a valid selected row the dialog stays open and nothing is chosen.
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return;
    // The item is stored before close, so showModal's return and chosenItem both see it.
    m_chosen = m_listed[static_cast<std::size_t>(row)];
    close();
}

void TAddForm::close()
{
    // A second call, from the destructor after WM_CLOSE or a button, does nothing.
    if (!m_window)
        return;
    // The count box is read while its handle is still valid; afterwards countText is all that is
    // left of it.
    m_countText = utf8(vrok::WindowTextOf(m_controls[Edit2]));
    m_open = false;
    if (gCurrent == this)
        gCurrent = nullptr;
    // The owner takes input again before the dialog goes, so the system gives it the activation back.
    EnableWindow(m_owner, TRUE);
    const HWND window = m_window;
    // The user data, m_window and the control handles are cleared before DestroyWindow, so
    // preTranslate and any later close see the dialog as already gone.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    m_window = nullptr;
    m_controls.fill(nullptr);
    DestroyWindow(window);
}
