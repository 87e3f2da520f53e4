/*
 * Is the editor's main window: it builds the designed form, scales it to the screen and hands each
 * user action to `m_editor`. The methods from slotText on read and fill the controls for the
 * editor. Every handler runs inside guarded, so an exception from the editor becomes an error box
 * instead of leaving the event loop. The form's own changes to the owner box and the lists run
 * with their signals blocked, so only the user's picks reach the editor's change handlers.
 */
#include "window-qt/Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <exception>

#include "ui_Unit1.h"
#include "window-qt/FormScaling.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit2.h"

namespace {

// The client area at the design's 120 dpi; at scale 1.5, lround turns 541×365 into a fixed
// 812×548.
constexpr int kDesignClientWidth = 541;
constexpr int kDesignClientHeight = 365;

// The explicit size keeps an embedded NUL from ending the text early.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

#include "../../resources/vrok-16.xpm"
#include "../../resources/vrok-32.xpm"

// Built from the pictures compiled in: loading them from files would make Qt load every image plugin to learn
// their format.
QIcon programIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(vrok_16_xpm));
    icon.addPixmap(QPixmap(vrok_32_xpm));
    return icon;
}

} // namespace

// With CustomizeWindowHint, only the listed hints show: a title, system menu and close button,
// with no minimise or maximise.
TMainForm::TMainForm(vrok::EditorPlatform platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TMainForm>()), m_editor(*this, std::move(platform))
{
    // The font comes first: controls made after it inherit it, instead of each being laid out again for it.
    m_scale = vrok::SetDesignFont(*this);
    ui->setupUi(this);
    ui->UpDown1->setAssociate(ui->Edit1);
    // A callable rather than a number, so the count can be asked for when needed and follows the
    // editor's current selection.
    ui->UpDown1->setEntryCount([this] { return m_editor.SelectedEntryCount(); });
    setWindowIcon(programIcon());
    // Comes after setupUi, because it rescales the rectangles the form description placed.
    scaleToScreen();
    connectEvents();
    ui->ComboBox1->setFocus(Qt::OtherFocusReason);

    // Runs once the controls exist and are connected; if it throws, the error box shows and
    // construction goes on to the slot list.
    guarded([this] { m_editor.FormCreate(); });
    // A save given alone is the one slot.
    if (const std::string& lone = m_editor.location().LoneSlot(); !lone.empty()) {
        ui->ComboBox1->clear();
        ui->ComboBox1->addItem(fromUtf8(lone));
        ui->ComboBox1->setCurrentIndex(-1); // no entry chosen at start, as with the ten
    }
    // sfall's slots beyond 10, as many as have a folder now.
    for (const std::string& slot : m_editor.location().ExtraSlots())
        ui->ComboBox1->addItem(fromUtf8(slot));
}

TMainForm::~TMainForm() = default;

// Labels get their text width before the form's size is fixed, and fitting comes last, because
// FitLabelInRow measures against the form's width and the neighbours' scaled places. Label1 is
// sized but never fitted.
void TMainForm::scaleToScreen()
{
    vrok::ScaleControls(*this, m_scale);
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5})
        sizeLabel(label);

    setFixedSize(vrok::Scaled(kDesignClientWidth, m_scale), vrok::Scaled(kDesignClientHeight, m_scale));
    for (QLabel* label : {ui->Label2, ui->Label3, ui->Label4, ui->Label5})
        vrok::FitLabelInRow(*this, *label, m_scale);
}

void TMainForm::centreOnScreen()
{
    // The frame rectangle moved to the origin has half the frame's size as its centre, so the
    // whole frame, title bar included, ends centred on the screen.
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - frameGeometry().translated(-pos()).center());
}

void TMainForm::showEvent(QShowEvent* event)
{
    // Centred once, when first shown: the window's place before that is never seen.
    if (!m_centred) {
        // Set before centring; later shows keep wherever the user moved the window.
        m_centred = true;
        centreOnScreen();
    }
    QWidget::showEvent(event);
}

void TMainForm::sizeLabel(QLabel* label)
{
    vrok::SizeLabel(*label, m_scale);
}

void TMainForm::connectEvents()
{
    // activated fires only on the user's choice, not on the code's setCurrentIndex calls.
    connect(ui->ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { m_editor.ComboBox1Change(); }); });
    connect(ui->ComboBox2, &QComboBox::activated, this, [this] { guarded([this] { m_editor.ComboBox2Change(); }); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { guarded([this] { m_editor.Button1Click(); }); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { guarded([this] { m_editor.Button2Click(); }); });
    // Info and Add are handled by the form itself, since they open boxes and dialogs.
    connect(ui->Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(); }); });
    connect(ui->Button4, &QPushButton::clicked, this, [this] { guarded([this] { m_editor.Button4Click(); }); });
    connect(ui->Button5, &QPushButton::clicked, this, [this] { guarded([this] { m_editor.Button5Click(); }); });
    connect(ui->Button6, &QPushButton::clicked, this, [this] { guarded([this] { Button6Click(); }); });
    connect(ui->Button7, &QPushButton::clicked, this, [this] { guarded([this] { m_editor.Button7Click(); }); });
    // Delete and Insert in the inventory list are "Odebrat" and "Přidat…".
    ui->ListBox1->installEventFilter(this);
    // Fires only for a row the user picked: the view's own changes of the list run with its signals blocked.
    connect(ui->ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        // A change that leaves nothing selected (row -1) is not passed on as a click.
        if (ui->ListBox1->selectedRow() >= 0)
            guarded([this] { m_editor.ListBox1Click(); });
    });
}

// Only std::exception is caught; its text is read as UTF-8 and gets a full stop from ErrorBoxText
// when needed.
template <typename Handler>
void TMainForm::guarded(Handler handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(this, QString::fromUtf8(error.what()));
    }
}

void TMainForm::Button3Click()
{
    vrok::ShowInfoBox(this, windowTitle(), fromUtf8(m_editor.InfoLines()));
}

void TMainForm::Button6Click()
{
    // A null filter means the editor will not add now, so no dialog opens.
    const vrok::ItemFilter* filter = m_editor.StartAdd();
    if (!filter)
        return;
    TAddForm dialog(*filter, this);
    // Both acceptance and a chosen item are needed; the typed count goes to the editor as text.
    if (dialog.exec() == QDialog::Accepted && dialog.chosenItem())
        m_editor.AddItem(*dialog.chosenItem(), dialog.countText());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ListBox1 && event->type() == QEvent::KeyPress) {
        // Only unmodified Delete and Insert are taken; returning true keeps the list from also
        // handling them, and other keys reach it as usual.
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.modifiers() == Qt::NoModifier && key.key() == Qt::Key_Delete) {
            guarded([this] { m_editor.Button7Click(); });
            return true;
        }
        if (key.modifiers() == Qt::NoModifier && key.key() == Qt::Key_Insert) {
            guarded([this] { Button6Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The window stays open when the edits could not be saved at the question.
    bool close = true;
    // If FormClose throws, `close` stays true and the window closes after the error box.
    guarded([this, &close] { close = m_editor.FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

std::string TMainForm::slotText() const
{
    return toUtf8(ui->ComboBox1->currentText());
}

void TMainForm::setOwnerRows(const std::vector<vrok::OwnerRow>& rows)
{
    const QSignalBlocker blocker(ui->ComboBox2);
    ui->ComboBox2->clear();
    for (const vrok::OwnerRow& row : rows) {
        if (row.player)
            ui->ComboBox2->addItem(tr("Hráč"));
        else if (row.onMap)
            ui->ComboBox2->addItem(fromUtf8(row.name));
        else
            ui->ComboBox2->addItem(fromUtf8(row.name) + tr(" (není na mapě)"));
    }
    // A non-empty owner list starts on its first row; an empty one has no current row and is
    // disabled.
    ui->ComboBox2->setCurrentIndex(rows.empty() ? -1 : 0);
    ui->ComboBox2->setEnabled(!rows.empty());
}

int TMainForm::selectedOwnerRow() const
{
    return ui->ComboBox2->currentIndex();
}

void TMainForm::selectOwnerRow(int row)
{
    const QSignalBlocker blocker(ui->ComboBox2);
    ui->ComboBox2->setCurrentIndex(row);
}

void TMainForm::clearInventory()
{
    const QSignalBlocker blocker(ui->ListBox1);
    ui->ListBox1->clear();
}

void TMainForm::addInventoryRow(const std::string& text)
{
    const QSignalBlocker blocker(ui->ListBox1);
    ui->ListBox1->addItem(fromUtf8(text));
}

void TMainForm::setInventoryRow(int row, const std::string& text)
{
    const QSignalBlocker blocker(ui->ListBox1);
    // A row out of range has no item, and nothing changes.
    if (QListWidgetItem* item = ui->ListBox1->item(row))
        item->setText(fromUtf8(text));
}

int TMainForm::inventoryRowCount() const
{
    return ui->ListBox1->count();
}

int TMainForm::selectedInventoryRow() const
{
    return ui->ListBox1->selectedRow();
}

void TMainForm::selectInventoryRow(int row)
{
    const QSignalBlocker blocker(ui->ListBox1);
    ui->ListBox1->setCurrentRow(row);
    // Row -1 or one out of range has no item, so nothing scrolls.
    if (QListWidgetItem* item = ui->ListBox1->item(row))
        ui->ListBox1->scrollToItem(item);
}

void TMainForm::setExchangeRows(const std::vector<std::string>& texts)
{
    const QSignalBlocker blocker(ui->ListBox2);
    ui->ListBox2->clear();
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        rows.append(fromUtf8(text));
    // All rows are added in one call, then no row is left current, so a new exchange list starts
    // with nothing picked.
    ui->ListBox2->addItems(rows);
    ui->ListBox2->setCurrentRow(-1);
    ui->ListBox2->scrollToTop();
}

int TMainForm::selectedExchangeRow() const
{
    return ui->ListBox2->selectedRow();
}

void TMainForm::setNameLabel(const std::string& text)
{
    ui->Label1->setText(fromUtf8(text));
    // Resized after each new text, since Label1 is never refitted in its row.
    sizeLabel(ui->Label1);
}

std::string TMainForm::countText() const
{
    return toUtf8(ui->Edit1->text());
}

void TMainForm::setCountText(const std::string& text)
{
    ui->Edit1->setText(fromUtf8(text));
}

std::string TMainForm::thousandsSeparator() const
{
    return ui->UpDown1->thousandsSeparator();
}

void TMainForm::showMessage(const std::string& text)
{
    vrok::ShowPlainMessage(this, fromUtf8(text));
}

bool TMainForm::askSaveChanges()
{
    return vrok::AskSaveChanges(this);
}

void TMainForm::requestTerminate()
{
    // Ends the event loop at its next turn without closing the window, so FormClose does not run.
    m_terminateRequested = true;
    // A zero-delay timer lets the current handler finish before the loop exits.
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
}
