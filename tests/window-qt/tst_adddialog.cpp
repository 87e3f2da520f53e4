// The dialog "Přidat věc" on its own: its layout at 120 and 144 dpi, the list it fills from the catalog, the
// filtering at each key, its keys and what it hands back, and its speed on the largest catalog.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "catalog/ItemCatalog.h"
#include "editing/ItemFilter.h"
#include "testkit/Fixtures.h"
#include "window-qt/ListBox.h"
#include "window-qt/Unit2.h"
#include "window-qt/UpDown.h"

using vrok::test::rowsOf;
using vrok::test::scaled;

namespace {

// Types the text key by key, letters with diacritics too (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes as its own key event that carries only text and no key code, so the line
    // edit inserts it and the filter sees one character at a time.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// QTest runs the private slots in the order they are declared. A test with a _data slot runs once
// per row, with init() before and cleanup() after every run.
class TestAddDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void dialog();
    void tabOrder();
    void listsEveryItemWithTheFirstSelected();
    void filters_data();
    void filters();
    void upAndDownInTheTextBoxMoveTheSelection();
    void addHandsBackTheItemAndTheCount_data();
    void addHandsBackTheItemAndTheCount();
    void closingHandsBackNothing_data();
    void closingHandsBackNothing();
    void addWithNothingListedStaysOpen();
    void quickOnTheLargestCatalog();

private:
    // Finds a control by its object name anywhere under the dialog; gives null if no child has
    // that name and type.
    template <typename T>
    T* control(const char* name) const
    {
        return m_form->findChild<T*>(QLatin1String(name));
    }
    bool openShown();

    // The catalog and the filter over it are built once for the whole case, while the owner and
    // the dialog are made anew for each run.
    vrok::ItemCatalog m_catalog;
    std::unique_ptr<vrok::ItemFilter> m_filter;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<TAddForm> m_form;
};

void TestAddDialog::initTestCase()
{
    const qreal dpi = QApplication::primaryScreen()->logicalDotsPerInchY();
    // The expected geometries only hold at these two resolutions, so any other font dpi stops the
    // whole case here.
    QVERIFY2(dpi == 120 || dpi == 144, "run with QT_ENABLE_HIGHDPI_SCALING=0 and QT_FONT_DPI=120 or 144");
    m_catalog = vrok::test::catalogFromText(vrok::test::kAddDialogCatalog);
    m_filter = std::make_unique<vrok::ItemFilter>(m_catalog);
}

void TestAddDialog::init()
{
    m_owner = std::make_unique<QWidget>();
    // A fresh owner window of fixed size, and a dialog owned by it, for every run, so no state
    // carries over between tests.
    m_owner->resize(541, 365);
    m_form = std::make_unique<TAddForm>(*m_filter, m_owner.get());
}

void TestAddDialog::cleanup()
{
    // The dialog goes first: the owner is its Qt parent and would delete it as a child, leaving
    // the unique_ptr to delete it a second time.
    m_form.reset();
    m_owner.reset();
}

bool TestAddDialog::openShown()
{
    // The owner is shown before the modal open() so the dialog has a visible parent. open()
    // returns at once, and the wait ends when the dialog becomes active.
    m_owner->show();
    m_form->open();
    return QTest::qWaitForWindowActive(m_form.get());
}

// The geometries are given at 120 dpi; controls() scales them to the screen before comparing.
void TestAddDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry"); // labels: left, top and height; their width is their text's
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("Label1")    << "Label1"    << "QLabel"        << QRect(8, 12, 45, 16)     << "Hledat:";
    QTest::newRow("Edit1")     << "Edit1"     << "QLineEdit"     << QRect(60, 8, 209, 24)    << "";
    QTest::newRow("Label2")    << "Label2"    << "QLabel"        << QRect(279, 12, 34, 16)   << "Druh:";
    QTest::newRow("ComboBox1") << "ComboBox1" << "QComboBox"     << QRect(318, 8, 113, 24)   << "vše";
    QTest::newRow("ListBox1")  << "ListBox1"  << "vrok::ListBox" << QRect(8, 40, 423, 257)   << "";
    QTest::newRow("Label3")    << "Label3"    << "QLabel"        << QRect(8, 313, 87, 16)    << "Počet věcí:";
    QTest::newRow("Edit2")     << "Edit2"     << "QLineEdit"     << QRect(98, 310, 79, 24)   << "1";
    QTest::newRow("UpDown1")   << "UpDown1"   << "vrok::UpDown"  << QRect(177, 310, 17, 24)  << "";
    QTest::newRow("Button1")   << "Button1"   << "QPushButton"   << QRect(275, 310, 75, 25)  << "Přidat";
    QTest::newRow("Button2")   << "Button2"   << "QPushButton"   << QRect(356, 310, 75, 25)  << "Zavřít";
    // clang-format on
}

void TestAddDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    geometry = scaled(geometry);

    auto* widget = control<QWidget>(qPrintable(name));
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), m_form.get());
    // The exact class is compared by name, so a subclass with another name fails.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QCOMPARE(label->text(), text);
        // A label's width only has to fit its text, since that width depends on the font.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), text);
    if (auto* box = qobject_cast<QComboBox*>(widget))
        QCOMPARE(box->currentText(), text);
    // Every control's font is 13 pixels at 120 dpi, and 16 at 144 (13 × 1.2 = 15.6, rounded).
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), scaled(13));
    QVERIFY(widget->toolTip().isEmpty());
}

void TestAddDialog::dialog()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Přidat věc"));
    QCOMPARE(m_form->size(), QSize(scaled(439), scaled(345)));
    // Equal minimum and maximum sizes mean the dialog can't be resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(m_form->isModal());
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    auto* kinds = control<QComboBox>("ComboBox1");
    QStringList entries;
    for (int i = 0; i < kinds->count(); ++i)
        entries.append(kinds->itemText(i));
    // The order matters: filters() picks a category by its row in this list, from 1 for zbroj up
    // to 7 for klíč.
    QCOMPARE(entries, QStringList({"vše", "zbroj", "kontejner", "drogy", "zbraň", "munice", "různé", "klíč"}));
    QVERIFY(!kinds->isEditable());

    auto* upDown = control<vrok::UpDown>("UpDown1");
    QCOMPARE(upDown->associate(), control<QLineEdit>("Edit2"));
    // The count starts at 1, with its text box as the up-down's associate, and no item is chosen
    // before the dialog is accepted.
    QCOMPARE(upDown->position(), 1);
    QCOMPARE(upDown->focusPolicy(), Qt::NoFocus);
    QCOMPARE(m_form->countText(), std::string("1"));
    QVERIFY(!m_form->chosenItem());

    QVERIFY(openShown());
    QCOMPARE(QApplication::activeModalWidget(), m_form.get());
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("Edit1"));
    // A click a quarter of the way down the up-down takes the count from 1 to 2.
    QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(upDown->width() / 2, upDown->height() / 4));
    QCOMPARE(m_form->countText(), std::string("2"));
}

void TestAddDialog::tabOrder()
{
    QVERIFY(openShown());
    // Seven steps over six controls: the last Tab must wrap from Zavřít back to the search box.
    const QStringList expected = {"Edit1", "ComboBox1", "ListBox1", "Edit2", "Button1", "Button2", "Edit1"};
    QStringList walked;
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        walked.append(focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(walked, expected);
}

void TestAddDialog::listsEveryItemWithTheFirstSelected()
{
    auto* list = control<vrok::ListBox>("ListBox1");
    QCOMPARE(rowsOf(*list),
             QStringList({"Kožená zbroj (1)", "Batoh (2)", "Pistole (3)", "Stimpak (4)", "Power Armor (5)",
                          "Klíč od Vaultu (6)", "10mm JHP (7)", "Kozel (8)", "Kozí roh (9)", "Rope (10)"}));
    QCOMPARE(list->selectedRow(), 0);
    // listedItems holds the item numbers behind the rows, in the same order.
    QCOMPARE(m_form->listedItems(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

void TestAddDialog::filters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind"); // row of the category box
    QTest::addColumn<QStringList>("rows");

    // clang-format off
    QTest::newRow("part, no case, no diacritics") << "koz"   << 0 << QStringList{"Kožená zbroj (1)", "Kozel (8)", "Kozí roh (9)"};
    QTest::newRow("with diacritics, upper case")  << "KOŽEN" << 0 << QStringList{"Kožená zbroj (1)"};
    QTest::newRow("key without its diacritics")   << "klic"  << 0 << QStringList{"Klíč od Vaultu (6)"};
    QTest::newRow("item number")                  << "(5)"   << 0 << QStringList{"Power Armor (5)"};
    // Typing 10 lists item number 10 first, then items whose names contain those digits, here 10mm
    // JHP.
    QTest::newRow("that item number, then digits") << "10"   << 0 << QStringList{"Rope (10)", "10mm JHP (7)"};
    // The category narrows the same text: of the three koz rows only Kožená zbroj is armour, and
    // only Kozí roh is a weapon.
    QTest::newRow("category: zbroj")              << "koz"   << 1 << QStringList{"Kožená zbroj (1)"};
    QTest::newRow("category: zbraň")              << "koz"   << 4 << QStringList{"Kozí roh (9)"};
    QTest::newRow("category alone: kontejner")    << ""      << 2 << QStringList{"Batoh (2)"};
    QTest::newRow("category alone: klíč")         << ""      << 7 << QStringList{"Klíč od Vaultu (6)"};
    QTest::newRow("nothing matches")              << "xyz"   << 0 << QStringList{};
    // clang-format on
}

void TestAddDialog::filters()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QStringList, rows);
    QVERIFY(openShown());
    auto* list = control<vrok::ListBox>("ListBox1");
    auto* kinds = control<QComboBox>("ComboBox1");

    // The category picked by keys in the box, the text typed key by key.
    kinds->setFocus(Qt::TabFocusReason);
    // Starting from row 0, each Down moves the category box one row, so `kind` presses reach that
    // row.
    for (int i = 0; i < kind; ++i)
        QTest::keyClick(kinds, Qt::Key_Down);
    QCOMPARE(kinds->currentIndex(), kind);
    // Typed key by key, so each step goes through the filter as a user's typing would.
    typeText(control<QLineEdit>("Edit1"), typed);
    QCOMPARE(rowsOf(*list), rows);
    // The first row is selected after every filter step, and no row (-1) when nothing is listed.
    QCOMPARE(list->selectedRow(), rows.isEmpty() ? -1 : 0);
    QCOMPARE(static_cast<int>(m_form->listedItems().size()), rows.size());

    // Back to every item: the first row selected again.
    control<QLineEdit>("Edit1")->clear();
    // Clearing both filters must bring back all 10 rows with the first one selected again.
    kinds->setCurrentIndex(0);
    QCOMPARE(list->count(), 10);
    QCOMPARE(list->selectedRow(), 0);
}

void TestAddDialog::upAndDownInTheTextBoxMoveTheSelection()
{
    QVERIFY(openShown());
    auto* search = control<QLineEdit>("Edit1");
    auto* list = control<vrok::ListBox>("ListBox1");
    // "o" lists more than three rows, enough to move down twice with room to spare.
    QTest::keyClicks(search, "o");
    const int count = list->count();
    QVERIFY(count > 3);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(list->selectedRow(), 2);
    QTest::keyClick(search, Qt::Key_Up);
    QCOMPARE(list->selectedRow(), 1);
    // Up from row 0 stays at row 0, and Down past the last row stays at the last row. Focus and
    // the typed text stay in the search box throughout.
    QTest::keyClick(search, Qt::Key_Up);
    QTest::keyClick(search, Qt::Key_Up);
    QCOMPARE(list->selectedRow(), 0);
    for (int i = 0; i < count + 2; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(list->selectedRow(), count - 1);
    QCOMPARE(QApplication::focusWidget(), search);
    QCOMPARE(search->text(), QStringLiteral("o"));
}

void TestAddDialog::addHandsBackTheItemAndTheCount_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the text box") << "text box";
    QTest::newRow("Enter in the list") << "list";
    QTest::newRow("Enter in the category box") << "category box";
    QTest::newRow("Enter in the count box") << "count box";
    QTest::newRow("Enter on a focused Přidat") << "focused button";
    QTest::newRow("the Přidat button") << "button";
}

void TestAddDialog::addHandsBackTheItemAndTheCount()
{
    QFETCH(QString, how);
    QVERIFY(openShown());
    auto* search = control<QLineEdit>("Edit1");
    auto* list = control<vrok::ListBox>("ListBox1");
    // The count text is handed back exactly as typed, space included; the dialog doesn't parse it.
    control<QLineEdit>("Edit2")->setText(QStringLiteral("1 200"));
    QTest::keyClicks(search, QStringLiteral("koz"));
    QTest::keyClick(search, Qt::Key_Down); // "Kozel (8)"

    if (how == QLatin1String("text box")) {
        QTest::keyClick(search, Qt::Key_Return);
    } else if (how == QLatin1String("list")) {
        list->setFocus(Qt::TabFocusReason);
        // The list gets the keypad Enter key; the other boxes get Return.
        QTest::keyClick(list, Qt::Key_Enter);
    } else if (how != QLatin1String("button")) {
        // Whichever of the category box, the count box or the Přidat button the row names takes
        // the focus and gets Return.
        QWidget* focused = how == QLatin1String("category box") ? static_cast<QWidget*>(control<QComboBox>("ComboBox1"))
                           : how == QLatin1String("count box")  ? static_cast<QWidget*>(control<QLineEdit>("Edit2"))
                                                               : static_cast<QWidget*>(control<QPushButton>("Button1"));
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Return);
    } else {
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    }
    // Every way must accept and hide the dialog with item 8 chosen.
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->chosenItem(), std::optional<std::int32_t>(8));
    QCOMPARE(m_form->countText(), std::string("1 200"));
}

void TestAddDialog::closingHandsBackNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Zavřít") << "button";
    QTest::newRow("Enter on a focused Zavřít") << "focused button";
}

void TestAddDialog::closingHandsBackNothing()
{
    QFETCH(QString, how);
    QVERIFY(openShown());
    // Typing "rope" leaves a row listed and selected, so closing must drop it rather than hand it
    // back.
    QTest::keyClicks(control<QLineEdit>("Edit1"), QStringLiteral("rope"));
    auto* close = control<QPushButton>("Button2");
    if (how == QLatin1String("escape")) {
        QTest::keyClick(control<QLineEdit>("Edit1"), Qt::Key_Escape);
    } else if (how == QLatin1String("button")) {
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Return);
    }
    // Each way of closing must leave the dialog rejected, hidden and with no item.
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->chosenItem());
}

void TestAddDialog::addWithNothingListedStaysOpen()
{
    QVERIFY(openShown());
    auto* search = control<QLineEdit>("Edit1");
    QTest::keyClicks(search, QStringLiteral("xyz"));
    // With no row listed, neither Enter nor Přidat closes the dialog.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->chosenItem());
}

// Filling the list and each step of the filter under a frame (16 ms) on a catalog of 999 items.
void TestAddDialog::quickOnTheLargestCatalog()
{
    vrok::ItemCatalog catalog;
    QVERIFY(vrok::test::assignLargestCatalog(catalog));
    const vrok::ItemFilter filter(catalog);

    // The old dialog is destroyed before the clock starts, so only building and filling the new
    // one is timed.
    m_form.reset();
    QElapsedTimer clock;
    clock.start();
    m_form = std::make_unique<TAddForm>(filter, m_owner.get());
    // nsecsElapsed counts nanoseconds; dividing by 1e6 gives milliseconds.
    const double madeMs = clock.nsecsElapsed() / 1e6;
    QVERIFY(openShown());
    auto* list = control<vrok::ListBox>("ListBox1");
    // At first every item of the largest catalog is listed.
    QCOMPARE(list->count(), vrok::kMaxItemCount);

    // Each key from an empty box to a narrow match and back out, so both long and short lists are filled.
    auto* search = control<QLineEdit>("Edit1");
    double slowestMs = 0;
    const QString typed = QStringLiteral("kozena");
    for (const QChar c : typed) {
        clock.restart();
        // Every letter of "kozena" is plain ASCII, so each can be sent as one Latin-1 key.
        QTest::keyClick(search, c.toLatin1());
        slowestMs = std::max(slowestMs, clock.nsecsElapsed() / 1e6);
    }
    // After all six letters, 125 rows match; six Backspaces then widen the list step by step back
    // to every item.
    QCOMPARE(list->count(), 125);
    for (int i = 0; i < typed.size(); ++i) {
        clock.restart();
        QTest::keyClick(search, Qt::Key_Backspace);
        slowestMs = std::max(slowestMs, clock.nsecsElapsed() / 1e6);
    }
    QCOMPARE(list->count(), vrok::kMaxItemCount);
    // Both times are printed, whether the test passes or fails, before the 16 ms checks.
    qInfo("999 items: dialog made and filled in %.2f ms, slowest filter step %.2f ms", madeMs, slowestMs);
    QVERIFY2(madeMs < 16, qPrintable(QString::number(madeMs)));
    QVERIFY2(slowestMs < 16, qPrintable(QString::number(slowestMs)));
}

// Creates the application and runs the slots above; the included moc file holds the code that
// Q_OBJECT needs.
QTEST_MAIN(TestAddDialog)
#include "tst_adddialog.moc"
