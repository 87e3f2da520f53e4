#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/ItemFilter.h"
#include "window-win32/FormControls.h"

// "Přidat věc" on Windows: the item and the count for Add, picked from a list of every item of the catalog that
// narrows at each key typed. Made of the system's controls after the description the Qt window's dialog reads
// (Unit2.ui), modal over the main window in its font and scale. It changes nothing itself; the main window hands
// its choice to the Editor.
class TAddForm {
public:
    // The controls, in the order in which the form creates them.
    enum Control { Label1, Edit1, Label2, ComboBox1, ListBox1, Label3, Edit2, UpDown1, Button1, Button2, ControlCount };

    // Made hidden, owned by `owner`, in `font` (the owner's, which the dialog does not take over) at `dpi`.
    TAddForm(const vrok::ItemFilter& filter, HWND owner, HFONT font, int dpi);
    ~TAddForm();
    TAddForm(const TAddForm&) = delete;
    TAddForm& operator=(const TAddForm&) = delete;

    // Shows the dialog centred over its owner, which takes no input until the dialog closes, the focus in the
    // text box.
    void open();
    // Opens the dialog and runs its messages until it closes; true after "Přidat".
    bool showModal();
    bool isOpen() const { return m_open; }
    // Whether a message belongs to the dialog's keyboard handling; the loop then skips it.
    bool preTranslate(MSG& message);

    HWND handle() const { return m_window; }
    HWND control(Control which) const { return m_controls[which]; }
    static std::string_view controlName(Control which);
    // The dialog open now, for whoever drives it while its loop runs; null when none is.
    static TAddForm* Current();

    // After "Přidat": the item picked; none after "Zavřít" or Escape.
    std::optional<std::int32_t> chosenItem() const { return m_chosen; }
    // The count box's text, UTF-8, read as Change reads the main count box.
    std::string countText() const { return m_countText; }
    // The items the list shows, row by row, and the text a row shows.
    const std::vector<std::int16_t>& listedItems() const { return m_listed; }
    std::wstring rowText(int row) const;

private:
    template <typename Form>
    friend LRESULT CALLBACK vrok::FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    // Fills the list with the items that match the text box and the category box, the first row selected.
    void filterList();
    void moveSelection(int rows);
    void drawRow(const DRAWITEMSTRUCT& row) const;
    // "Přidat": the selected item with the count; nothing without a selected row.
    void Button1Click();
    void close();

    const vrok::ItemFilter& m_filter;
    HWND m_owner;
    HWND m_window = nullptr;
    std::array<HWND, ControlCount> m_controls{};
    HFONT m_font;
    int m_dpi;
    HWND m_lastFocus = nullptr;
    bool m_open = false;
    std::vector<std::wstring> m_texts; // every item's row text, made once; item k at k - 1
    std::vector<std::int16_t> m_listed;
    std::optional<std::int32_t> m_chosen;
    std::string m_countText;
};
