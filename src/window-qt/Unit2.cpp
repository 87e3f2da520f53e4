/*
 * Lets the user pick one catalog item and a count for Add. The constructor lays the dialog out at
 * the main window's scale, converts every item's row text once, and wires the text box and
 * category box so any change reruns filterList. filterList asks the ItemFilter for the matching
 * item numbers, keeps them in m_listed and shows their cached texts, so list row r stands for item
 * m_listed[r]. Button1Click maps the selected row back through m_listed and accepts. The event
 * filter turns Enter into "Přidat" (or closing, on "Zavřít") and Up/Down in the text box into
 * moves of the list selection.
 */
#include "window-qt/Unit2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

#include "ui_Unit2.h"
#include "window-qt/FormScaling.h"

namespace {

constexpr int kDesignClientWidth = 439;
constexpr int kDesignClientHeight = 345;

// Only a bare Enter counts; with Shift or Ctrl held the key passes on to the control.
bool isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && key.modifiers() == Qt::NoModifier;
}

} // namespace

TAddForm::TAddForm(const vrok::ItemFilter& filter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAddForm>()), m_filter(filter)
{
    // The font is set before setupUi so the controls made there take it; the scale it returns then
    // sizes the controls, the fixed client area and the labels.
    const double scale = vrok::SetDesignFont(*this);
    ui->setupUi(this);
    // The up-down steps the count box's text and also takes its Up and Down keys.
    ui->UpDown1->setAssociate(ui->Edit2);
    vrok::ScaleControls(*this, scale);
    setFixedSize(vrok::Scaled(kDesignClientWidth, scale), vrok::Scaled(kDesignClientHeight, scale));
    // Each label is sized to its text first and only then fitted into its row, which works from
    // that size.
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3}) {
        vrok::SizeLabel(*label, scale);
        vrok::FitLabelInRow(*this, *label, scale);
    }
    setModal(true);

    // Items are numbered 1 to ItemCount, so item k's text lands at index k - 1; filterList then
    // only copies these QStrings.
    m_texts.reserve(static_cast<std::size_t>(filter.ItemCount()));
    for (int item = 1; item <= filter.ItemCount(); ++item) {
        const std::string& text = filter.displayText(item);
        m_texts.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    // Either box changing rebuilds the whole list from the filter.
    connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { filterList(); });
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this] { filterList(); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Closing leaves m_chosen empty, which is how the caller tells "Zavřít" from "Přidat".
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sees each key before the control does, so Enter and Up/Down can be taken over.
    for (QWidget* watched :
         std::initializer_list<QWidget*>{ui->Edit1, ui->ComboBox1, ui->ListBox1, ui->Edit2, ui->Button1, ui->Button2})
        watched->installEventFilter(this);

    // The list is filled once before any change, with the matches for the boxes' initial contents.
    filterList();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

TAddForm::~TAddForm() = default;

std::string TAddForm::countText() const
{
    return ui->Edit2->text().toUtf8().toStdString();
}

void TAddForm::filterList()
{
    // Match returns item numbers counted from 1, which index m_texts at item - 1.
    m_listed =
        m_filter.Match(ui->Edit1->text().toUtf8().toStdString(), vrok::CategoryOfBoxRow(ui->ComboBox1->currentIndex()));
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_listed.size()));
    for (const std::int16_t item : m_listed)
        rows.append(m_texts[static_cast<std::size_t>(item - 1)]);

    vrok::ListBox* list = ui->ListBox1;
    // Updates are off while clearing and refilling, so a long list is repainted once.
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(rows);
    // The top match is selected so Enter picks it at once; an empty list has no selected row, and
    // Button1Click then does nothing.
    if (!rows.isEmpty())
        list->setCurrentRow(0);
    list->scrollToTop();
    list->setUpdatesEnabled(true);
}

void TAddForm::moveSelection(int rows)
{
    vrok::ListBox* list = ui->ListBox1;
    if (list->count() == 0)
        return;
    // Clamped to the list: Up on row 0 stays on row 0, Down on the last row stays there; from no
    // current row (-1), Down gives row 0.
    const int row = std::clamp(list->currentRow() + rows, 0, list->count() - 1);
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
}

void TAddForm::Button1Click()
{
    // A negative row (no selection) or one past m_listed has no item, so the dialog stays open.
    const int row = ui->ListBox1->selectedRow();
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return;
    m_chosen = m_listed[static_cast<std::size_t>(row)];
    accept();
}

bool TAddForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Enter is "Přidat" wherever the focus is, but on a focused "Zavřít" (the open category list takes its own).
        if (isEnter(key)) {
            if (watched == ui->Button2)
                reject();
            else
                Button1Click();
            // Consumed, so the focused control does not also act on Enter.
            return true;
        }
        // The list follows Up and Down while the focus stays in the text box, so the user types and picks at once.
        if (watched == ui->Edit1 && (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up) &&
            key.modifiers() == Qt::NoModifier) {
            moveSelection(key.key() == Qt::Key_Down ? 1 : -1);
            // Consumed, so the cursor in the text box does not move.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
