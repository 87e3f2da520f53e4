// The main window as the user meets it: controls, layout at 120 and 144 dpi, tab order, hints, start values, the
// up-down, the lists' focus, and the boxes the window itself shows.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "base/Exception.h"
#include "editing/CountText.h"
#include "testkit/FakeRegistry.h"
#include "window-qt/ListBox.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"
#include "window-qt/UpDown.h"

using vrok::test::BoxSeen;
using vrok::test::scaled;

namespace {

// The main window's Czech title, the language the window starts in.
const QString kCaption = QStringLiteral("Vrok v1.01 CZ, překlad: Bretovan");
const QString kInventoryHint = QStringLiteral("Toto je tvůj inventář. Zvol si věc, kterou chceš vyměnit. "
                                              "Lze vyměnit věci jen stejného druhu (např. zbraň za zbraň).");
const QString kExchangeHint = QStringLiteral("Zde jsou věci, které můžeš vyměnit za ty ve svém inventáři.");
const QString kOwnerHint = QStringLiteral("Čí inventář upravuješ: tvůj, člena družiny, nebo kufr auta.");

} // namespace

// init builds a fresh main window before each test function and cleanup releases it. Some test
// functions release it early and build their own forms with other platforms.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void labelsFitTheirText();
    void window();
    void tabOrder();
    void hintsOnTheListsAndAddRemove();
    void startValues();
    void upDown_data();
    void upDown();
    void keyboardFocusSelectsNothing();
    void keysWithoutACurrentRow_data();
    void keysWithoutACurrentRow();
    void viewChangesFireNoClick();
    void inventoryPaintsAThousandRowsQuickly();
    void infoBox();
    void foundGameInSlotBoxAndInfoBox();
    void errorBoxText_data();
    void errorBoxText();
    void escapedExceptionShowsErrorBox();
    void registryValueNotTextIsSaid();
    void catalogFailure_data();
    void catalogFailure();
    void applicationTitle_data();
    void applicationTitle();

private:
    template <typename T>
    T* control(const char* name) const
    {
        // Searches the form's children recursively. It returns null when no child has that name
        // and type.
        return m_form->findChild<T*>(QLatin1String(name));
    }

    std::unique_ptr<TMainForm> m_form;
};

void TestMainWindow::initTestCase()
{
    // Later error and catalog boxes are expected to carry this title.
    vrok::SetApplicationTitle(QStringLiteral("Vrok"));
    // The layout checks are exact at the design's resolution and at 144 dpi, where nothing rounds away.
    const qreal dpi = QApplication::primaryScreen()->logicalDotsPerInchY();
    QVERIFY2(dpi == 120 || dpi == 144, "run with QT_ENABLE_HIGHDPI_SCALING=0 and QT_FONT_DPI=120 or 144");
}

void TestMainWindow::init()
{
    m_form = vrok::test::makeForm();
    // Every test function starts from a form whose start-up did not ask the program to end.
    QVERIFY(!m_form->terminateRequested());
}

void TestMainWindow::cleanup()
{
    m_form.reset();
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // Geometry is given in design units and is passed through scaled() in controls().
    QTest::addColumn<QRect>("geometry"); // labels: left, top and height; their width is their text's
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("Label2")    << "Label2"    << "QLabel"        << QRect(6, 10, 23, 16)     << "Slot";
    QTest::newRow("Label3")    << "Label3"    << "QLabel"        << QRect(273, 40, 117, 16)  << "Věci k výměně:";
    QTest::newRow("Label1")    << "Label1"    << "QLabel"        << QRect(2, 40, 3, 16)      << "";
    QTest::newRow("Label4")    << "Label4"    << "QLabel"        << QRect(272, 298, 87, 16)  << "Počet věcí:";
    QTest::newRow("Label5")    << "Label5"    << "QLabel"        << QRect(294, 12, 199, 16)  << "Před použitím si ZÁLOHUJTE pozici!";
    QTest::newRow("ComboBox1") << "ComboBox1" << "QComboBox"     << QRect(33, 7, 49, 24)     << "";
    QTest::newRow("Button1")   << "Button1"   << "QPushButton"   << QRect(91, 7, 47, 26)     << "Načti";
    QTest::newRow("ComboBox2") << "ComboBox2" << "QComboBox"     << QRect(1, 58, 265, 24)    << "";
    // className includes the namespace, so the row names the class as "vrok::ListBox".
    QTest::newRow("ListBox1")  << "ListBox1"  << "vrok::ListBox" << QRect(1, 86, 265, 277)   << "";
    QTest::newRow("ListBox2")  << "ListBox2"  << "vrok::ListBox" << QRect(272, 58, 265, 197) << "";
    QTest::newRow("Button2")   << "Button2"   << "QPushButton"   << QRect(148, 7, 47, 25)    << "Ulož ";
    QTest::newRow("Button3")   << "Button3"   << "QPushButton"   << QRect(206, 7, 47, 25)    << "Info ";
    QTest::newRow("Button4")   << "Button4"   << "QPushButton"   << QRect(362, 260, 75, 25)  << "Vyměnit";
    QTest::newRow("UpDown1")   << "UpDown1"   << "vrok::UpDown"  << QRect(441, 296, 17, 24)  << "";
    QTest::newRow("Button5")   << "Button5"   << "QPushButton"   << QRect(362, 330, 75, 25)  << "Změnit";
    QTest::newRow("Edit1")     << "Edit1"     << "QLineEdit"     << QRect(362, 296, 79, 24)  << "1";
    QTest::newRow("Button6")   << "Button6"   << "QPushButton"   << QRect(462, 260, 75, 25)  << "Přidat…";
    QTest::newRow("Button7")   << "Button7"   << "QPushButton"   << QRect(462, 330, 75, 25)  << "Odebrat";
    // clang-format on
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // The design's rectangle is brought to the screen's resolution before any comparison.
    geometry = scaled(geometry);

    const QList<QWidget*> named = m_form->findChildren<QWidget*>(name);
    // Exactly one widget with the name must exist anywhere under the form, and its parent must be
    // the form itself.
    QCOMPARE(named.size(), 1);
    QWidget* widget = named.first();
    QCOMPARE(widget->parentWidget(), m_form.get());
    // The class name must match exactly, so a subclass with another name would fail.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);

    // Labels size themselves to their text, so only their position, height and text are compared.
    // All other controls must match the whole rectangle.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QCOMPARE(label->text(), text);
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        // Neither flag may be set on any button.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), text);

    // Every control uses the same 13-pixel font, scaled.
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), scaled(13));
    // The owner box waits for a Load; everything else works from the start.
    QCOMPARE(widget->isEnabled(), name != QLatin1String("ComboBox2"));
}

void TestMainWindow::labelsFitTheirText()
{
    for (const char* name : {"Label2", "Label3", "Label4", "Label5"}) {
        auto* label = control<QLabel>(name);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), name);
        // right() is x + width − 1, so the label must end before the form's right edge.
        QVERIFY2(label->geometry().right() < m_form->width(), name);
    }
    // The name label grows to the right with the save's name.
    auto* name = control<QLabel>("Label1");
    const QString saveName = QStringLiteral("Dlouhé jméno uložené pozice č. 7");
    // A long name widens the label to the right, while its position stays at the design's (2, 40).
    m_form->setNameLabel(saveName.toStdString());
    QCOMPARE(name->text(), saveName);
    QCOMPARE(name->pos(), scaled(QPoint(2, 40)));
    QVERIFY(name->width() >= name->fontMetrics().horizontalAdvance(saveName));
    m_form->setNameLabel("");
    // An empty name shrinks the label back to almost nothing.
    QVERIFY(name->width() < 10);
}

void TestMainWindow::window()
{
    QCOMPARE(m_form->windowTitle(), kCaption);
    // The minimum and maximum equal the size, so the window cannot be resized. Minimize and
    // maximize are off, and close and the system menu are on.
    QCOMPARE(m_form->size(), scaled(QSize(541, 365)));
    QCOMPARE(m_form->minimumSize(), scaled(QSize(541, 365)));
    QCOMPARE(m_form->maximumSize(), scaled(QSize(541, 365)));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    // The icon must offer both the 16 and the 32 pixel size.
    QVERIFY(m_form->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(m_form->windowIcon().availableSizes().contains(QSize(32, 32)));

    QVERIFY(vrok::test::showAndActivate(*m_form));
    // Within the few pixels of a frame that a platform adds around the client area.
    const QPoint offset = m_form->geometry().center() - m_form->screen()->geometry().center();
    QVERIFY2(std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(QFontInfo(m_form->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestMainWindow::tabOrder()
{
    QVERIFY(vrok::test::showAndActivate(*m_form));
    // Each walk starts at the slot box, records the focused control and presses Tab, for the given
    // number of steps. It stops early if nothing has focus.
    const auto walk = [this](qsizetype steps) {
        control<QComboBox>("ComboBox1")->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (qsizetype step = 0; step < steps; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                break;
            walked.append(focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return walked;
    };
    // Before a Load the owner box is disabled and Tab passes it by.
    const QStringList before = {"ComboBox1", "Button1", "ListBox1", "ListBox2", "Button2", "Button3",
                                "Button4",   "Button6", "Button5",  "Button7",  "Edit1",   "ComboBox1"};
    QCOMPARE(walk(before.size()), before);

    // Enabled, the owner box takes its place right after Button1.
    control<QComboBox>("ComboBox2")->setEnabled(true); // as a Load leaves it
    const QStringList after = {"ComboBox1", "Button1", "ComboBox2", "ListBox1", "ListBox2", "Button2",  "Button3",
                               "Button4",   "Button6", "Button5",   "Button7",  "Edit1",    "ComboBox1"};
    QCOMPARE(walk(after.size()), after);
    // The up-down never takes focus, which is why it is absent from both walks.
    QCOMPARE(control<vrok::UpDown>("UpDown1")->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::hintsOnTheListsAndAddRemove()
{
    // Every widget under the form, including the inner parts of lists and boxes. Only the five
    // named controls may carry a hint.
    for (QWidget* widget : m_form->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name == QLatin1String("ListBox1"))
            QCOMPARE(widget->toolTip(), kInventoryHint);
        else if (name == QLatin1String("ListBox2"))
            QCOMPARE(widget->toolTip(), kExchangeHint);
        else if (name == QLatin1String("ComboBox2"))
            QCOMPARE(widget->toolTip(), kOwnerHint);
        else if (name == QLatin1String("Button6"))
            QCOMPARE(widget->toolTip(), QStringLiteral("Přidá do inventáře věc libovolného druhu."));
        else if (name == QLatin1String("Button7"))
            QCOMPARE(widget->toolTip(), QStringLiteral("Odebere vybranou věc z inventáře."));
        else
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(name));
    }
    QVERIFY(m_form->toolTip().isEmpty());
}

void TestMainWindow::startValues()
{
    auto* slotBox = control<QComboBox>("ComboBox1");
    QStringList entries;
    for (int i = 0; i < slotBox->count(); ++i)
        entries.append(slotBox->itemText(i));
    // Ten fixed slots, written with two digits. The box has no current entry and slotText is
    // empty.
    QCOMPARE(entries, QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    QVERIFY(!slotBox->isEditable());
    QCOMPARE(slotBox->maxVisibleItems(), 8);
    QCOMPARE(slotBox->currentIndex(), -1);
    QCOMPARE(m_form->slotText(), std::string());
    auto* ownerBox = control<QComboBox>("ComboBox2");
    // The owner box stays empty until a Load fills it.
    QCOMPARE(ownerBox->count(), 0);
    QVERIFY(!ownerBox->isEditable());
    QCOMPARE(ownerBox->currentIndex(), -1);

    QCOMPARE(control<vrok::ListBox>("ListBox1")->count(), 0);
    QCOMPARE(control<vrok::ListBox>("ListBox2")->count(), 0);
    for (const char* name : {"ListBox1", "ListBox2"}) {
        auto* list = control<vrok::ListBox>(name);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!list->isSortingEnabled());
    }
    QCOMPARE(control<QLabel>("Label1")->text(), QString());
    QCOMPARE(m_form->countText(), std::string("1"));
    auto* upDown = control<vrok::UpDown>("UpDown1");
    QCOMPARE(upDown->position(), 1);
    QCOMPARE(upDown->minimum(), 1);
    // The up-down runs from 1 to 32767, starts at 1 and is tied to Edit1, which shows "1".
    QCOMPARE(upDown->maximum(), 32767);
    QCOMPARE(upDown->associate(), control<QLineEdit>("Edit1"));
    QVERIFY(!m_form->editor().Modified());
    QVERIFY(!m_form->editor().SlotChanged());
    // A catalog is already loaded when the window opens, and the editor reports no change.
    QVERIFY(m_form->editor().catalog().ItemCount() > 0);

    QVERIFY(vrok::test::showAndActivate(*m_form));
    // After the window shows, focus starts on the slot box.
    QCOMPARE(QApplication::focusWidget(), slotBox);
}

void TestMainWindow::upDown_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action"); // an arrow clicked or a key pressed in the count box
    QTest::addColumn<QString>("after");
    // These rows show the rules: the count stays within 1..32767; a value above the range ignores
    // up but goes down by one (40000 to 39999); text that is not a number steps from position 1
    // ("abc" up gives 2); the result is grouped in the locale's style, but always with the digits
    // 0-9.
    QTest::addColumn<QString>("separator"); // as the view reports it for the editing logic

    // clang-format off
    QTest::newRow("1, down arrow stays 1")           << "C"     << "1"      << "down arrow" << "1"           << "";
    QTest::newRow("1, Down key stays 1")             << "de_DE" << "1"      << "Down key"   << "1"           << ".";
    QTest::newRow("32767, up arrow stays")           << "C"     << "32767"  << "up arrow"   << "32767"       << "";
    QTest::newRow("32767, Up key stays, grouped")    << "de_DE" << "32767"  << "Up key"     << "32.767"      << ".";
    QTest::newRow("999 up, German grouping")         << "de_DE" << "999"    << "up arrow"   << "1.000"       << ".";
    QTest::newRow("999 up, US grouping")             << "en_US" << "999"    << "Up key"     << "1,000"       << ",";
    QTest::newRow("999 up, Czech grouping")          << "cs_CZ" << "999"    << "up arrow"   << "1\u00a0000"  << "\u00a0";
    QTest::newRow("999 up, C groups nothing")        << "C"     << "999"    << "up arrow"   << "1000"        << "";
    QTest::newRow("grouped 1.000 down")              << "de_DE" << "1.000"  << "down arrow" << "999"         << ".";
    QTest::newRow("grouped 1,000 Down key")          << "en_US" << "1,000"  << "Down key"   << "999"         << ",";
    QTest::newRow("leading blanks before a number")  << "C"     << "  41"   << "Up key"     << "42"          << "";
    QTest::newRow("text steps from position 1")      << "C"     << "abc"    << "up arrow"   << "2"           << "";
    QTest::newRow("empty box steps from position 1") << "C"     << ""       << "down arrow" << "1"           << "";
    QTest::newRow("zero steps up to 1")              << "C"     << "0"      << "up arrow"   << "1"           << "";
    QTest::newRow("above the range, up stays")       << "C"     << "40000"  << "Up key"     << "40000"       << "";
    QTest::newRow("above the range, up arrow stays") << "en_US" << "63,126" << "up arrow"   << "63,126"      << ",";
    QTest::newRow("above the range, down by one")    << "C"     << "40000"  << "down arrow" << "39999"       << "";
    QTest::newRow("Arabic locale writes 0-9")        << "ar_EG" << "5"      << "up arrow"   << "6"           << "\u066c";
    QTest::newRow("Arabic locale, grouped")          << "ar_EG" << "999"    << "Up key"     << "1\u066c000"  << "\u066c";
    QTest::newRow("Persian locale writes 0-9")       << "fa_IR" << "5"      << "up arrow"   << "6"           << "\u066c";
    QTest::newRow("Bengali locale writes 0-9")       << "bn_BD" << "1,000"  << "down arrow" << "999"         << ",";
    QTest::newRow("Nepali locale writes 0-9")        << "ne_NP" << "41"     << "Down key"   << "40"          << ",";
    // clang-format on
}

void TestMainWindow::upDown()
{
    QFETCH(QString, locale);
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(QString, separator);

    auto* upDown = control<vrok::UpDown>("UpDown1");
    auto* edit = control<QLineEdit>("Edit1");
    upDown->setLocale(QLocale(locale));
    // The separator the form reports follows the up-down's locale, as set just above.
    QCOMPARE(QString::fromStdString(m_form->thousandsSeparator()), separator);

    edit->setText(before);
    // A click in the upper quarter of the up-down steps up and one in the lower quarter steps
    // down. The keys are sent to the count box itself.
    const int middle = upDown->width() / 2;
    if (action == QLatin1String("up arrow"))
        QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(middle, upDown->height() / 4));
    else if (action == QLatin1String("down arrow"))
        QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(middle, upDown->height() * 3 / 4));
    else
        QTest::keyClick(edit, action == QLatin1String("Up key") ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(edit->text(), after);
    // The box's text and the form's countText must agree after every step.
    QCOMPARE(QString::fromStdString(m_form->countText()), after);
    // Change takes back whatever the up-down wrote.
    QVERIFY(vrok::ParseCountText(m_form->countText(), m_form->thousandsSeparator()).has_value());
}

void TestMainWindow::keyboardFocusSelectsNothing()
{
    // Three inventory rows and two exchange rows, with no row chosen.
    for (const std::string row : {"[1] Nůž (4) x 1", "[2] Zbraň (8) x 1", "[3] Stimpak (40) x 3"})
        m_form->addInventoryRow(row);
    m_form->setExchangeRows({"Nůž (4)", "Kopí (7)"});
    auto* inventory = control<vrok::ListBox>("ListBox1");
    auto* exchange = control<vrok::ListBox>("ListBox2");
    QCOMPARE(exchange->currentRow(), -1);
    QCOMPARE(m_form->selectedExchangeRow(), -1);

    QVERIFY(vrok::test::showAndActivate(*m_form));
    QSignalSpy picks(inventory, &QListWidget::itemSelectionChanged);
    control<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    // Tabbing into the inventory must neither make a row current nor emit a selection change.
    QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), inventory);
    QCOMPARE(m_form->selectedInventoryRow(), -1);
    QCOMPARE(inventory->currentRow(), -1);
    QCOMPARE(picks.count(), 0);

    // The first Down picks the first row, as in any list.
    QTest::keyClick(inventory, Qt::Key_Down);
    QCOMPARE(m_form->selectedInventoryRow(), 0);
    // The first Down selects row 0 and emits exactly one selection change.
    QCOMPARE(picks.count(), 1);

    QTest::keyClick(inventory, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), exchange);
    // The exchange list behaves the same way when Tab reaches it.
    QCOMPARE(m_form->selectedExchangeRow(), -1);
    QTest::keyClick(exchange, Qt::Key_Down);
    QCOMPARE(m_form->selectedExchangeRow(), 0);
}

void TestMainWindow::keysWithoutACurrentRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::newRow("inventory, End") << "ListBox1" << int(Qt::Key_End);
    QTest::newRow("inventory, Page Down") << "ListBox1" << int(Qt::Key_PageDown);
    QTest::newRow("inventory, Home") << "ListBox1" << int(Qt::Key_Home);
    QTest::newRow("inventory, Down") << "ListBox1" << int(Qt::Key_Down);
    QTest::newRow("exchange, End") << "ListBox2" << int(Qt::Key_End);
    QTest::newRow("exchange, Page Down") << "ListBox2" << int(Qt::Key_PageDown);
}

// Tabbed into with no current row, a list's keys go where they go from the top, as in any list.
void TestMainWindow::keysWithoutACurrentRow()
{
    QFETCH(QString, list);
    QFETCH(int, key);
    std::vector<std::string> rows;
    // Sixty rows, enough that Page Down and End move well past the first page.
    for (int i = 0; i < 60; ++i)
        rows.push_back("row " + std::to_string(i));
    for (const std::string& row : rows)
        m_form->addInventoryRow(row);
    m_form->setExchangeRows(rows);
    auto* box = m_form->findChild<vrok::ListBox*>(list);
    QVERIFY(vrok::test::showAndActivate(*m_form));

    // Where the key goes from the first row.
    box->setFocus(Qt::TabFocusReason);
    // Home first, so fromTop records where the key goes from row 0.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, static_cast<Qt::Key>(key));
    const int fromTop = box->selectedRow();
    // Every key except Home and Down must move off the first row. End must reach the last row, 59.
    QVERIFY(key == Qt::Key_Home || key == Qt::Key_Down || fromTop > 0);
    if (key == Qt::Key_End)
        QCOMPARE(fromTop, 59);

    // Removes the current row, the selection and the scrolling. Focus then leaves and returns with
    // the Tab reason, as a user tabbing in would cause.
    box->setCurrentRow(-1);
    box->clearSelection();
    box->scrollToTop();
    control<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->selectedRow(), -1);
    QTest::keyClick(box, static_cast<Qt::Key>(key));
    // Down picks the first row. Every other key lands where it landed from the top.
    QCOMPARE(box->selectedRow(), key == Qt::Key_Down ? 0 : fromTop);
}

void TestMainWindow::viewChangesFireNoClick()
{
    for (const std::string row : {"[1] a x 1", "[2] b x 2", "[3] c x 3"})
        m_form->addInventoryRow(row);
    auto* inventory = control<vrok::ListBox>("ListBox1");
    QVERIFY(vrok::test::showAndActivate(*m_form));
    // Clicks the centre of row 1 to select it, as a user would.
    QTest::mouseClick(inventory->viewport(), Qt::LeftButton, {},
                      inventory->visualItemRect(inventory->item(1)).center());
    QCOMPARE(m_form->selectedInventoryRow(), 1);

    QSignalSpy picks(inventory, &QListWidget::itemSelectionChanged);
    // Changing the row's text keeps it selected and emits no selection change.
    m_form->setInventoryRow(1, "[2] b x 7");
    QCOMPARE(inventory->item(1)->text(), QStringLiteral("[2] b x 7"));
    QCOMPARE(m_form->selectedInventoryRow(), 1);
    QCOMPARE(m_form->inventoryRowCount(), 3);
    // Clearing empties the list and leaves no selection, again without the signal counted by
    // picks.
    m_form->clearInventory();
    QCOMPARE(m_form->inventoryRowCount(), 0);
    QCOMPARE(m_form->selectedInventoryRow(), -1);
    QCOMPARE(picks.count(), 0);
}

// A save of 1,000 entries: the inventory list is filled and painted within a frame, and as quick as a list of rows
// of one height (the Add dialog's), which need not measure every row first. Medians of a few rounds.
void TestMainWindow::inventoryPaintsAThousandRowsQuickly()
{
    QVERIFY(vrok::test::showAndActivate(*m_form));
    auto* inventory = control<vrok::ListBox>("ListBox1");
    // A second list over the same area with uniform row sizes, used as the yardstick.
    vrok::ListBox uniform(m_form.get());
    uniform.setGeometry(inventory->geometry());
    uniform.setUniformItemSizes(true);
    uniform.show();
    // Seven rounds of clear, 1,000 additions and a repaint. Each round's time is in milliseconds,
    // and the middle one of the seven sorted times, index 3, is returned.
    const auto fillAndPaint = [](vrok::ListBox& list, const std::function<void(int)>& add) {
        std::vector<double> times;
        for (int round = 0; round < 7; ++round) {
            list.clear();
            QElapsedTimer clock;
            clock.start();
            for (int row = 0; row < 1000; ++row)
                add(row);
            list.repaint();
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const auto text = [](int row) { return "[1]Kožená zbroj (" + std::to_string(row) + ") x " + std::to_string(row); };
    const double inventoryMs = fillAndPaint(*inventory, [&](int row) { m_form->addInventoryRow(text(row)); });
    const double uniformMs =
        fillAndPaint(uniform, [&](int row) { uniform.addItem(QString::fromStdString(text(row))); });
    QCOMPARE(m_form->inventoryRowCount(), 1000);
    qInfo("1,000 rows filled and painted: inventory %.2f ms, rows of one height %.2f ms", inventoryMs, uniformMs);
    // Both limits must hold: under 16 ms, and under twice the yardstick plus 1 ms. A yardstick of
    // 3 ms, for example, allows up to 7 ms.
    QVERIFY2(inventoryMs < 16, qPrintable(QString::number(inventoryMs)));
    QVERIFY2(inventoryMs < 2 * uniformMs + 1, qPrintable(QString::number(inventoryMs / uniformMs)));
}

void TestMainWindow::infoBox()
{
    QVERIFY(vrok::test::showAndActivate(*m_form));
    // The count is set first so the test can check that Info leaves it alone.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("12"));
    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    // The click opens the box. QTRY_VERIFY waits until the box has been seen.
    QTRY_VERIFY(seen.shown);

    QCOMPARE(seen.title, kCaption);
    const vrok::Editor& editor = m_form->editor();
    // The text is the authorship notice, a blank line, then the editor's info lines. These end
    // with the catalog's item count and the file it came from.
    QCOMPARE(seen.text, vrok::AuthorshipNotice() + "\n\n" + QString::fromStdString(editor.InfoLines()));
    QVERIFY(seen.text.endsWith(QStringLiteral("Items: %1 from %2")
                                   .arg(editor.catalog().ItemCount())
                                   .arg(QString::fromStdString(editor.catalogSource()))));
    QVERIFY(editor.catalog().ItemCount() > 0);
    QVERIFY(editor.catalogSource().ends_with("vrok2.inf"));
    QVERIFY(seen.text.contains(QStringLiteral("Vrok")));
    QVERIFY(seen.text.contains(QStringLiteral("MIT")));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList({"OK"}));
    QVERIFY(seen.applicationModal);
    QVERIFY(seen.ownedByVisibleWindow);
    QVERIFY(vrok::test::sameFont(seen.font, m_form->font()));

    // After the box closes, the count, the modified flag and the slot flag are unchanged, and no
    // modal box remains.
    QCOMPARE(m_form->countText(), std::string("12"));
    QVERIFY(!m_form->editor().Modified());
    QVERIFY(!m_form->editor().SlotChanged());
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::foundGameInSlotBoxAndInfoBox()
{
    QTemporaryDir game;
    // Three save folders: slot01 repeats a default slot, while slot11 and slot250 add to the list.
    for (const char* slot : {"slot01", "slot250", "slot11"})
        QVERIFY(QDir(game.path()).mkpath(QStringLiteral("data/savegame/") + QLatin1String(slot)));
    const std::string folder = game.path().toStdString();
    vrok::EditorPlatform platform = vrok::test::testPlatform(VROK_ITEM_INFO_FILE);
    // Replaces the game lookup so the start-up finds the temporary folder.
    platform.locateGame = [folder] {
        vrok::FoundGame game;
        game.how = "command line";
        game.gameFolder = folder;
        game.saveFolder = folder + "/data/savegame";
        return game;
    };
    m_form = std::make_unique<TMainForm>(std::move(platform));

    auto* slotBox = control<QComboBox>("ComboBox1");
    // The ten default slots plus 11 and 250. These follow in numeric order, so 11 comes before
    // 250.
    QCOMPARE(slotBox->count(), 12);
    QCOMPARE(slotBox->itemText(9), QStringLiteral("10"));
    QCOMPARE(slotBox->itemText(10), QStringLiteral("11"));
    QCOMPARE(slotBox->itemText(11), QStringLiteral("250"));
    QCOMPARE(slotBox->currentIndex(), -1);

    QVERIFY(vrok::test::showAndActivate(*m_form));
    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    QTRY_VERIFY(seen.shown);
    // The info text ends with the game folder and the save folder found.
    QVERIFY2(seen.text.endsWith(QStringLiteral("\nGame folder: ") + game.path() + QStringLiteral("\nSave folder: ") +
                                game.path() + QStringLiteral("/data/savegame")),
             qPrintable(seen.text));
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // The full stop is added only after a character whose code is above '.' (0x2E).
    // clang-format off
    QTest::newRow("letter")            << "Access denied"                << "Access denied.";
    QTest::newRow("apostrophe 0x27")   << "Invalid data type for 'Path'" << "Invalid data type for 'Path'";
    QTest::newRow("full stop")         << "Done."                        << "Done.";
    QTest::newRow("slash 0x2F")        << "C:/Games/"                    << "C:/Games/.";
    QTest::newRow("digit")             << "line #12"                     << "line #12.";
    QTest::newRow("minus 0x2D")        << "range 1-"                     << "range 1-";
    QTest::newRow("exclamation 0x21")  << "Stop!"                        << "Stop!";
    QTest::newRow("closing paren")     << "(none)"                       << "(none)";
    QTest::newRow("blank")             << "trailing "                    << "trailing ";
    QTest::newRow("non-ASCII")         << "Chyba: soubor č"              << "Chyba: soubor č.";
    QTest::newRow("empty")             << ""                             << "";
    // clang-format on
}

void TestMainWindow::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(vrok::ErrorBoxText(message), shown);
}

void TestMainWindow::escapedExceptionShowsErrorBox()
{
    // A fault that escapes FormCreate (a lookup that throws): the error box, then the window opens anyway.
    m_form.reset();
    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    // The lookup throws while the form is being built, so the box appears during construction.
    auto form = std::make_unique<TMainForm>(vrok::test::testPlatform(
        VROK_ITEM_INFO_FILE, []() -> vrok::FoundGame { throw vrok::Exception("Invalid data type for 'Path'"); }));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Vrok"));
    QCOMPARE(seen.text, QStringLiteral("Invalid data type for 'Path'")); // an apostrophe gets no full stop
    // Unlike the other start-up boxes here, this one carries the critical icon. It has no visible
    // window as owner.
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList({"OK"}));
    QVERIFY(!seen.ownedByVisibleWindow);
    QVERIFY(vrok::test::sameFont(seen.font, form->font()));

    // The rest of FormCreate was skipped: no catalog; the program runs on.
    QCOMPARE(form->editor().catalog().ItemCount(), 0);
    // The program is not told to end, and the window still shows.
    QVERIFY(!form->terminateRequested());
    QVERIFY(vrok::test::showAndActivate(*form));
}

void TestMainWindow::registryValueNotTextIsSaid()
{
    // The App Paths value of the wrong type and no game found elsewhere: said in the plain box, then the start-up
    // goes on with the item info file.
    m_form.reset();
    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    // A lookup that fails on the App Paths value. The box has no icon, and the catalog still loads
    // afterwards.
    auto form = std::make_unique<TMainForm>(
        vrok::test::testPlatform(VROK_ITEM_INFO_FILE, vrok::test::FailingAppPathsLookup('/')));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Vrok"));
    QCOMPARE(seen.text, QStringLiteral("Invalid data type for 'Path'"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList({"OK"}));
    QVERIFY(form->editor().catalog().ItemCount() > 0);
    QVERIFY(!form->terminateRequested());
    QVERIFY(vrok::test::showAndActivate(*form));
}

void TestMainWindow::catalogFailure_data()
{
    QTest::addColumn<QString>("kind");
    // The expected box text. Each row tests one way the item info file can fail: missing, a folder
    // in its place, or malformed content.
    QTest::addColumn<QString>("message"); // %1: the item info file's path

    QTest::newRow("missing") << "missing"
                             << "Cannot open file %1";
    QTest::newRow("unreadable") << "folder"
                                << "Cannot open file %1";
    QTest::newRow("malformed line 12") << "malformed"
                                       << "Item info file parse error on line #12";
}

void TestMainWindow::catalogFailure()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    m_form.reset();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // For "missing" nothing is created at this path.
    const QString path = folder.filePath(QStringLiteral("vrok2.inf"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vrok2.inf")));
    } else if (kind == QLatin1String("malformed")) {
        QFile source(QStringLiteral(VROK_ITEM_INFO_FILE));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = source.readAll().split('\n');
        QVERIFY(lines.size() > 12);
        lines[11] = "CLOTH \"Leather jacket\" 0 0\r"; // no category word
        QFile target(path);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(lines.join('\n'));
    }

    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    // The form is built on the stack with the failing catalog path, and the box appears during
    // construction.
    TMainForm form(vrok::test::testPlatform(path.toStdString()));
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, message.arg(path));
    QCOMPARE(seen.title, QStringLiteral("Vrok"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList({"OK"}));
    QVERIFY2(!seen.ownedByVisibleWindow, "the box stands on its own before the window shows");
    QVERIFY(vrok::test::sameFont(seen.font, form.font()));
    // Unlike the lookup failures, a catalog failure asks the program to end.
    QVERIFY(form.terminateRequested());
}

void TestMainWindow::applicationTitle_data()
{
    // Each row shows the rule: the program file's name up to its first dot, first letter capital,
    // the rest lower case. For example, VROK.EXE gives Vrok, and čtečka.bin gives Čtečka. Dots in
    // the folder do not count.
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");

    // clang-format off
    QTest::newRow("the program")         << "/usr/local/bin/vrok"       << "Vrok";
    QTest::newRow("upper case, .EXE")    << "/mnt/c/Hry/VROK.EXE"       << "Vrok";
    QTest::newRow("from the first stop") << "/opt/vrok.cz.v1.exe"       << "Vrok";
    QTest::newRow("dots in the folder")  << "/home/a.b/vRoK2"           << "Vrok2";
    QTest::newRow("non-ASCII")           << "/tmp/čtečka.bin"           << "Čtečka";
    // clang-format on
}

void TestMainWindow::applicationTitle()
{
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(vrok::ApplicationTitleFor(programFile), title);
}

// Builds the application and runs every slot of TestMainWindow.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
