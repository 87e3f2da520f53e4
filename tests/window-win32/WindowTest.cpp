// The Windows window itself, opened on the screen and driven by the messages its controls send. The expected
// places and texts are the design's, written out here rather than read from the description the window reads.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"
#include "app/NativePlatform.h"
#include "base/Exception.h"
#include "catalog/ItemCatalog.h"
#include "editing/BoxTexts.h"
#include "editing/ItemFilter.h"
#include "platform/WindowsText.h"
#include "savegame/PartyMap.h"
#include "savegame/SaveGame.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/Translation.h"
#include "window-win32/Unit1.h"
#include "window-win32/Unit2.h"

namespace {

using vrok::WideFromUtf8;
using vrok::test::classOf;
using vrok::test::readFile;
using vrok::test::scaled;
using vrok::test::textOf;

// The main window a message is for, when it is one's: the form its top-level window holds.
TMainForm* mainFormOf(const MSG& message)
{
    // GA_ROOT climbs from the control a message is for to its top-level window, so keys sent to a
    // list or button still find the main form; thread messages posted with a null hwnd (such as a
    // thread timer's) have no window and give null.
    const HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // Only a window of the form's own class has its user data read as a TMainForm, so a message
    // box, tooltip or dialog of the same thread is never cast to the form.
    if (!top || classOf(top) != L"TMainForm")
        return nullptr;
    // The form's pointer is read from the top window's GWLP_USERDATA, which this lookup expects
    // the form to have set.
    return reinterpret_cast<TMainForm*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

// Runs the window's messages for a moment, as the event loop would.
void pump(int milliseconds = 50)
{
    // The deadline is fixed before the first pass; the do/while runs at least one pass even when
    // `milliseconds` is zero.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        // Each pass drains every queued message of this thread, not one, so posted work chained by
        // earlier messages runs in the same pass.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TMainForm* form = mainFormOf(message);
            // The form's preTranslate goes first, as in its own loop; a message it takes (a Tab,
            // for one) is neither translated nor dispatched.
            if (form && form->preTranslate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The short sleep lets timers and posted messages arrive between passes, so the pump lasts
        // about `milliseconds` and not much longer than the next 5 ms tick.
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

// A click on the up-down's upper (up) or lower (down) arrow.
void clickArrow(HWND upDown, bool upper)
{
    RECT rect{};
    GetClientRect(upDown, &rect);
    // The point is in client coordinates: the middle of the width, a quarter of the height for the
    // upper arrow and three quarters for the lower; for a 24-pixel-high control that is y = 6 or y
    // = 18.
    const LPARAM at = MAKELPARAM(rect.right / 2, upper ? rect.bottom / 4 : rect.bottom * 3 / 4);
    // Both messages are sent, not posted, so the up-down has handled the press and its release
    // before this returns and the caller can read the buddy's text at once.
    SendMessageW(upDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(upDown, WM_LBUTTONUP, 0, at);
}

// What a system message box showed, taken by a watcher while the box holds the window's thread.
struct BoxSeen {
    // Stays false in the default BoxSeen that seen() returns when no box came, which is how a test
    // asserts that nothing was shown.
    bool shown = false;
    std::wstring title;
    std::wstring text;
    std::vector<std::wstring> buttons;
    HICON icon = nullptr;
    // Read while the box is still open: a modal box disables its owner for its lifetime, and a
    // null owner leaves this false.
    bool ownerDisabled = false;
};

// Waits for the message boxes of this thread, one after another, notes each and presses its answer (IDOK, IDYES,
// ...) in the order given.
class BoxAnswerer {
public:
    // The UI thread's id is taken here on the calling thread, so the answerer has to be built on
    // the thread that will show the boxes and before the action that shows them; m_thread is
    // declared last, so the answers, the seen list and the stop flag exist before the watcher
    // starts.
    BoxAnswerer(std::vector<int> answers, HWND owner)
        : m_answers(std::move(answers)), m_thread([this, owner, ui = GetCurrentThreadId()] { watch(ui, owner); })
    {}
    // One box with one answer, the common case.
    BoxAnswerer(int answer, HWND owner) : BoxAnswerer(std::vector<int>{answer}, owner) {}
    // Joining in the destructor keeps the watcher from outliving the vectors and flag it reads.
    ~BoxAnswerer() { stop(); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Every box seen, once the action that showed them is over.
    std::vector<BoxSeen> all()
    {
        // Joining first means m_seen is read only after the watcher has ended, with no race; since
        // the actions that show boxes block until the box is answered, every box has been noted by
        // then, and when none came the watcher is stopped at once.
        stop();
        return m_seen;
    }
    BoxSeen seen()
    {
        const std::vector<BoxSeen> boxes = all();
        // The first box, or a default BoxSeen with shown false when no box appeared.
        return boxes.empty() ? BoxSeen{} : boxes.front();
    }

private:
    void stop()
    {
        // Setting the flag ends the watcher's loop at its next test; the joinable check lets stop
        // run twice, from all() and from the destructor.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void watch(DWORD ui, HWND owner)
    {
        // Handles of boxes already answered: a box can stay visible for a moment after its answer
        // is posted, and without this list it would be noted and answered a second time.
        std::vector<HWND> answered;
        // The loop ends after 1000 tries of about 10 ms, on stop, or once each answer has been
        // used, so m_answers is never indexed past its end and extra boxes go unanswered.
        for (int tries = 0; tries < 1000 && !m_stop && m_seen.size() < m_answers.size(); ++tries) {
            // EnumThreadWindows takes a plain callback, so the captureless lambda gets its input
            // (the answered list) and gives back its result (the box) through this struct passed
            // as the LPARAM.
            struct Search {
                const std::vector<HWND>* answered;
                HWND box;
            } search{&answered, nullptr};
            EnumThreadWindows(
                ui,
                [](HWND window, LPARAM found) {
                    auto* s = reinterpret_cast<Search*>(found);
                    // "#32770" is the dialog class that message boxes are made of; only a visible
                    // one not yet answered counts.
                    if (classOf(window) == L"#32770" && IsWindowVisible(window) &&
                        std::find(s->answered->begin(), s->answered->end(), window) == s->answered->end()) {
                        s->box = window;
                        // FALSE stops the enumeration at the first match, so one box is handled
                        // per try.
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (search.box) {
                // Noted before the answer is posted, while the box still shows its title, text and
                // buttons.
                m_seen.push_back(note(search.box, owner));
                // Answers go by order of appearance: with {IDYES, IDOK} the first box (the save
                // question) gets Yes and the second (the error that follows) gets OK.
                const int answer = m_answers[m_seen.size() - 1];
                answered.push_back(search.box);
                // Posted rather than sent, so the watcher never waits on the UI thread that is
                // running the box's loop; the WM_COMMAND carries the button id and handle as a
                // click on that button would.
                PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(search.box, answer)));
            }
            // Poll interval; with the 1000-try bound the watcher waits about ten seconds for its
            // boxes.
            Sleep(10);
        }
    }
    static BoxSeen note(HWND box, HWND owner)
    {
        BoxSeen seen;
        seen.shown = true;
        seen.title = textOf(box);
        seen.text = textOf(GetDlgItem(box, 0xFFFF)); // the message boxes' text control
        // The icon's control: 0x14 on Windows, 0x440 under Wine.
        for (int id : {0x14, 0x440}) {
            const HWND icon = GetDlgItem(box, id);
            // A box shown without an icon leaves this control hidden or absent, so `icon` stays
            // null; the tests tell the plain box from the stop and question boxes this way.
            if (icon && IsWindowVisible(icon))
                seen.icon = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
        }
        seen.ownerDisabled = owner && !IsWindowEnabled(owner);
        // Collects the text of each visible button in enumeration order, giving lists such as
        // {"&Yes", "&No"} that the tests compare whole.
        EnumChildWindows(
            box,
            [](HWND child, LPARAM found) {
                if (classOf(child) == L"Button" && IsWindowVisible(child))
                    reinterpret_cast<BoxSeen*>(found)->buttons.push_back(textOf(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen));
        return seen;
    }

    // One answer per expected box, in the order the boxes appear.
    std::vector<int> m_answers;
    // Written only by the watcher, read by the UI thread only after the join in stop().
    std::vector<BoxSeen> m_seen;
    // Atomic because the UI thread sets it while the watcher reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

vrok::EditorPlatform platformWithoutGame()
{
    // The native platform with its game lookup swapped out, so the window starts with no game and
    // its texts and state do not depend on the machine's registry.
    vrok::EditorPlatform platform = vrok::NativePlatform();
    platform.locateGame = [] { return vrok::LocateGame(vrok::GameSearch{}); }; // a lookup with no source
    return platform;
}

// GetWindowRect gives screen coordinates; mapping the RECT as two POINTs into `window` gives the
// control's place in that window's client area, the frame the design uses.
RECT rectInClient(HWND control, HWND window)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Each test gets a fresh main window made without a game, shown and pumped once.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new form per test, so a state left by one test (a selection, an enabled box) never
        // reaches another.
        form = std::make_unique<TMainForm>(platformWithoutGame());
        form->show();
        // The pump lets messages posted while showing (layout, focus) run before the first check.
        pump();
    }
    // Shorthand for the form's child window of that control.
    HWND control(TMainForm::Control which) const { return form->control(which); }

    std::unique_ptr<TMainForm> form;
};

// The design at 120 dpi: every control's place, size and text, and the place of each in the tab order.
struct ControlCase {
    // The form's name for the child; its handle comes from form.control().
    TMainForm::Control control;
    const wchar_t* systemClass;
    // Pixels at 120 dpi; checks pass them through scaled() at the window's dpi.
    int left, top, width, height;
    const char* text; // UTF-8
    // The control's place in the Tab walk; only entries with tab >= 0 must have WS_TABSTOP.
    int tab;          // -1: takes no focus
};

// Listed in no particular order; the Tab order is taken from the `tab` field, and 2 belongs to the
// owner box, which Tab skips until a Load enables it.
const ControlCase kDesign[] = {
    {TMainForm::Label2, L"Static", 6, 10, 23, 16, "Slot", -1},
    {TMainForm::Label3, L"Static", 273, 40, 117, 16, "Věci k výměně:", -1},
    {TMainForm::Label1, L"Static", 2, 40, 3, 16, "", -1},
    {TMainForm::Label4, L"Static", 272, 298, 87, 16, "Počet věcí:", -1},
    {TMainForm::Label5, L"Static", 294, 12, 199, 16, "Před použitím si ZÁLOHUJTE pozici!", -1},
    {TMainForm::ComboBox1, L"ComboBox", 33, 7, 49, 24, "", 0},
    {TMainForm::Button1, L"Button", 91, 7, 47, 26, "Načti", 1},
    {TMainForm::ListBox1, L"ListBox", 1, 86, 265, 277, "", 3},
    {TMainForm::ListBox2, L"ListBox", 272, 58, 265, 197, "", 4},
    {TMainForm::Button2, L"Button", 148, 7, 47, 25, "Ulož ", 5},
    {TMainForm::Button3, L"Button", 206, 7, 47, 25, "Info ", 6},
    {TMainForm::Button4, L"Button", 362, 260, 75, 25, "Vyměnit", 7},
    {TMainForm::UpDown1, L"msctls_updown32", 441, 296, 17, 24, "", -1},
    {TMainForm::Button5, L"Button", 362, 330, 75, 25, "Změnit", 9},
    {TMainForm::Edit1, L"Edit", 362, 296, 79, 24, "1", 11},
    {TMainForm::Button6, L"Button", 462, 260, 75, 25, "Přidat…", 8},
    {TMainForm::Button7, L"Button", 462, 330, 75, 25, "Odebrat", 10},
    {TMainForm::ComboBox2, L"ComboBox", 1, 58, 265, 24, "", 2},
};

// Every control of the design at the window's present resolution.
void expectTheDesign(const TMainForm& form)
{
    // Read once, so both passes of the calling test compare against the dpi the form reports at
    // that moment.
    const int dpi = form.dpi();
    const HWND window = form.handle();

    for (const ControlCase& c : kDesign) {
        const std::string name(TMainForm::controlName(c.control));
        SCOPED_TRACE(name);
        const HWND child = form.control(c.control);
        // Every control is a direct child of the main window, which is why rectInClient maps into
        // that window.
        EXPECT_EQ(GetParent(child), window);
        EXPECT_EQ(classOf(child), c.systemClass);
        EXPECT_EQ(textOf(child), WideFromUtf8(c.text));
        // A nonzero id is needed for the WM_COMMAND notifications the form tells its controls
        // apart by; pick() builds those from GetDlgCtrlID.
        EXPECT_EQ(GetDlgCtrlID(child) != 0, true);
        const RECT rect = rectInClient(child, window);
        EXPECT_EQ(rect.left, scaled(c.left, dpi));
        EXPECT_EQ(rect.top, scaled(c.top, dpi));
        EXPECT_EQ(rect.bottom - rect.top, scaled(c.height, dpi));
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        EXPECT_TRUE(style & WS_VISIBLE);
        // The owner box waits for a Load; everything else works from the start.
        EXPECT_EQ(IsWindowEnabled(child) != FALSE, c.control != TMainForm::ComboBox2);
        // Labels and the up-down carry no WS_TABSTOP; every other control does.
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tab >= 0);
        // Converted to a wstring so the class name is compared by content, not by pointer.
        if (c.systemClass == std::wstring(L"Static")) {
            // Labels take the width of their text, within the room the design gives them; empty, the design's
            // width.
            const int width = rect.right - rect.left;
            const std::wstring text = WideFromUtf8(c.text);
            // The design's width stands as the expected width and is overwritten only when there
            // is text to measure, so an empty label such as Label1 must keep the design's width.
            SIZE extent{scaled(c.width, dpi), 0};
            const HDC dc = GetDC(child);
            // The label's own font is selected so the measure matches what the label draws.
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
            if (!text.empty())
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            // The old object goes back into the DC before it is released.
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            // The label is exactly as wide as its text in its font.
            EXPECT_EQ(width, extent.cx);
            // Upper bound: the design's width plus a tenth of it plus 2 pixels; a scaled width of
            // 199 allows 199 + 19 + 2 = 220.
            EXPECT_LE(width, scaled(c.width, dpi) + scaled(c.width, dpi) / 10 + 2);
            // SS_NOPREFIX makes an '&' in a label show as itself instead of underlining the next
            // letter.
            EXPECT_TRUE(style & SS_NOPREFIX);
        } else {
            EXPECT_EQ(rect.right - rect.left, scaled(c.width, dpi));
        }

        // Every control uses the form's font: 8 points, that is 13 pixels at 120 dpi.
        if (c.control == TMainForm::UpDown1)
            continue; // it shows no text
        LOGFONTW font{};
        // A failed GetObjectW ends the whole check, since the font fields below would be
        // meaningless.
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font));
        // A negative lfHeight is the character height without internal leading, so -13 scaled is
        // the 8-point size at that dpi.
        EXPECT_EQ(font.lfHeight, -scaled(13, dpi));
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(font.lfItalic || font.lfUnderline);
    }
}

TEST_F(WindowTest, EveryControlStandsWhereTheDesignPutsIt)
{
    // VROK_EXPECT_DPI, when set, pins the dpi the window must have started at, so a run on a known
    // screen also checks that the window took the screen's resolution.
    if (const char* expected = std::getenv("VROK_EXPECT_DPI")) {
        EXPECT_EQ(form->dpi(), std::atoi(expected)) << "the screen's resolution the window was made for";
    }
    expectTheDesign(*form);

    // Moved to a screen of 144 dpi, the window lays itself out again: every length × 1.2 of the design's.
    RECT suggested{};
    // The current frame is passed as the suggested rectangle, so the message changes only the dpi
    // and not where the window is.
    GetWindowRect(form->handle(), &suggested);
    // WM_DPICHANGED carries the new dpi in both halves of wParam and a pointer to the suggested
    // RECT in lParam.
    SendMessageW(form->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    // Pumped so any relayout the form posts for itself runs before the checks.
    pump();
    // ASSERT, so the design is never checked at the wrong dpi.
    ASSERT_EQ(form->dpi(), 144);
    // Failures of the second pass are labelled apart from the first.
    SCOPED_TRACE("at 144 dpi");
    expectTheDesign(*form);
}

TEST_F(WindowTest, WindowIsFixedCentredAndCarriesItsCaption)
{
    const HWND window = form->handle();
    EXPECT_EQ(textOf(window), WideFromUtf8("Vrok v1.01 CZ, překlad: Bretovan"));
    RECT client{};
    GetClientRect(window, &client);
    // Width and height of the client area, the frame's borders and caption excluded.
    EXPECT_EQ(client.right, scaled(541, form->dpi()));
    EXPECT_EQ(client.bottom, scaled(365, form->dpi()));

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_CAPTION);
    // No resizing border and no minimize or maximize box: the window keeps its size.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Centred means the sums of opposite edges match; on a monitor from 0 to 1920, a frame from
    // 400 to 1520 sums to 1920, and the 1 pixel of slack absorbs odd halves; the whole monitor is
    // used, not its work area.
    EXPECT_NEAR(frame.left + frame.right, monitor.rcMonitor.left + monitor.rcMonitor.right, 1);
    EXPECT_NEAR(frame.top + frame.bottom, monitor.rcMonitor.top + monitor.rcMonitor.bottom, 1);

    // The icon is read from the window class, not from the window.
    EXPECT_TRUE(GetClassLongPtrW(window, GCLP_HICON)) << "the program's icon";
    // Focus starts on the slot box, the first control of the Tab walk.
    EXPECT_EQ(GetFocus(), control(TMainForm::ComboBox1));
}

TEST_F(WindowTest, TabWalksTheDesignsOrderAndTheUpDownTakesNoFocus)
{
    // The controls Tab reaches from the slot box, by name, until the walk comes back to it.
    const auto walk = [this] {
        std::vector<std::string> walked;
        HWND at = control(TMainForm::ComboBox1);
        for (int step = 0; step <= TMainForm::ControlCount; ++step) {
            // A handle is mapped back to its control by scanning all of them; a handle that is
            // none of the form's controls adds no name.
            for (int c = 0; c < TMainForm::ControlCount; ++c) {
                if (control(static_cast<TMainForm::Control>(c)) == at)
                    walked.emplace_back(TMainForm::controlName(static_cast<TMainForm::Control>(c)));
            }
            // GetNextDlgTabItem passes over disabled controls and those without WS_TABSTOP, which
            // is why the owner box appears in the walk only once enabled.
            at = GetNextDlgTabItem(form->handle(), at, FALSE);
            if (at == control(TMainForm::ComboBox1))
                break;
        }
        return walked;
    };
    const auto names = [](std::initializer_list<TMainForm::Control> order) {
        std::vector<std::string> expected;
        for (TMainForm::Control c : order)
            expected.emplace_back(TMainForm::controlName(c));
        return expected;
    };
    // Before a Load the owner box is disabled and Tab passes it by.
    EXPECT_EQ(walk(), names({TMainForm::ComboBox1, TMainForm::Button1, TMainForm::ListBox1, TMainForm::ListBox2,
                             TMainForm::Button2, TMainForm::Button3, TMainForm::Button4, TMainForm::Button6,
                             TMainForm::Button5, TMainForm::Button7, TMainForm::Edit1}));
    // Enabled here as a Load would leave it, with no save loaded.
    EnableWindow(control(TMainForm::ComboBox2), TRUE); // as a Load leaves it
    EXPECT_EQ(walk(), names({TMainForm::ComboBox1, TMainForm::Button1, TMainForm::ComboBox2, TMainForm::ListBox1,
                             TMainForm::ListBox2, TMainForm::Button2, TMainForm::Button3, TMainForm::Button4,
                             TMainForm::Button6, TMainForm::Button5, TMainForm::Button7, TMainForm::Edit1}));

    // The keyboard's own Tab, through the window's message handling.
    SetFocus(control(TMainForm::Button4));
    // The MSG members in order: hwnd, message, wParam, lParam, time and point.
    MSG tab{control(TMainForm::Button4), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // preTranslate returns true when it has handled the Tab itself, as the form's loop expects.
    EXPECT_TRUE(form->preTranslate(tab));
    // Button4 has tab 7 and Button6 tab 8, so one Tab moves between them.
    EXPECT_EQ(GetFocus(), control(TMainForm::Button6));
}

TEST_F(WindowTest, SlotBoxOffersTheTenSlotsAndListsAndAddRemoveShowTheirHints)
{
    const HWND slots = control(TMainForm::ComboBox1);
    // The two low style bits hold the combo box's kind; CBS_DROPDOWNLIST, with both set, has no
    // edit field.
    EXPECT_TRUE((GetWindowLongPtrW(slots, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST) << "no typing";
    ASSERT_EQ(SendMessageW(slots, CB_GETCOUNT, 0, 0), 10);
    for (int i = 0; i < 10; ++i) {
        wchar_t item[8] = {};
        SendMessageW(slots, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        // Slots 1 to 9 get a leading zero: "01" ... "09", then "10".
        EXPECT_EQ(std::wstring(item), (i < 9 ? L"0" : L"") + std::to_wstring(i + 1));
    }
    // No slot is chosen at start, so Load has nothing picked until the user picks one.
    EXPECT_EQ(SendMessageW(slots, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(slots, CB_GETITEMHEIGHT, 0, 0), scaled(16, form->dpi()));
    // The drop-down shows at least 8 rows before scrolling.
    EXPECT_EQ(SendMessageW(slots, CB_GETMINVISIBLE, 0, 0), 8);

    for (TMainForm::Control list : {TMainForm::ListBox1, TMainForm::ListBox2}) {
        const LONG_PTR style = GetWindowLongPtrW(control(list), GWL_STYLE);
        // The rows keep the order they were added in, and at most one is selected.
        EXPECT_FALSE(style & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
        // LBS_NOTIFY is what makes the list send LBN_SELCHANGE to the window.
        EXPECT_TRUE(style & LBS_NOTIFY);
        EXPECT_EQ(SendMessageW(control(list), LB_GETITEMHEIGHT, 0, 0), scaled(16, form->dpi()));
    }

    const HWND owners = control(TMainForm::ComboBox2);
    EXPECT_TRUE((GetWindowLongPtrW(owners, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST) << "no typing";
    // Empty and unselected until a save's owners are read.
    EXPECT_EQ(SendMessageW(owners, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(owners, CB_GETCURSEL, 0, 0), CB_ERR);

    // The hints: the one tooltip of the window knows the two lists, the owner box, "Přidat…" and "Odebrat", and
    // nothing else.
    HWND tips = nullptr;
    // Each tooltip window of this thread overwrites `tips`, so the last one found is kept; the
    // tool count below then says whether it is the one.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            if (classOf(window) == TOOLTIPS_CLASSW)
                *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    ASSERT_TRUE(tips);
    // Five tools, one for each hint of the table below.
    ASSERT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 5);
    const struct {
        TMainForm::Control list;
        const char* hint;
    } hints[] = {
        {TMainForm::ListBox1, "Toto je tvůj inventář. Zvol si věc, kterou chceš vyměnit. Lze vyměnit věci jen "
                              "stejného druhu (např. zbraň za zbraň)."},
        {TMainForm::ListBox2, "Zde jsou věci, které můžeš vyměnit za ty ve svém inventáři."},
        {TMainForm::ComboBox2, "Čí inventář upravuješ: tvůj, člena družiny, nebo kufr auta."},
        {TMainForm::Button6, "Přidá do inventáře věc libovolného druhu."},
        {TMainForm::Button7, "Odebere vybranou věc z inventáře."},
    };
    for (const auto& h : hints) {
        wchar_t text[256] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = form->handle();
        // Tools are registered with the main window as `hwnd` and the control's handle as the id,
        // so this pair finds each one.
        tool.uId = reinterpret_cast<UINT_PTR>(control(h.list));
        // A 256-character buffer receives the hint's text, more than the longest hint needs.
        tool.lpszText = text;
        ASSERT_TRUE(SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
        EXPECT_EQ(std::wstring(text), WideFromUtf8(h.hint));
    }
}

TEST_F(WindowTest, UpDownStepsTheCountBoxWithinItsRange)
{
    const HWND box = control(TMainForm::Edit1);
    const HWND upDown = control(TMainForm::UpDown1);
    // The count box is the up-down's buddy, so a step rewrites the box's text.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0)), box);
    int low = 0;
    int high = 0;
    // UDM_GETRANGE32 writes the lower bound through wParam and the upper through lParam.
    SendMessageW(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 32767);

    // The form's own grouping character; from 1 000 on, the up-down writes the number grouped.
    const std::wstring separator = WideFromUtf8(form->thousandsSeparator());
    // The focus goes to the box and the arrow key is sent down and up; the up message's lParam
    // sets bit 31 (key released), bit 30 (it was down) and a repeat count of 1.
    const auto key = [box](WPARAM virtualKey) {
        SetFocus(box);
        SendMessageW(box, WM_KEYDOWN, virtualKey, 1);
        SendMessageW(box, WM_KEYUP, virtualKey, 1u << 31 | 1u << 30 | 1);
    };
    // Each case starts from a text and steps once by click or by key: at the lower bound 1 a down
    // step keeps 1, 32767 up stays at the top but comes back grouped, and 999 up gives 1 000
    // grouped.
    const struct {
        const wchar_t* before;
        bool up;
        bool byKey;
        std::wstring after;
    } cases[] = {
        {L"1", false, false, L"1"},
        {L"1", false, true, L"1"},
        {L"1", true, false, L"2"},
        {L"999", true, true, L"1" + separator + L"000"},
        {L"32767", true, false, L"32" + separator + L"767"},
        {L"1000", false, false, L"999"},
    };
    for (const auto& c : cases) {
        // The text is set before each step, so no case depends on the one before it.
        SetWindowTextW(box, c.before);
        if (c.byKey)
            key(c.up ? VK_UP : VK_DOWN);
        else
            clickArrow(upDown, c.up);
        // The message names the case: its start text, direction and means.
        EXPECT_EQ(textOf(box), c.after) << vrok::Utf8FromWide(c.before, wcslen(c.before)) << (c.up ? " up" : " down")
                                        << (c.byKey ? " by key" : " by click");
    }
}

TEST_F(WindowTest, InfoShowsTheNoticeUnderTheCaptionWhileTheWindowWaits)
{
    // Built before the click: BM_CLICK is sent, so the click runs the box's modal loop and returns
    // only after the watcher has answered.
    BoxAnswerer answer(IDOK, form->handle());
    SendMessageW(control(TMainForm::Button3), BM_CLICK, 0, 0);
    const BoxSeen seen = answer.seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, WideFromUtf8("Vrok v1.01 CZ, překlad: Bretovan"));
    // The notice, a blank line, then the editor's info lines.
    EXPECT_EQ(seen.text, WideFromUtf8(std::string(vrok::kAuthorshipNotice) + "\n\n" + form->editor().InfoLines()));
    // The catalog's line: the number of items and the file beside the program they came from.
    EXPECT_NE(seen.text.find(L"\n\nItems: " + std::to_wstring(form->editor().catalog().ItemCount()) + L" from "),
              std::wstring::npos);
    // The last line ends with the item info file's name.
    EXPECT_TRUE(seen.text.ends_with(L"vrok2.inf")) << vrok::Utf8FromWide(seen.text.c_str(), seen.text.size());
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    // No icon: the plain box.
    EXPECT_FALSE(seen.icon);
    // Disabled while the box was open, enabled again once it closed.
    EXPECT_TRUE(seen.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(form->handle()));
}

TEST(WindowStart, ExceptionEscapingStartUpGoesToTheStopBoxAndTheWindowOpens)
{
    vrok::EditorPlatform platform = vrok::NativePlatform();
    // The lookup throws during construction, before any window of the form exists.
    platform.locateGame = []() -> vrok::FoundGame { throw vrok::Exception("Invalid data type for 'Path'"); };
    // No owner to check: the box is shown while the form is still being made.
    BoxAnswerer answer(IDOK, nullptr);
    TMainForm form(std::move(platform));
    const BoxSeen seen = answer.seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, vrok::ApplicationTitle());
    EXPECT_EQ(seen.text, L"Invalid data type for 'Path'");
    // The stop icon, compared with the system's own.
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    // The catalog stays empty after the start-up failed.
    EXPECT_EQ(form.editor().catalog().ItemCount(), 0);
    // The form still opens and shows after the failure.
    form.show();
    EXPECT_TRUE(IsWindowVisible(form.handle()));
}

// The App Paths value of the wrong type and no game found elsewhere: said in the plain box, then the start-up goes
// on with the item info file beside the program.
TEST(WindowStart, RegistryValueNotTextIsSaidAndTheItemsLoad)
{
    vrok::EditorPlatform platform = vrok::NativePlatform();
    // A lookup that fails as the registry read would on a Path value that isn't text.
    platform.locateGame = vrok::test::FailingAppPathsLookup('\\');
    BoxAnswerer answer(IDOK, nullptr);
    TMainForm form(std::move(platform));
    const BoxSeen seen = answer.seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, vrok::ApplicationTitle());
    EXPECT_EQ(seen.text, L"Invalid data type for 'Path'");
    // Unlike the escaped exception, this failure is shown in the plain box, without the stop icon.
    EXPECT_FALSE(seen.icon);
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    // The start-up went on and read the items.
    EXPECT_GT(form.editor().catalog().ItemCount(), 0);
    form.show();
    EXPECT_TRUE(IsWindowVisible(form.handle()));
}

// A game found with sfall's slots beyond 10: they follow 01 to 10 in number order, and the Info box names the
// game's folders.
TEST(WindowStart, FoundGamesExtraSlotsAndFoldersInTheInfoBox)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id in the folder's name keeps concurrent runs apart.
    const std::filesystem::path game =
        std::filesystem::path(temp) / ("vrok-window-slots-" + std::to_string(GetCurrentProcessId()));
    // The slots are made out of order, and SLOT01 is already one of the ten fixed slots.
    for (const char* slot : {"SLOT01", "SLOT250", "SLOT11"})
        std::filesystem::create_directories(game / "data" / "SAVEGAME" / slot);
    const std::string folder = vrok::Utf8FromWide(game.c_str(), wcslen(game.c_str()));
    vrok::EditorPlatform platform = vrok::NativePlatform();
    // The folder is captured by value, so the lookup stays valid after this block.
    platform.locateGame = [folder] {
        vrok::FoundGame game;
        game.how = "command line";
        game.gameFolder = folder;
        game.saveFolder = folder + "\\data\\SAVEGAME";
        return game;
    };
    {
        TMainForm form(std::move(platform));
        form.show();
        pump();
        const HWND slots = form.control(TMainForm::ComboBox1);
        // 12 rows: the ten fixed slots plus 11 and 250.
        ASSERT_EQ(SendMessageW(slots, CB_GETCOUNT, 0, 0), 12);
        std::vector<std::wstring> texts;
        // The last three rows: the tenth fixed slot and the two extra ones.
        for (int i = 9; i < 12; ++i) {
            wchar_t item[16] = {};
            SendMessageW(slots, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            texts.emplace_back(item);
        }
        EXPECT_EQ(texts, (std::vector<std::wstring>{L"10", L"11", L"250"}));

        BoxAnswerer answer(IDOK, form.handle());
        SendMessageW(form.control(TMainForm::Button3), BM_CLICK, 0, 0);
        const BoxSeen seen = answer.seen();
        ASSERT_TRUE(seen.shown);
        // The Info text ends with the game folder line and the save folder line.
        EXPECT_TRUE(seen.text.ends_with(
            WideFromUtf8("\nGame folder: " + folder + "\nSave folder: " + folder + "\\data\\SAVEGAME")))
            << vrok::Utf8FromWide(seen.text.c_str(), seen.text.size());
    }
    // The error_code overload keeps cleanup from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(game, ignored);
}

TEST(WindowStart, ApplicationTitleAndErrorText)
{
    const struct {
        const wchar_t* file;
        const wchar_t* title;
    } titles[] = {
        {L"C:\\Hry\\vrok.exe", L"Vrok"}, {L"C:\\Hry\\VROK.EXE", L"Vrok"},     {L"Z:\\opt\\vrok.cz.v1.exe", L"Vrok"},
        {L"C:\\a.b\\vRoK2", L"Vrok2"},   {L"C:\\Hry\\čtečka.exe", L"Čtečka"},
    };
    // The title is the file's name without folder or anything from its first dot, capitalised:
    // "VROK.EXE" gives "Vrok", "vrok.cz.v1.exe" gives "Vrok", and a dot in a folder ("a.b") is
    // ignored.
    for (const auto& t : titles)
        EXPECT_EQ(vrok::ApplicationTitleFor(t.file), t.title);
    // A period is added to text that ends in neither punctuation nor a quote, and empty text stays
    // empty.
    EXPECT_EQ(vrok::ErrorBoxText(L"Cannot open file C:\\x"), L"Cannot open file C:\\x.");
    EXPECT_EQ(vrok::ErrorBoxText(L"Stop!"), L"Stop!");
    EXPECT_EQ(vrok::ErrorBoxText(L"it's"), L"it's.");
    EXPECT_EQ(vrok::ErrorBoxText(L"'Path'"), L"'Path'");
    EXPECT_EQ(vrok::ErrorBoxText(L""), L"");
}

// --- A real save, found through the game's registry entry as the program finds it.

void writeBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    // Most significant byte first: 0x01020304 is written 01 02 03 04 from `at` on; a negative
    // value goes as its 32-bit two's complement.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (24 - 8 * i));
}

// The registry key whose Path value the program's own lookup reads to find the game folder.
const wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";

class RealSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ntdll exports wine_get_version only under Wine; a skip in SetUp skips the body, and
        // TearDown still runs with `game` empty.
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
            GTEST_SKIP() << "writes the game's registry entry; runs only under Wine";
        // The real save is shared test data; without it the test is skipped, not failed.
        const std::filesystem::path realSave = vrok::test::sharedDir() / "saves/jnovax/SLOT01_1d50d8f8.DAT";
        if (!std::filesystem::exists(realSave))
            GTEST_SKIP() << "no real save at " << realSave.string();

        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // A folder per process, laid out as data/savegame/slot01 with the save inside.
        game = std::filesystem::path(temp) / ("vrok-window-test-" + std::to_string(GetCurrentProcessId()));
        save = game / "data" / "savegame" / "slot01" / "save.dat";
        std::filesystem::create_directories(save.parent_path());
        // Overwritten in case a run of the same process id left a copy.
        std::filesystem::copy_file(realSave, save, std::filesystem::copy_options::overwrite_existing);
        // Made writable, since the shared file may be read-only and Save writes this copy.
        std::filesystem::permissions(save, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        // The untouched bytes, against which writes (and their absence) are checked.
        original = readFile(save);
        // Subclasses add their files here, before the registry entry and the form, so the window
        // reads the finished folder.
        layGame();

        HKEY key = nullptr;
        // Created in the 32-bit view of the registry; the test stops if it cannot be written.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring path = game.wstring();
        // The size in bytes includes the terminating null.
        RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);

        // The unmodified native platform, so the game is found through the key just written.
        form = std::make_unique<TMainForm>(vrok::NativePlatform());
        form->show();
        pump();
    }
    void TearDown() override
    {
        // The window goes first, before the key and the folder it uses.
        form.reset();
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, KEY_WOW64_32KEY, 0);
        // Empty when SetUp skipped before making the folder, so nothing is removed then.
        if (!game.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(game, ignored);
        }
    }
    // More of the game's folder, before the window reads it.
    virtual void layGame() {}
    HWND control(TMainForm::Control which) const { return form->control(which); }
    // A key pressed in the inventory list, through the window's keyboard handling as its loop would.
    void keyInInventory(WPARAM virtualKey)
    {
        // The key goes first through preTranslate, then to the list as the pump would dispatch it;
        // the keys the form handles (Insert, Delete) run synchronously here.
        SetFocus(control(TMainForm::ListBox1));
        MSG down{control(TMainForm::ListBox1), WM_KEYDOWN, virtualKey, 1, 0, {}};
        if (!form->preTranslate(down)) {
            TranslateMessage(&down);
            DispatchMessageW(&down);
        }
    }
    std::wstring row(int r) const
    {
        // LB_GETTEXTLEN gives the length without the terminator; LB_GETTEXT writes the text and
        // its null.
        std::wstring text(static_cast<std::size_t>(SendMessageW(control(TMainForm::ListBox1), LB_GETTEXTLEN, r, 0)),
                          L'\0');
        SendMessageW(control(TMainForm::ListBox1), LB_GETTEXT, r, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    // LB_ERR, that is -1, when no row is selected.
    int selected() const { return static_cast<int>(SendMessageW(control(TMainForm::ListBox1), LB_GETCURSEL, 0, 0)); }
    // The list boxes and the slot box tell the window of a pick the way the user's click does.
    void pick(TMainForm::Control which, int row)
    {
        const bool slots = which == TMainForm::ComboBox1;
        // Setting a selection by message sends no notification, so the notification the click
        // would send is sent to the window next.
        SendMessageW(control(which), slots ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(form->handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(control(which)), slots ? CBN_SELCHANGE : LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control(which)));
    }
    // Sent, so it returns only after the window has handled the click, including any box it shows.
    void press(TMainForm::Control button) { SendMessageW(control(button), BM_CLICK, 0, 0); }
    int rows(TMainForm::Control list) const { return static_cast<int>(SendMessageW(control(list), LB_GETCOUNT, 0, 0)); }

    // Loads slot 01, then exchanges its first weapon for another and gives it a new count, without saving.
    void loadAndEdit()
    {
        const HWND owners = control(TMainForm::ComboBox2);
        // Disabled until a Load.
        EXPECT_FALSE(IsWindowEnabled(owners));
        // Row 0 is slot "01", where SetUp put the save.
        pick(TMainForm::ComboBox1, 0);
        press(TMainForm::Button1);
        ASSERT_GT(rows(TMainForm::ListBox1), 0);
        EXPECT_FALSE(textOf(control(TMainForm::Label1)).empty()) << "the save's name";
        // The owner box opens on the player's own inventory.
        EXPECT_TRUE(IsWindowEnabled(owners));
        ASSERT_GE(SendMessageW(owners, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageW(owners, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(textOf(owners), WideFromUtf8("Hráč"));

        const vrok::SaveGame& saveGame = form->editor().saveGame();
        const vrok::ItemCatalog& catalog = form->editor().catalog();
        int row = -1;
        // List rows are matched to the save's entries by the same index; the first row holding a
        // catalog weapon is chosen.
        for (int r = 0; r < rows(TMainForm::ListBox1) && row < 0; ++r) {
            const std::int32_t item = saveGame.bytes().read32(saveGame.bytes().EntryTable(r) + vrok::kItemNumberOffset);
            if (catalog.isValidItem(item) && catalog.item(item).Category == vrok::ItemCategory::WEAPON)
                row = r;
        }
        ASSERT_GE(row, 0) << "a weapon in the save's inventory";
        const int entry = saveGame.bytes().EntryTable(row);
        const std::int32_t count = saveGame.bytes().read32(entry + vrok::kCountOffset);
        const std::int32_t oldItem = saveGame.bytes().read32(entry + vrok::kItemNumberOffset);
        pick(TMainForm::ListBox1, row);

        // Picking a weapon row fills the second list with the catalog's weapon exchange list, one
        // row per item number.
        const vrok::ExchangeList& weapons = *catalog.exchangeList(vrok::ItemCategory::WEAPON);
        ASSERT_EQ(rows(TMainForm::ListBox2), static_cast<int>(weapons.ItemNumbers.size()));
        EXPECT_TRUE(GetWindowLongPtrW(control(TMainForm::ListBox2), GWL_STYLE) & WS_VSCROLL)
            << "rows beyond its height";
        // The count box takes the entry's count on a pick.
        EXPECT_EQ(textOf(control(TMainForm::Edit1)), std::to_wstring(count));
        // Skips the item the row already holds and any weapon whose Number2 is zero; the loop
        // assumes such a weapon exists.
        int pickRow = 0;
        while (weapons.ItemNumbers[static_cast<std::size_t>(pickRow)] == oldItem ||
               catalog.item(weapons.ItemNumbers[static_cast<std::size_t>(pickRow)]).Number2 == 0)
            ++pickRow;
        const std::int16_t newItem = weapons.ItemNumbers[static_cast<std::size_t>(pickRow)];
        // Set without a notification; Exchange reads the second list's selection when pressed.
        SendMessageW(control(TMainForm::ListBox2), LB_SETCURSEL, static_cast<WPARAM>(pickRow), 0);
        press(TMainForm::Button4);
        // The new count goes into the box, and Change applies it.
        SetWindowTextW(control(TMainForm::Edit1), std::to_wstring(count + 2).c_str());
        press(TMainForm::Button5);

        wchar_t shown[256] = {};
        SendMessageW(control(TMainForm::ListBox1), LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(shown));
        // The row shows the new count after " x ".
        EXPECT_NE(std::wstring(shown).find(L" x " + std::to_wstring(count + 2)), std::wstring::npos) << "the row";
        EXPECT_EQ(SendMessageW(control(TMainForm::ListBox1), LB_GETCURSEL, 0, 0), row) << "stays selected";
        EXPECT_EQ(readFile(save), original) << "nothing is written before Save";

        // The file as Save should write it: entry offsets are relative to kWindowOffset in the
        // file, and four fields change: the count, the item number and the two weapon fields from
        // the new item's Number1 and Number2.
        edited = original;
        const std::size_t at = vrok::kWindowOffset + static_cast<std::size_t>(entry);
        writeBigEndian32(edited, at + vrok::kCountOffset, count + 2);
        writeBigEndian32(edited, at + vrok::kItemNumberOffset, newItem);
        writeBigEndian32(edited, at + vrok::kFirstWeaponFieldOffset, catalog.item(newItem).Number1);
        writeBigEndian32(edited, at + vrok::kSecondWeaponFieldOffset, catalog.item(newItem).Number2);
        // Guards against an edit that changes no byte.
        ASSERT_NE(edited, original);
    }

    // The temp game folder; empty when SetUp skipped before making it.
    std::filesystem::path game;
    std::filesystem::path save;
    std::vector<std::uint8_t> original;
    // Filled by loadAndEdit with the bytes Save must write.
    std::vector<std::uint8_t> edited;
    std::unique_ptr<TMainForm> form;
};

TEST_F(RealSaveTest, LoadExchangeChangeSaveWritesExactlyTheEdits)
{
    loadAndEdit();
    press(TMainForm::Button2);
    // Save writes exactly the four edited fields and nothing else.
    EXPECT_EQ(readFile(save), edited);

    // Nothing is left unsaved: closing asks nothing.
    BoxAnswerer none(IDNO, form->handle());
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(none.seen().shown);
    EXPECT_EQ(readFile(save), edited);
}

TEST_F(RealSaveTest, ClosingWithEditsAsksAndNoLeavesTheFile)
{
    loadAndEdit();
    // No: the edits are dropped.
    BoxAnswerer answer(IDNO, form->handle());
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    const BoxSeen seen = answer.seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, L"Confirm");
    EXPECT_EQ(seen.text, L"Save changes?");
    EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"&Yes", L"&No"}));
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_QUESTION));
    // The window is destroyed after No as after Yes.
    EXPECT_FALSE(IsWindow(form->handle())) << "the window closes whatever the answer";
    EXPECT_EQ(readFile(save), original);
}

TEST_F(RealSaveTest, LoadingAnotherSlotAsksAndYesWritesTheFirst)
{
    loadAndEdit();
    // Slot 02 has no folder, so the Load that follows fails.
    pick(TMainForm::ComboBox1, 1); // slot 02 holds no save
    // Two boxes in turn: Yes for the save question, then OK for the error of the failed Load.
    BoxAnswerer answers({IDYES, IDOK}, form->handle());
    press(TMainForm::Button1);
    const std::vector<BoxSeen> seen = answers.all();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, L"Save changes?");
    // Yes wrote the edits into slot 01's file before the other slot was tried.
    EXPECT_EQ(readFile(save), edited) << "Yes writes into the save loaded before";

    const std::wstring missing = (game / "data" / "savegame" / "slot02" / "save.dat").wstring();
    // The error names the missing file with the path the program built.
    EXPECT_EQ(seen[1].text, L"Cannot open file " + missing);
    EXPECT_EQ(seen[1].title, vrok::ApplicationTitle());
    EXPECT_EQ(seen[1].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_FALSE(seen[1].icon);
    // A failed Load leaves both lists and the save's name empty.
    EXPECT_EQ(rows(TMainForm::ListBox1), 0);
    EXPECT_EQ(rows(TMainForm::ListBox2), 0);
    EXPECT_EQ(textOf(control(TMainForm::Label1)), L"");
}

// With no number in the count box, the arrows start from the selected entry's count, and change nothing in the save.
TEST_F(RealSaveTest, UpDownWithNoNumberStepsFromTheEntrysCount)
{
    pick(TMainForm::ComboBox1, 0);
    press(TMainForm::Button1);
    const vrok::SaveGame& saveGame = form->editor().saveGame();
    int row = 0;
    // Rows with a count of 999 or more are passed over: a step up from 999 writes the number
    // grouped, and to_wstring below would not match it.
    while (row < rows(TMainForm::ListBox1) && saveGame.bytes().entryCount(saveGame.bytes().EntryTable(row)) >= 999)
        ++row;
    ASSERT_LT(row, rows(TMainForm::ListBox1)) << "a row whose count the arrows write without grouping";
    const std::int32_t count = saveGame.bytes().entryCount(saveGame.bytes().EntryTable(row));
    // The pick writes the entry's count into the box.
    pick(TMainForm::ListBox1, row);
    const HWND box = control(TMainForm::Edit1);
    ASSERT_EQ(textOf(box), std::to_wstring(count));

    const struct {
        const wchar_t* before;
        bool up;
        std::int32_t after;
    } cases[] = {{L"abc", true, count + 1}, {L"-5", false, std::max(count - 1, 1)}, {L"", true, count + 1}};
    for (const auto& c : cases) {
        SetWindowTextW(box, c.before);
        clickArrow(control(TMainForm::UpDown1), c.up);
        EXPECT_EQ(textOf(box), std::to_wstring(c.after)) << vrok::Utf8FromWide(c.before, wcslen(c.before));
    }
    // The steps changed only the box: not the entry, not the modified flag, not the file.
    EXPECT_EQ(saveGame.bytes().entryCount(saveGame.bytes().EntryTable(row)), count);
    EXPECT_FALSE(form->editor().Modified());
    EXPECT_EQ(readFile(save), original);
}

} // namespace

// The project's own item info file carries no protos: "Přidat…" and Insert show the core's refusal in the plain
// box, and no dialog opens.
TEST_F(RealSaveTest, AddIsRefusedWithoutTheGamesItemData)
{
    pick(TMainForm::ComboBox1, 0);
    press(TMainForm::Button1);
    ASSERT_GT(rows(TMainForm::ListBox1), 0);
    // The refusal text comes from the editor, and the box must show it unchanged.
    const std::wstring refusal = WideFromUtf8(form->editor().AddRefusal());
    ASSERT_FALSE(refusal.empty());
    // Once by the button and once by Insert in the list.
    for (const bool byKey : {false, true}) {
        // A new answerer per pass, since each pass shows its own box.
        BoxAnswerer answer(IDOK, form->handle());
        if (byKey)
            keyInInventory(VK_INSERT);
        else
            press(TMainForm::Button6);
        const BoxSeen seen = answer.seen();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, refusal);
        EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
        // No add dialog is open after the refusal.
        EXPECT_EQ(TAddForm::Current(), nullptr);
    }
    EXPECT_FALSE(form->editor().Modified());
}

// The game's folder with its own item data (the unmodded items as loose files): Add works.
class RealGameTest : public RealSaveTest {
protected:
    // The unmodded items are written as loose files under the game's data folder, before the
    // window reads it, so Add is allowed.
    void layGame() override
    {
        using namespace vrok::test;
        WriteUnmoddedItemsAsLooseFiles(game / "data", ReadUnmoddedItems(vrok::test::itemsTsv()));
    }
};

// No save loaded yet: "Přidat…", Insert, "Odebrat" and Delete each say so in the plain box, and no dialog opens.
TEST_F(RealGameTest, AddAndRemoveBeforeALoadSaySo)
{
    // 0 and 1 add by button and by Insert; 2 and 3 remove by button and by Delete.
    for (const int action : {0, 1, 2, 3}) {
        SCOPED_TRACE(action);
        BoxAnswerer answer(IDOK, form->handle());
        if (action == 0)
            press(TMainForm::Button6);
        else if (action == 1)
            keyInInventory(VK_INSERT);
        else if (action == 2)
            press(TMainForm::Button7);
        else
            keyInInventory(VK_DELETE);
        const BoxSeen seen = answer.seen();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, L"No save is loaded; load a slot first");
        EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(TAddForm::Current(), nullptr);
    }
    EXPECT_EQ(rows(TMainForm::ListBox1), 0);
    EXPECT_FALSE(form->editor().Modified());
}

TEST_F(RealGameTest, AddByInsertRemoveByDeleteAndOdebratThenTheQuestion)
{
    pick(TMainForm::ComboBox1, 0);
    press(TMainForm::Button1);
    const int before = rows(TMainForm::ListBox1);
    // More than three rows, since two are removed and rows 1 and 2 are used.
    ASSERT_GT(before, 3);
    // The message prints the refusal should Add be refused.
    ASSERT_TRUE(form->editor().AddRefusal().empty()) << form->editor().AddRefusal();

    // Remove: nothing without a selection; Delete and "Odebrat" take the selected row, the row below follows.
    press(TMainForm::Button7);
    EXPECT_EQ(rows(TMainForm::ListBox1), before);
    EXPECT_FALSE(form->editor().Modified());
    // Row 1 is selected and row 2's text kept, to check that it moves up into row 1.
    pick(TMainForm::ListBox1, 1);
    const std::wstring third = row(2);
    keyInInventory(VK_DELETE);
    EXPECT_EQ(rows(TMainForm::ListBox1), before - 1);
    // The selection stays at index 1, now on the old row 2.
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(row(1), third);
    EXPECT_TRUE(form->editor().Modified());
    // On the last row the selection goes to the new last row: with 10 rows, the first removal
    // leaves 9, removing row 8 leaves 8, and the selection is 7, that is 10 - 3.
    pick(TMainForm::ListBox1, rows(TMainForm::ListBox1) - 1);
    press(TMainForm::Button7);
    EXPECT_EQ(rows(TMainForm::ListBox1), before - 2);
    EXPECT_EQ(selected(), before - 3) << "the new last row";

    // Add: Insert opens the dialog; a timer of the window's thread types while the dialog's loop runs.
    const vrok::ItemCatalog& catalog = form->editor().catalog();
    // Static because the timer's callback is a plain function and cannot capture; cleared so a
    // repeated run starts afresh.
    static std::wstring wanted;
    wanted.clear();
    // Item numbers run from 1 to ItemCount; the first drug whose display text is in no row is
    // wanted, so the added row can be found.
    for (int k = 1; k <= catalog.ItemCount() && wanted.empty(); ++k) {
        const std::wstring text = WideFromUtf8(std::string(catalog.item(k).DisplayText));
        bool carried = false;
        for (int r = 0; r < rows(TMainForm::ListBox1); ++r)
            carried = carried || row(r).find(text) != std::wstring::npos;
        if (!carried && catalog.item(k).Category == vrok::ItemCategory::DRUG)
            wanted = text;
    }
    ASSERT_FALSE(wanted.empty());
    // A thread timer (no window) firing every 20 ms; the dialog's modal loop runs on this thread,
    // so the callback runs inside it, fills the search and count, presses Add and kills itself.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (TAddForm* dialog = TAddForm::Current()) {
            KillTimer(nullptr, id);
            SetWindowTextW(dialog->control(TAddForm::Edit1), wanted.c_str());
            SetWindowTextW(dialog->control(TAddForm::Edit2), L"4");
            SendMessageW(dialog->control(TAddForm::Button1), BM_CLICK, 0, 0);
        }
    });
    ASSERT_TRUE(timer);
    // Returns only once the dialog's loop has ended.
    keyInInventory(VK_INSERT);
    EXPECT_EQ(TAddForm::Current(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(form->handle()));
    // Two rows removed and one added: before - 1.
    EXPECT_EQ(rows(TMainForm::ListBox1), before - 1);
    ASSERT_GE(selected(), 0);
    EXPECT_NE(row(selected()).find(wanted + L" x 4"), std::wstring::npos)
        << vrok::Utf8FromWide(row(selected()).c_str(), row(selected()).size());
    // The count box takes the new row's count.
    EXPECT_EQ(textOf(control(TMainForm::Edit1)), L"4");

    // Closing asks; No leaves the file as it was.
    BoxAnswerer answer(IDNO, form->handle());
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    const BoxSeen seen = answer.seen();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, WideFromUtf8(std::string(vrok::kSaveChangesText)));
    EXPECT_EQ(readFile(save), original);
}

// --- The window in its two languages.

namespace {

// A text the user reads: a control's text or hint, an entry of a drop-down box, or a form's title.
struct TextCase {
    // True for a text of the add dialog, false for one of the main window.
    bool dialog;
    // Otherwise an index into the form's or the dialog's Control list, by `dialog`.
    int control;      // -1: the form's title
    // An entry's row is written as a number and read back with atoi.
    const char* what; // "text", "hint" or the entry's row
    const char* czech;
    const char* english;
};

// clang-format off
const TextCase kTexts[] = {
    {false, -1, "text", "Vrok v1.01 CZ, překlad: Bretovan", "Vrok v1.01"},
    {false, TMainForm::Label2, "text", "Slot", "Slot"},
    {false, TMainForm::Label3, "text", "Věci k výměně:", "Items to exchange:"},
    {false, TMainForm::Label4, "text", "Počet věcí:", "Count:"},
    {false, TMainForm::Label5, "text", "Před použitím si ZÁLOHUJTE pozici!", "Back up your saved game before using this!"},
    {false, TMainForm::Button1, "text", "Načti", "Load"},
    {false, TMainForm::Button2, "text", "Ulož ", "Save"},
    {false, TMainForm::Button3, "text", "Info ", "Info"},
    {false, TMainForm::Button4, "text", "Vyměnit", "Exchange"},
    {false, TMainForm::Button5, "text", "Změnit", "Change"},
    {false, TMainForm::Button6, "text", "Přidat…", "Add…"},
    {false, TMainForm::Button7, "text", "Odebrat", "Remove"},
    {false, TMainForm::ListBox1, "hint",
     "Toto je tvůj inventář. Zvol si věc, kterou chceš vyměnit. Lze vyměnit věci jen stejného druhu (např. zbraň za zbraň).",
     "This is your inventory. Pick the item you want to exchange. An item is exchanged only for one of the same kind "
     "(a weapon for a weapon, say)."},
    {false, TMainForm::ListBox2, "hint", "Zde jsou věci, které můžeš vyměnit za ty ve svém inventáři.",
     "Here are the items you can exchange for the ones in your inventory."},
    {false, TMainForm::Button6, "hint", "Přidá do inventáře věc libovolného druhu.", "Adds an item of any kind to the inventory."},
    {false, TMainForm::Button7, "hint", "Odebere vybranou věc z inventáře.", "Removes the selected item from the inventory."},
    {false, TMainForm::ComboBox2, "hint", "Čí inventář upravuješ: tvůj, člena družiny, nebo kufr auta.",
     "Whose inventory you edit: yours, a party member's, or the car's trunk."},
    // The owner box with the rows of kOwners.
    {false, TMainForm::ComboBox2, "0", "Hráč", "Player"},
    {false, TMainForm::ComboBox2, "1", "Sulik", "Sulik"},
    {false, TMainForm::ComboBox2, "2", "Vic (není na mapě)", "Vic (not on this map)"},
    {true, -1, "text", "Přidat věc", "Add item"},
    {true, TAddForm::Label1, "text", "Hledat:", "Search:"},
    {true, TAddForm::Label2, "text", "Druh:", "Category:"},
    {true, TAddForm::Label3, "text", "Počet věcí:", "Count:"},
    {true, TAddForm::Button1, "text", "Přidat", "Add"},
    {true, TAddForm::Button2, "text", "Zavřít", "Close"},
    {true, TAddForm::ComboBox1, "0", "vše", "all"},
    {true, TAddForm::ComboBox1, "1", "zbroj", "armor"},
    {true, TAddForm::ComboBox1, "2", "kontejner", "container"},
    {true, TAddForm::ComboBox1, "3", "drogy", "drug"},
    {true, TAddForm::ComboBox1, "4", "zbraň", "weapon"},
    {true, TAddForm::ComboBox1, "5", "munice", "ammo"},
    {true, TAddForm::ComboBox1, "6", "různé", "misc"},
    {true, TAddForm::ComboBox1, "7", "klíč", "key"},
};
// clang-format on

// The player, a member on the map and one who is not.
const std::vector<vrok::OwnerRow> kOwners = {{true, "", true}, {false, "Sulik", true}, {false, "Vic", false}};

// The main window with the owners of kOwners and the dialog over it, both in `language`, the window at `dpi` when
// that is given.
class LanguageTest : public ::testing::TestWithParam<vrok::Language> {
protected:
    // Each test starts with the window and the dialog in its parameter's language at the screen's
    // dpi.
    void SetUp() override { make(GetParam()); }
    void TearDown() override
    {
        // The dialog goes first, since it was made over the form's window.
        dialog.reset();
        form.reset();
        // Czech is set back so later tests find the window's Czech texts.
        vrok::UseWindowLanguage(vrok::Language::Czech);
    }
    void make(vrok::Language language, int dpi = 0)
    {
        // Both are replaced on each call, and the language is set before the form is made so its
        // texts come out in it.
        dialog.reset();
        form.reset();
        vrok::UseWindowLanguage(language);
        form = std::make_unique<TMainForm>(platformWithoutGame());
        // The owner box is filled without a save, so its rows can be read.
        form->setOwnerRows(kOwners);
        // Zero keeps the screen's dpi; otherwise the form is moved to `dpi` before the dialog is
        // made.
        if (dpi) {
            RECT suggested{};
            GetWindowRect(form->handle(), &suggested);
            SendMessageW(form->handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        }
        // The dialog gets the form's font and dpi, as the form would give them.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(form->control(TMainForm::Button1), WM_GETFONT, 0, 0));
        // The filter keeps a reference to this catalog, which is why the catalog is a member that
        // outlives the dialog.
        catalog = vrok::test::catalogFromText(vrok::test::kAddDialogCatalog);
        filter = std::make_unique<vrok::ItemFilter>(catalog);
        dialog = std::make_unique<TAddForm>(*filter, form->handle(), font, form->dpi());
    }
    HWND controlOf(const TextCase& c) const
    {
        // Control -1 stands for the window itself and its title.
        if (c.control < 0)
            return c.dialog ? dialog->handle() : form->handle();
        return c.dialog ? dialog->control(static_cast<TAddForm::Control>(c.control))
                        : form->control(static_cast<TMainForm::Control>(c.control));
    }
    // Looks up the hint by the main window and the control's handle as its tools are registered,
    // and returns "(no hint)" when there is no tooltip or no tool, so a mismatch reads plainly.
    std::wstring hintOf(HWND control) const
    {
        HWND tips = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) {
                if (classOf(window) == TOOLTIPS_CLASSW)
                    *reinterpret_cast<HWND*>(found) = window;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&tips));
        wchar_t text[256] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = form->handle();
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = text;
        if (!tips || !SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            return L"(no hint)";
        return text;
    }

    std::unique_ptr<TMainForm> form;
    vrok::ItemCatalog catalog;
    std::unique_ptr<vrok::ItemFilter> filter;
    std::unique_ptr<TAddForm> dialog;
};

TEST_P(LanguageTest, EveryTextAndHintOfTheWindowAndTheDialog)
{
    const bool czech = GetParam() == vrok::Language::Czech;
    for (const TextCase& c : kTexts) {
        const HWND control = controlOf(c);
        std::wstring shown;
        // A case is read as a hint, as the control's text, or as the drop-down entry at the row in
        // `what`.
        if (std::string_view(c.what) == "hint") {
            shown = hintOf(control);
        } else if (std::string_view(c.what) == "text") {
            shown = textOf(control);
        } else {
            wchar_t item[64] = {};
            SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(std::atoi(c.what)), reinterpret_cast<LPARAM>(item));
            shown = item;
        }
        // Each failure is labelled with the Czech text, which names the case in both languages.
        EXPECT_EQ(shown, WideFromUtf8(czech ? c.czech : c.english)) << c.czech;
    }
}

// In the form's font at the screen's resolution and at 144 dpi: a button's text inside its edges, a drop-down
// entry beside the arrow, a label inside the window and clear of every other control.
TEST_P(LanguageTest, TextsFitTheirControlsAt120And144Dpi)
{
    // Both languages at two resolutions; make() rebuilds the form and dialog at each.
    for (const int dpi : {120, 144}) {
        make(GetParam(), dpi);
        // ASSERT, so no fitting is checked at the wrong dpi.
        ASSERT_EQ(form->dpi(), dpi);
        const auto check = [dpi](HWND window, std::span<const HWND> controls) {
            RECT client{};
            GetClientRect(window, &client);
            for (const HWND control : controls) {
                const std::wstring cls = classOf(control);
                const RECT rect = rectInClient(control, window);
                const int width = rect.right - rect.left;
                // Measures a text in the control's own font.
                const auto extent = [control](const std::wstring& text) {
                    const HDC dc = GetDC(control);
                    const HGDIOBJ old =
                        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
                    SIZE size{};
                    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                    SelectObject(dc, old);
                    ReleaseDC(control, dc);
                    return static_cast<int>(size.cx);
                };
                const std::string name = vrok::Utf8FromWide(textOf(control).c_str(), textOf(control).size());
                if (cls == L"Button") {
                    // A button's text needs 3 scaled pixels of room on each side inside its width.
                    EXPECT_LE(extent(textOf(control)) + 2 * scaled(3, dpi), width) << name << " at " << dpi;
                } else if (cls == L"ComboBox") {
                    const auto count = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
                    for (int row = 0; row < count; ++row) {
                        wchar_t item[64] = {};
                        SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(item));
                        // Each entry needs room beside the arrow: the system scroll-bar width plus
                        // 6 scaled pixels.
                        EXPECT_LE(extent(item) + GetSystemMetrics(SM_CXVSCROLL) + scaled(6, dpi), width)
                            << vrok::Utf8FromWide(item, wcslen(item)) << " at " << dpi;
                    }
                } else if (cls == L"Static" && !textOf(control).empty()) {
                    // A label with text is at least as wide as it, lies inside the window's client
                    // area, and meets no other control of the same window.
                    EXPECT_GE(width, extent(textOf(control))) << name << " at " << dpi;
                    EXPECT_TRUE(rect.left >= 0 && rect.right <= client.right) << name << " at " << dpi;
                    for (const HWND other : controls) {
                        RECT overlap{};
                        const RECT otherRect = rectInClient(other, window);
                        // IntersectRect returns nonzero when the rectangles overlap.
                        EXPECT_TRUE(other == control || !IntersectRect(&overlap, &rect, &otherRect))
                            << name << " covers " << vrok::Utf8FromWide(textOf(other).c_str(), textOf(other).size())
                            << " at " << dpi;
                    }
                }
            }
        };
        // Every control of the main form, by index from 0 to ControlCount - 1.
        std::vector<HWND> main;
        for (int i = 0; i < TMainForm::ControlCount; ++i)
            main.push_back(form->control(static_cast<TMainForm::Control>(i)));
        check(form->handle(), main);
        std::vector<HWND> added;
        for (int i = 0; i < TAddForm::ControlCount; ++i)
            added.push_back(dialog->control(static_cast<TAddForm::Control>(i)));
        // The dialog's controls are checked in the dialog's own client area.
        check(dialog->handle(), added);
    }
}

// The name generator gives the instances the suffixes Czech and English.
INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTest, ::testing::Values(vrok::Language::Czech, vrok::Language::English),
                         [](const auto& info) { return info.param == vrok::Language::Czech ? "Czech" : "English"; });

// The rule at start-up: `--language` over VROK_LANGUAGE over the system's language; a bad value said in a box.
TEST(WindowLanguage, OptionVariableAndTheSystemsLanguageABadValueInABox)
{
    const std::string system = vrok::SystemInterfaceLanguage();
    // The system's language as a tag of at least two letters.
    ASSERT_GE(system.size(), 2u) << "the user's interface language as a tag";
    // What the system alone gives, expected when neither the option nor the variable is set or
    // when either holds an unknown value.
    const vrok::Language bySystem = vrok::ChooseLanguage({}, system).language;

    const struct {
        const wchar_t* variable; // null: not set
        std::optional<std::string> option;
        std::optional<vrok::Language> expected; // none: the system's
        const char* box;                        // null: none
    } cases[] = {
        {nullptr, std::nullopt, std::nullopt, nullptr},
        {L"en", std::nullopt, vrok::Language::English, nullptr},
        {L"cs", std::nullopt, vrok::Language::Czech, nullptr},
        {L"cs", "en", vrok::Language::English, nullptr},
        {nullptr, "cs", vrok::Language::Czech, nullptr},
        {L"german", std::nullopt, std::nullopt, "Unknown language \"german\" in VROK_LANGUAGE: use cs or en"},
        {nullptr, "xx", std::nullopt, "Unknown language \"xx\" in --language: use cs or en"},
    };
    // A window of an earlier test may have ended its loop: a quit left in the queue would close each box at once.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    for (const auto& c : cases) {
        // A null value removes the variable.
        SetEnvironmentVariableW(L"VROK_LANGUAGE", c.variable);
        // For a valid value no box comes, and seen() stops the watcher at once.
        BoxAnswerer answer(IDOK, nullptr);
        // Shows its box synchronously on a bad value, so the box has been answered when this
        // returns.
        const vrok::Language chosen = vrok::ChooseWindowLanguage(c.option);
        const BoxSeen seen = answer.seen();
        EXPECT_EQ(chosen, c.expected.value_or(bySystem)) << (c.box ? c.box : "");
        EXPECT_EQ(seen.shown, c.box != nullptr);
        // The text and title are compared only when a box came.
        if (c.box && seen.shown) {
            EXPECT_EQ(seen.text, WideFromUtf8(c.box));
            EXPECT_EQ(seen.title, vrok::ApplicationTitle());
        }
    }
    // The variable is removed so it reaches no later test.
    SetEnvironmentVariableW(L"VROK_LANGUAGE", nullptr);
}

} // namespace

// --- A real slot folder with its current map and the party's protos: the owner box.

std::int32_t readBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // The reverse of writeBigEndian32; at() throws rather than read past the end.
    return static_cast<std::int32_t>((std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
                                     (std::uint32_t{bytes.at(at + 2)} << 8) | std::uint32_t{bytes.at(at + 3)});
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> map;
    // An empty vector when the map cannot be inflated, so comparisons then fail instead of reading
    // garbage.
    return vrok::InflateMapFile(file, map) ? map : std::vector<std::uint8_t>{};
}

// The current map's file in the slot folder, stored compressed.
constexpr char kMapName[] = "VCTYDWTN.SAV";
constexpr std::size_t kRecordLength = 128; // a critter's record, the player's too; its entries follow it
constexpr std::size_t kLengthAt = 72;      // the inventory's length in the record

class RealSlotTest : public RealSaveTest {
protected:
    void layGame() override
    {
        // The shared slot folder holds the map and the party's protos beside a SAVE.DAT.
        const std::filesystem::path slot = vrok::test::sharedDir() / "slots/jnovax/SLOT01_1d50d8f8";
        ASSERT_TRUE(std::filesystem::exists(slot / kMapName));
        // The slot's save must be the shared one, so the byte offsets of the save tests hold here
        // too.
        ASSERT_EQ(readFile(slot / "SAVE.DAT"), original) << "the slot's save is the shared save";
        using Options = std::filesystem::copy_options;
        std::filesystem::copy(slot / kMapName, save.parent_path() / kMapName, Options::overwrite_existing);
        // The protos folder is copied whole.
        std::filesystem::copy(slot / "proto", save.parent_path() / "proto",
                              Options::recursive | Options::overwrite_existing);
        // Writable, as the game leaves its files (the shared ones may be read-only).
        for (const auto& entry : std::filesystem::recursive_directory_iterator(save.parent_path()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        // The map's bytes as laid, kept to compare with the backup Save makes.
        mapFile = readFile(save.parent_path() / kMapName);
        // Set by MemberOffTheMapTest before it calls this.
        if (offTheMap) {
            // The first member's record under another id, the map written plain (as the game also reads it).
            std::vector<std::uint8_t> map = inflated(mapFile);
            const std::size_t record = firstMemberRecord(map);
            // Adding 1000 to the id at the record's start keeps the first member out of the id
            // lookup on the map.
            writeBigEndian32(map, record, readBigEndian32(map, record) + 1000);
            // Written uncompressed, since the game also reads the map that way.
            vrok::test::writeFile(save.parent_path() / kMapName, map);
        }
    }
    // The first member (Sulik, pid 97, id 18097): its one record in the map, found by its id and pid.
    static std::size_t firstMemberRecord(const std::vector<std::uint8_t>& map)
    {
        // Every byte offset is tried; the first with the id at the record's start and the pid 44
        // bytes in is taken, and 0 when none matches.
        for (std::size_t at = 0; at + 48 <= map.size(); ++at) {
            if (readBigEndian32(map, at) == 18097 && readBigEndian32(map, at + 44) == 0x01000061)
                return at;
        }
        return 0;
    }
    // The owner box's entries, in row order.
    std::vector<std::wstring> ownerTexts() const
    {
        std::vector<std::wstring> texts;
        const HWND box = control(TMainForm::ComboBox2);
        for (int i = 0; i < SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t text[128] = {};
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            texts.emplace_back(text);
        }
        return texts;
    }
    // The owner box tells the window of a choice as the user's does.
    void chooseOwner(int row)
    {
        // As pick(): set without a notification, then the notification sent to the window.
        SendMessageW(control(TMainForm::ComboBox2), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control(TMainForm::ComboBox2)), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control(TMainForm::ComboBox2)));
    }
    // CB_ERR when no owner is selected.
    int owner() const { return static_cast<int>(SendMessageW(control(TMainForm::ComboBox2), CB_GETCURSEL, 0, 0)); }
    // The inventory list's rows, in order.
    std::vector<std::wstring> inventory() const
    {
        std::vector<std::wstring> texts;
        for (int r = 0; r < rows(TMainForm::ListBox1); ++r)
            texts.push_back(row(r));
        return texts;
    }

    // When true, layGame moves the first member off the map.
    bool offTheMap = false;
    // The map's file as laid, compressed.
    std::vector<std::uint8_t> mapFile;
};

// Without the game's texts the members go by their numbers, in the order of SAVE.DAT's party section.
const std::vector<std::wstring> kSlotOwners = {WideFromUtf8("Hráč"), L"Party member 97", L"Party member 62",
                                               L"Party member 191"};

TEST_F(RealSlotTest, OwnerBoxListsTheParty_AMemberShowsItsRows_BothFilesSaved)
{
    pick(TMainForm::ComboBox1, 0);
    press(TMainForm::Button1);
    // The player and the three members, by number since the game's texts are absent.
    EXPECT_EQ(ownerTexts(), kSlotOwners);
    EXPECT_EQ(owner(), 0);
    // Kept to check that the player's rows come back unchanged after the member is edited.
    const std::vector<std::wstring> playerRows = inventory();

    // Sulik's 24 entries (the slot's README), with the marks of the player's rows.
    chooseOwner(1);
    ASSERT_EQ(rows(TMainForm::ListBox1), 24);
    // A member's rows open no exchange list.
    EXPECT_EQ(rows(TMainForm::ListBox2), 0);
    const std::vector<std::wstring> memberRows = inventory();
    EXPECT_TRUE(std::find(memberRows.begin(), memberRows.end(), WideFromUtf8("[w]Metal Armor (2)")) !=
                memberRows.end());

    // A member's row the game lets go (no mark, not the last: its end is the next row's start), then the player's.
    const vrok::SaveBytes& map = form->editor().party().bytes();
    const std::vector<std::uint8_t> mapBefore = inflated(mapFile);
    int memberRow = 0;
    // The first row without a mark, assumed not to be the last.
    while (row(memberRow).starts_with(L"["))
        ++memberRow;
    const std::size_t memberFrom = static_cast<std::size_t>(map.EntryTable(memberRow));
    // The next row's entry starts where this one ends.
    const std::size_t memberTo = static_cast<std::size_t>(map.EntryTable(memberRow + 1));
    // The member's record lies kRecordLength bytes before its first entry.
    const std::size_t memberRecord = static_cast<std::size_t>(map.EntryTable(0)) - kRecordLength;
    pick(TMainForm::ListBox1, memberRow);
    press(TMainForm::Button7);
    EXPECT_EQ(rows(TMainForm::ListBox1), 23);

    chooseOwner(0);
    // Removing the member's row left the player's rows unchanged.
    EXPECT_EQ(inventory(), playerRows);
    const vrok::SaveGame& saveGame = form->editor().saveGame();
    int playerRow = 0;
    while (row(playerRow).starts_with(L"["))
        ++playerRow;
    // Save offsets add kWindowOffset to be file offsets, as in loadAndEdit.
    const std::size_t playerFrom =
        vrok::kWindowOffset + static_cast<std::size_t>(saveGame.bytes().EntryTable(playerRow));
    const std::size_t playerTo =
        vrok::kWindowOffset + static_cast<std::size_t>(saveGame.bytes().EntryTable(playerRow + 1));
    const std::size_t playerRecord =
        vrok::kWindowOffset + static_cast<std::size_t>(saveGame.bytes().EntryTable(0)) - kRecordLength;
    pick(TMainForm::ListBox1, playerRow);
    keyInInventory(VK_DELETE);
    EXPECT_EQ(rows(TMainForm::ListBox1), static_cast<int>(playerRows.size()) - 1);

    {
        // In its own scope so the watcher is joined before the files are read.
        BoxAnswerer none(IDOK, form->handle());
        press(TMainForm::Button2);
        EXPECT_FALSE(none.seen().shown) << "Save says nothing";
    }
    // Each file as the game would have it: the entry and its contents out, the owner's length one less.
    std::vector<std::uint8_t> saveExpected = original;
    // The length field is lowered before the erase; the record lies before the entries, so erasing
    // the entry does not move it.
    writeBigEndian32(saveExpected, playerRecord + kLengthAt,
                     readBigEndian32(saveExpected, playerRecord + kLengthAt) - 1);
    saveExpected.erase(saveExpected.begin() + static_cast<std::ptrdiff_t>(playerFrom),
                       saveExpected.begin() + static_cast<std::ptrdiff_t>(playerTo));
    std::vector<std::uint8_t> mapExpected = mapBefore;
    writeBigEndian32(mapExpected, memberRecord + kLengthAt, readBigEndian32(mapExpected, memberRecord + kLengthAt) - 1);
    mapExpected.erase(mapExpected.begin() + static_cast<std::ptrdiff_t>(memberFrom),
                      mapExpected.begin() + static_cast<std::ptrdiff_t>(memberTo));
    const std::filesystem::path folder = save.parent_path();
    // EXPECT_TRUE with == keeps gtest from printing whole files on failure.
    EXPECT_TRUE(readFile(save) == saveExpected);
    // The map is compared inflated, whatever compression Save wrote it with.
    EXPECT_TRUE(inflated(readFile(folder / kMapName)) == mapExpected);
    // Save keeps the files as they were under .bak.
    EXPECT_TRUE(readFile(folder / "save.dat.bak") == original);
    EXPECT_TRUE(readFile(folder / (std::string(kMapName) + ".bak")) == mapFile);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so the listing's order does not matter; the folder must hold exactly these names, the
    // .written files included.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(kMapName), std::string(kMapName) + ".bak",
                                               std::string(kMapName) + ".written", "proto", "save.dat", "save.dat.bak",
                                               "save.dat.written"}));
}

class MemberOffTheMapTest : public RealSlotTest {
protected:
    void layGame() override
    {
        // Set before the base lays the folder, so the first member's id is changed.
        offTheMap = true;
        RealSlotTest::layGame();
    }
};

TEST_F(MemberOffTheMapTest, IsMarkedAndCannotBeChosen)
{
    pick(TMainForm::ComboBox1, 0);
    press(TMainForm::Button1);
    std::vector<std::wstring> expected = kSlotOwners;
    // The member off the map is marked in the owner box.
    expected[1] += WideFromUtf8(" (není na mapě)");
    EXPECT_EQ(ownerTexts(), expected);
    const std::vector<std::wstring> playerRows = inventory();
    chooseOwner(1);
    // Choosing it puts the selection back on the player and leaves the rows and the modified flag
    // as they were.
    EXPECT_EQ(owner(), 0) << "the choice goes back";
    EXPECT_EQ(inventory(), playerRows);
    EXPECT_FALSE(form->editor().Modified());
    chooseOwner(2);
    // The member at row 2 is on the map and can be chosen.
    EXPECT_EQ(owner(), 2);
    EXPECT_EQ(rows(TMainForm::ListBox1), 11) << "Vic's 11 entries";
}
