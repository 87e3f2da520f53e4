#pragma once

#include <QWidget>

#include <memory>

#include "editing/Editor.h"
#include "editing/MainView.h"

namespace Ui {
class TMainForm;
}

// The editor's one window. Its controls come from the form description (Unit1.ui); everything it remembers
// between events lives in the Editor, which the window drives and which sees the window only as a MainView.
class TMainForm : public QWidget, public vrok::MainView {
    Q_OBJECT

public:
    // Builds the window from its description, scaled to the screen, and runs FormCreate as its last step.
    explicit TMainForm(vrok::EditorPlatform platform, QWidget* parent = nullptr);
    ~TMainForm() override;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void Button3Click();
    // "Přidat…": the dialog "Přidat věc", or the core's refusal instead; its choice goes to the Editor's Add.
    void Button6Click();

private:
    void scaleToScreen();
    void centreOnScreen();
    void sizeLabel(class QLabel* label);
    void connectEvents();
    // Runs a handler; an exception escaping it goes to the error box and the program runs on.
    template <typename Handler>
    void guarded(Handler handler);

    std::unique_ptr<Ui::TMainForm> ui;
    vrok::Editor m_editor;
    double m_scale = 1.0;
    bool m_terminateRequested = false;
    bool m_centred = false;
};
