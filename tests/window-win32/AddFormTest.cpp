// The dialog "Přidat věc" of the Windows window on its own, opened over a window on the screen (under Wine, an X
// server's): its layout, the list it fills, the filtering at each key, its keys, what it hands back, its speed.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "catalog/ItemCatalog.h"
#include "editing/ItemFilter.h"
#include "platform/WindowsText.h"
#include "testkit/Fixtures.h"
#include "window-win32/Unit2.h"

namespace {

using vrok::WideFromUtf8;
using vrok::test::classOf;
using vrok::test::scaled;
using vrok::test::textOf;

// Reads the vertical pixels per logical inch from the whole screen's device context and releases
// it at once; SetUp passes the result both to the font and to the dialog, and the tests scale
// every design coordinate with it.
int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The rows the list shows: as many as it counts, each with the text the dialog draws for it.
std::vector<std::wstring> rowsOf(const TAddForm& dialog)
{
    std::vector<std::wstring> rows;
    // The count comes from the list box itself while the text comes from the dialog, so a test
    // checks that both agree on how many rows there are.
    const auto count = static_cast<int>(SendMessageW(dialog.control(TAddForm::ListBox1), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        rows.push_back(dialog.rowText(i));
    return rows;
}

int selectedRow(HWND list)
{
    // Gives LB_ERR (-1) when no row is selected, which is what an empty list must show.
    return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
}

// A plain window for the dialog to stand over, in the form's font at the screen's resolution.
class AddFormTest : public ::testing::Test {
protected:
    // The owner is a visible STATIC window at 100,100, sized 541 by 365 pixels without scaling;
    // the dialog later centres itself over it and disables it while open.
    void SetUp() override
    {
        dpi = screenDpi();
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 541, 365, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(owner);
        // A negative height asks GDI for that character height in pixels rather than the cell
        // height, so at 96 dpi the text is 13 pixels tall.
        font =
            CreateFontW(-scaled(13, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
        // The catalog, the filter over it and the dialog over the filter are made in that order;
        // the members are declared in the same order, so they are destroyed dialog first, catalog
        // last.
        catalog = vrok::test::catalogFromText(vrok::test::kAddDialogCatalog);
        filter = std::make_unique<vrok::ItemFilter>(catalog);
        dialog = std::make_unique<TAddForm>(*filter, owner, font, dpi);
    }
    // The dialog goes first so its windows are gone before their owner is destroyed, and the font
    // is deleted last because the controls draw with it until then.
    void TearDown() override
    {
        dialog.reset();
        DestroyWindow(owner);
        DeleteObject(font);
    }
    HWND control(TAddForm::Control which) const { return dialog->control(which); }
    // A key pressed where the focus is, through the dialog's keyboard handling as its loop would.
    void key(TAddForm::Control where, WPARAM virtualKey)
    {
        // Focus is moved to the control so the key reaches the window it would under the user's
        // hands.
        const HWND target = control(where);
        SetFocus(target);
        // lParam 1 is a repeat count of one; the message goes through preTranslate before
        // TranslateMessage, so the dialog's own key handling can take Enter, Escape or arrows
        // before the control does.
        MSG down{target, WM_KEYDOWN, virtualKey, 1, 0, {}};
        if (!dialog->preTranslate(down)) {
            TranslateMessage(&down);
            DispatchMessageW(&down);
        }
        MSG message;
        // Pumping every pending message of this thread makes the WM_CHAR that TranslateMessage
        // posts, and anything the dialog posts in reply, take effect before the test looks.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (dialog->preTranslate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Typed into the text box character by character.
    void type(const std::string& utf8)
    {
        // Each UTF-16 unit is sent straight to the text box as WM_CHAR, so only the box's text
        // change reaches the dialog, not preTranslate.
        for (const wchar_t c : WideFromUtf8(utf8))
            SendMessageW(control(TAddForm::Edit1), WM_CHAR, c, 1);
    }

    // Replaced in SetUp by the screen's resolution; 96 means no scaling.
    int dpi = 96;
    HWND owner = nullptr;
    HFONT font = nullptr;
    vrok::ItemCatalog catalog;
    std::unique_ptr<vrok::ItemFilter> filter;
    std::unique_ptr<TAddForm> dialog;
};

// Coordinates are in 96-dpi pixels, relative to the dialog's client area; tab is -1 for controls
// without WS_TABSTOP, and otherwise only its sign is checked, the order itself being walked
// separately.
struct ControlCase {
    TAddForm::Control control;
    const wchar_t* systemClass;
    int left, top, width, height; // labels: the width is their text's
    const char* text;
    int tab;
};

// Ten controls: three labels, two text boxes, the category box, the list, the up-down and two
// buttons.
const ControlCase kDesign[] = {
    {TAddForm::Label1, L"Static", 8, 12, 45, 16, "Hledat:", -1},
    {TAddForm::Edit1, L"Edit", 60, 8, 209, 24, "", 0},
    {TAddForm::Label2, L"Static", 279, 12, 34, 16, "Druh:", -1},
    {TAddForm::ComboBox1, L"ComboBox", 318, 8, 113, 24, "vše", 1},
    {TAddForm::ListBox1, L"ListBox", 8, 40, 423, 257, "", 2},
    {TAddForm::Label3, L"Static", 8, 313, 87, 16, "Počet věcí:", -1},
    {TAddForm::Edit2, L"Edit", 98, 310, 79, 24, "1", 3},
    {TAddForm::UpDown1, L"msctls_updown32", 177, 310, 17, 24, "", -1},
    {TAddForm::Button1, L"Button", 275, 310, 75, 25, "Přidat", 4},
    {TAddForm::Button2, L"Button", 356, 310, 75, 25, "Zavřít", 5},
};

TEST_F(AddFormTest, EveryControlStandsWhereTheDesignPutsIt)
{
    const HWND window = dialog->handle();
    EXPECT_EQ(textOf(window), WideFromUtf8("Přidat věc"));
    RECT client{};
    GetClientRect(window, &client);
    // 439 by 345 design pixels of client area, scaled at the test's resolution.
    EXPECT_EQ(client.right, scaled(439, dpi));
    EXPECT_EQ(client.bottom, scaled(345, dpi));
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // No sizing frame and no minimise or maximise box, so the layout cannot be changed by the
    // user.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    for (const ControlCase& c : kDesign) {
        SCOPED_TRACE(std::string(TAddForm::controlName(c.control)));
        const HWND child = control(c.control);
        EXPECT_EQ(GetParent(child), window);
        EXPECT_EQ(classOf(child), c.systemClass);
        EXPECT_EQ(textOf(child), WideFromUtf8(c.text));
        RECT rect{};
        GetWindowRect(child, &rect);
        // Converts both corners of the screen rectangle, taken as two POINTs, into the dialog's
        // client coordinates.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, scaled(c.left, dpi));
        EXPECT_EQ(rect.top, scaled(c.top, dpi));
        EXPECT_EQ(rect.bottom - rect.top, scaled(c.height, dpi));
        if (c.systemClass != std::wstring(L"Static")) {
            EXPECT_EQ(rect.right - rect.left, scaled(c.width, dpi));
        } else {
            // A label is as wide as its text.
            const std::wstring text = WideFromUtf8(c.text);
            SIZE extent{};
            // The label is measured with the same font selected into its own device context, and
            // the old object is put back before the context is released.
            const HDC dc = GetDC(child);
            const HGDIOBJ old = SelectObject(dc, font);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            EXPECT_EQ(rect.right - rect.left, extent.cx);
        }
        EXPECT_EQ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0, c.tab >= 0);
        // The up-down control shows no text, so it is left out of the font check.
        if (c.control != TAddForm::UpDown1) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font) << "the owner's font";
        }
    }

    // Tab walks the design's order.
    const TAddForm::Control order[] = {TAddForm::Edit1, TAddForm::ComboBox1, TAddForm::ListBox1,
                                       TAddForm::Edit2, TAddForm::Button1,   TAddForm::Button2};
    HWND at = control(order[0]);
    for (TAddForm::Control c : order) {
        EXPECT_EQ(at, control(c)) << TAddForm::controlName(c);
        // After the six stops the walk must wrap around to the text box again.
        at = GetNextDlgTabItem(window, at, FALSE);
    }
    EXPECT_EQ(at, control(TAddForm::Edit1));

    // The category box: "vše" and the seven categories, no typing.
    const HWND kinds = control(TAddForm::ComboBox1);
    std::vector<std::wstring> entries;
    // CB_GETCOUNT is asked again on every pass; the combo box holds eight entries.
    for (int i = 0; i < SendMessageW(kinds, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t item[32] = {};
        SendMessageW(kinds, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        entries.emplace_back(item);
    }
    std::vector<std::wstring> expected;
    for (const char* e : {"vše", "zbroj", "kontejner", "drogy", "zbraň", "munice", "různé", "klíč"})
        expected.push_back(WideFromUtf8(e));
    EXPECT_EQ(entries, expected);
    // The low two bits of a combo box style hold its kind (1 simple, 2 drop-down, 3 drop-down
    // list), so 3 means a list that takes no typing.
    EXPECT_EQ((GetWindowLongPtrW(kinds, GWL_STYLE) & 0x3), CBS_DROPDOWNLIST);

    const HWND upDown = control(TAddForm::UpDown1);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0)), control(TAddForm::Edit2));
}

TEST_F(AddFormTest, OpensModalOverItsOwnerAndClosesWithEscapeOrZavritHandingBackNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Zavřít");
        // A fresh dialog for each round, replacing the one SetUp made.
        dialog = std::make_unique<TAddForm>(*filter, owner, font, dpi);
        dialog->open();
        EXPECT_TRUE(IsWindowVisible(dialog->handle()));
        EXPECT_EQ(TAddForm::Current(), dialog.get());
        EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner takes no input while the dialog is open";
        EXPECT_EQ(GetFocus(), control(TAddForm::Edit1));
        RECT o{};
        RECT d{};
        GetWindowRect(owner, &o);
        GetWindowRect(dialog->handle(), &d);
        // Sums of the edges avoid halving: the owner spans 100 to 641, a sum of 741, and a centred
        // dialog must give 740 to 742 when its width differs by an odd pixel.
        EXPECT_NEAR(o.left + o.right, d.left + d.right, 1);
        EXPECT_NEAR(o.top + o.bottom, d.top + d.bottom, 1);

        // Text in the box before closing shows that typing alone never becomes a choice.
        type("rope");
        if (escape)
            key(TAddForm::Edit1, VK_ESCAPE);
        else
            SendMessageW(control(TAddForm::Button2), BM_CLICK, 0, 0);
        EXPECT_FALSE(dialog->isOpen());
        // The window handle is null once the dialog has closed.
        EXPECT_FALSE(dialog->handle());
        EXPECT_FALSE(dialog->chosenItem());
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(TAddForm::Current(), nullptr);
    }
}

TEST_F(AddFormTest, ListsEveryItemAndFiltersAtEachKey)
{
    const HWND list = control(TAddForm::ListBox1);
    std::vector<std::wstring> all;
    for (const char* row : {"Kožená zbroj (1)", "Batoh (2)", "Pistole (3)", "Stimpak (4)", "Power Armor (5)",
                            "Klíč od Vaultu (6)", "10mm JHP (7)", "Kozel (8)", "Kozí roh (9)", "Rope (10)"})
        all.push_back(WideFromUtf8(row));
    // The list is filled when the dialog is made, before open, each row being the name followed by
    // the item's number in brackets.
    EXPECT_EQ(rowsOf(*dialog), all);
    EXPECT_EQ(selectedRow(list), 0);
    dialog->open();

    // Down in the category box moves its selection one row from "vše", which CB_SETCURSEL puts
    // back before each case.
    const struct {
        const char* typed;
        int kind; // row of the category box, chosen by the Down key in it
        std::vector<const char*> rows;
    } cases[] = {
        {"koz", 0, {"Kožená zbroj (1)", "Kozel (8)", "Kozí roh (9)"}},
        {"KOŽEN", 0, {"Kožená zbroj (1)"}},
        {"klic", 0, {"Klíč od Vaultu (6)"}},
        {"(5)", 0, {"Power Armor (5)"}},
        {"10", 0, {"Rope (10)", "10mm JHP (7)"}}, // the item of that number first
        {"koz", 1, {"Kožená zbroj (1)"}},
        {"koz", 4, {"Kozí roh (9)"}},
        {"", 2, {"Batoh (2)"}},
        {"", 7, {"Klíč od Vaultu (6)"}},
        {"xyz", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetWindowTextW(control(TAddForm::Edit1), L"");
        SendMessageW(control(TAddForm::ComboBox1), CB_SETCURSEL, 0, 0);
        for (int i = 0; i < c.kind; ++i)
            key(TAddForm::ComboBox1, VK_DOWN);
        EXPECT_EQ(SendMessageW(control(TAddForm::ComboBox1), CB_GETCURSEL, 0, 0), c.kind);
        type(c.typed);
        std::vector<std::wstring> expected;
        for (const char* row : c.rows)
            expected.push_back(WideFromUtf8(row));
        EXPECT_EQ(rowsOf(*dialog), expected);
        // The first row is selected after each filtering, and nothing is selected when nothing is
        // listed.
        EXPECT_EQ(selectedRow(list), c.rows.empty() ? LB_ERR : 0);
        EXPECT_EQ(dialog->listedItems().size(), c.rows.size());
    }
}

TEST_F(AddFormTest, UpAndDownInTheTextBoxMoveTheSelectionAndEnterAdds)
{
    dialog->open();
    type("o");
    const HWND list = control(TAddForm::ListBox1);
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // "o" must list more than three rows so that the moves below stay inside the list.
    ASSERT_GT(count, 3);
    key(TAddForm::Edit1, VK_DOWN);
    key(TAddForm::Edit1, VK_DOWN);
    EXPECT_EQ(selectedRow(list), 2);
    key(TAddForm::Edit1, VK_UP);
    EXPECT_EQ(selectedRow(list), 1);
    // From row 1, three presses of Up stop at row 0 rather than wrapping.
    for (int i = 0; i < 3; ++i)
        key(TAddForm::Edit1, VK_UP);
    EXPECT_EQ(selectedRow(list), 0);
    // Two presses more than there are rows still end on the last row.
    for (int i = 0; i < count + 2; ++i)
        key(TAddForm::Edit1, VK_DOWN);
    EXPECT_EQ(selectedRow(list), count - 1);
    EXPECT_EQ(GetFocus(), control(TAddForm::Edit1));
    EXPECT_EQ(textOf(control(TAddForm::Edit1)), L"o");

    // Enter in every control but "Zavřít", and a click on "Přidat", hand back the selected item and the count box's
    // text; Enter on a focused "Zavřít" closes with nothing.
    for (const int how : std::initializer_list<int>{TAddForm::Edit1, TAddForm::ListBox1, TAddForm::ComboBox1,
                                                    TAddForm::Edit2, TAddForm::Button1, TAddForm::Button2, -1}) {
        SCOPED_TRACE(how);
        dialog = std::make_unique<TAddForm>(*filter, owner, font, dpi);
        dialog->open();
        SetWindowTextW(control(TAddForm::Edit2), L"1 200");
        type("koz");
        // "koz" lists "Kožená zbroj (1)", "Kozel (8)" and "Kozí roh (9)", so one Down from row 0
        // selects item 8.
        key(TAddForm::Edit1, VK_DOWN); // "Kozel (8)"
        if (how < 0)
            SendMessageW(control(TAddForm::Button1), BM_CLICK, 0, 0);
        else
            key(static_cast<TAddForm::Control>(how), VK_RETURN);
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(dialog->chosenItem(), how == TAddForm::Button2 ? std::nullopt : std::optional<std::int32_t>(8));
        // The count box's text comes back as typed, space included, even when "Zavřít" closes with
        // nothing.
        EXPECT_EQ(dialog->countText(), "1 200");
        EXPECT_TRUE(IsWindowEnabled(owner));
    }

    // With nothing listed "Přidat" does nothing and the dialog stays open.
    dialog = std::make_unique<TAddForm>(*filter, owner, font, dpi);
    dialog->open();
    type("xyz");
    key(TAddForm::Edit1, VK_RETURN);
    SendMessageW(control(TAddForm::Button1), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FALSE(dialog->chosenItem());
}

TEST_F(AddFormTest, ShowModalRunsUntilClosed)
{
    // A timer of the dialog's thread answers while its loop runs, as the user would.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (TAddForm* open = TAddForm::Current()) {
            KillTimer(nullptr, id);
            SetWindowTextW(open->control(TAddForm::Edit1), L"stim");
            SendMessageW(open->control(TAddForm::Button1), BM_CLICK, 0, 0);
        }
    });
    ASSERT_TRUE(timer);
    // "stim" lists "Stimpak (4)" first and selected, so the click hands back item 4 with the count
    // box's default "1".
    EXPECT_TRUE(dialog->showModal());
    EXPECT_EQ(dialog->chosenItem(), std::optional<std::int32_t>(4));
    EXPECT_EQ(dialog->countText(), "1");
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Filling the list and each step of the filter under a frame (16 ms) on a catalog of 999 items.
TEST_F(AddFormTest, QuickOnTheLargestCatalog)
{
    vrok::ItemCatalog large;
    // The large catalog must hold vrok::kMaxItemCount items, which the list count then checks.
    ASSERT_TRUE(vrok::test::assignLargestCatalog(large));
    const vrok::ItemFilter largeFilter(large);

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The old dialog is destroyed outside the timed span, so madeMs counts only construction.
    dialog.reset();
    auto from = Clock::now();
    dialog = std::make_unique<TAddForm>(largeFilter, owner, font, dpi);
    const double madeMs = ms(Clock::now() - from);
    dialog->open();
    const HWND list = control(TAddForm::ListBox1);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), vrok::kMaxItemCount);

    // Each key from an empty box to a narrow match and back out, so both long and short lists are filled, painted
    // to the last child. Three rounds, each step's time its fastest: the machine's other work only adds to a time.
    const std::wstring typed = L"kozena";
    const auto paint = [this] { RedrawWindow(dialog->handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };
    // Six typed characters then six backspaces; each slot starts at 1e9 so the first round's time
    // always replaces it.
    std::vector<double> steps(typed.size() * 2, 1e9);
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // VK_BACK's value is the backspace character, which the text box takes as deleting the
            // last character.
            const wchar_t c = i < typed.size() ? typed[i] : static_cast<wchar_t>(VK_BACK);
            from = Clock::now();
            SendMessageW(control(TAddForm::Edit1), WM_CHAR, c, 1);
            paint();
            steps[i] = std::min(steps[i], ms(Clock::now() - from));
            // After the full "kozena" is typed, 125 rows remain.
            if (i + 1 == typed.size()) {
                EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 125);
            }
        }
        // Six backspaces empty the box, so each round ends with the whole catalog listed again.
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), vrok::kMaxItemCount);
    }
    const double slowestMs = *std::max_element(steps.begin(), steps.end());

    // Filling the whole list again, from one category back to "vše", painted.
    key(TAddForm::ComboBox1, VK_DOWN);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 143); // the armour, every seventh
    from = Clock::now();
    key(TAddForm::ComboBox1, VK_UP);
    paint();
    const double fillMs = ms(Clock::now() - from);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), vrok::kMaxItemCount);

    // Recorded into the test report's properties; construction time is reported but not held to a
    // limit.
    RecordProperty("made_ms", std::to_string(madeMs));
    RecordProperty("fill_ms", std::to_string(fillMs));
    RecordProperty("slowest_step_ms", std::to_string(slowestMs));
    std::printf("999 items: dialog made in %.2f ms, list filled in %.2f ms, slowest filter step %.2f ms\n", madeMs,
                fillMs, slowestMs);
    // 16 ms is one frame at 60 Hz, the limit both for refilling all rows and for the slowest
    // filter step.
    EXPECT_LT(fillMs, 16.0);
    EXPECT_LT(slowestMs, 16.0);
}

} // namespace
