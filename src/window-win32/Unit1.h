#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "editing/Editor.h"
#include "editing/MainView.h"
#include "window-win32/FormControls.h"

// The editor's one window on Windows, made of the system's common controls after the form description shared with
// the Qt window. Everything it remembers between events lives in the Editor, which sees it only as a MainView.
class TMainForm : public vrok::MainView {
public:
    // The controls, in the order in which the form creates them.
    enum Control {
        Label2,
        Label3,
        Label1,
        Label4,
        Label5,
        ComboBox1,
        Button1,
        ListBox1,
        ListBox2,
        Button2,
        Button3,
        Button4,
        UpDown1,
        Button5,
        Edit1,
        Button6,
        Button7,
        ComboBox2,
        ControlCount
    };

    // Creates the window hidden, scaled to the screen, and runs FormCreate as its last step.
    explicit TMainForm(vrok::EditorPlatform platform);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Shows the window centred on its screen with the focus in the slot box.
    void show();
    // Runs the event loop until the window is closed or the program asked to end.
    void run();
    // Whether a message belongs to the window's keyboard handling (Tab and the like); the loop then skips it.
    bool preTranslate(MSG& message);

    HWND handle() const { return m_window; }
    HWND control(Control which) const { return m_controls[which]; }
    // The control's form-designer name ("Button1"), empty for a window that is none of them.
    static std::string_view controlName(Control which);
    int dpi() const { return m_dpi; }
    const vrok::Editor& editor() const { return m_editor; }
    bool terminateRequested() const { return m_terminateRequested; }

    // vrok::MainView
    std::string slotText() const override;
    void setOwnerRows(const std::vector<vrok::OwnerRow>& rows) override;
    int selectedOwnerRow() const override;
    void selectOwnerRow(int row) override;
    void clearInventory() override;
    void addInventoryRow(const std::string& text) override;
    void setInventoryRow(int row, const std::string& text) override;
    int inventoryRowCount() const override;
    int selectedInventoryRow() const override;
    void selectInventoryRow(int row) override;
    void setExchangeRows(const std::vector<std::string>& texts) override;
    int selectedExchangeRow() const override;
    void setNameLabel(const std::string& text) override;
    std::string countText() const override;
    void setCountText(const std::string& text) override;
    std::string thousandsSeparator() const override;
    void showMessage(const std::string& text) override;
    bool askSaveChanges() override;
    void requestTerminate() override;

private:
    template <typename Form>
    friend LRESULT CALLBACK vrok::FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createHints();
    // Places every control, sizes the window and sets the font for `dpi`.
    void layOut(int dpi);
    void sizeLabel(Control label);
    void onCommand(int id, int code);
    bool ownerListDropped() const;
    void Button3Click();
    // "Přidat…": the dialog "Přidat věc", or the core's refusal instead; its choice goes to the Editor's Add.
    void Button6Click();
    // Runs a handler; an exception escaping it goes to the error box and the program runs on.
    template <typename Handler>
    void guarded(Handler handler);

    vrok::Editor m_editor;
    HWND m_window = nullptr;
    std::array<HWND, ControlCount> m_controls{};
    HWND m_hints = nullptr;
    HFONT m_font = nullptr;
    int m_dpi = 96;
    HWND m_lastFocus = nullptr;
    bool m_terminateRequested = false;
};
