// "Přidat…" and "Odebrat" on the real window: the dialog opened by the button and by Insert, an Add of a new item
// and of one that stacks, Remove of the selected row by the button and by Delete, the core's refusal in the plain
// box, and the question "Save changes?" after an Add. A real save in a game folder that has the game's own item
// data (the unmodded items, laid out as loose files).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "discovery/GameFinder.h"
#include "testkit/Fixtures.h"
#include "testkit/GameFiles.h"
#include "window-qt/ListBox.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"
#include "window-qt/Unit2.h"

using vrok::test::BoxSeen;
using vrok::test::rowsOf;

namespace {

namespace fs = std::filesystem;

// Once the dialog is open (its exec() holds the test), `act` drives it.
void whenDialogOpens(std::function<void(TAddForm&)> act)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<TAddForm*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start(10);
}

} // namespace

class TestAddRemove : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusalInThePlainBox();
    void beforeALoadInThePlainBox();
    void addNewItemByInsert();
    void addStackingItemByTheButton();
    void removeSelectedRow_data();
    void removeSelectedRow();
    void askAfterAdd();

private:
    template <typename T>
    T* control(const char* name) const
    {
        return m_form->findChild<T*>(QLatin1String(name));
    }
    void loadSlot01();
    // Adds the item whose display text is `text` with `count` through the dialog, opened by `open`.
    void addThroughDialog(const QString& text, const QString& count, const std::function<void()>& open);

    QTemporaryDir m_game;
    std::unique_ptr<TMainForm> m_form;
};

void TestAddRemove::initTestCase()
{
    vrok::SetApplicationTitle(QStringLiteral("Vrok"));
    if (!vrok::test::hasSharedData())
        QSKIP("no real saves and item facts (VROK_SHARED_DIR)");
    // The game's item data as loose files of its data folder, and a real save in slot 01.
    const fs::path game = m_game.path().toStdString();
    vrok::test::WriteUnmoddedItemsAsLooseFiles(game / "data", vrok::test::ReadUnmoddedItems(vrok::test::itemsTsv()));
    // A save of the unmodded game, whose items are all in the item facts.
    const fs::path save = vrok::test::sharedDir() / "saves/jnovax/SLOT01_1d50d8f8.DAT";
    QVERIFY(fs::exists(save));
    fs::create_directories(game / "data/savegame/slot01");
    fs::copy_file(save, game / "data/savegame/slot01/save.dat", fs::copy_options::overwrite_existing);
    fs::permissions(game / "data/savegame/slot01/save.dat", fs::perms::owner_write, fs::perm_options::add);
}

void TestAddRemove::init()
{
    // A fresh copy of the save for every case: slot 02 holds the original.
    const fs::path saveFolder = fs::path(m_game.path().toStdString()) / "data/savegame";
    if (!fs::exists(saveFolder / "original.dat"))
        fs::copy_file(saveFolder / "slot01/save.dat", saveFolder / "original.dat");
    fs::copy_file(saveFolder / "original.dat", saveFolder / "slot01/save.dat", fs::copy_options::overwrite_existing);
    fs::remove(saveFolder / "slot01/save.dat.bak");

    const std::string folder = m_game.path().toStdString();
    m_form = std::make_unique<TMainForm>(vrok::test::testPlatform(VROK_ITEM_INFO_FILE, [folder] {
        vrok::FoundGame game = vrok::GameInFolder(folder);
        game.how = "test";
        return game;
    }));
    QVERIFY(vrok::test::showAndActivate(*m_form));
    QVERIFY2(m_form->editor().AddRefusal().empty(), m_form->editor().AddRefusal().c_str());
}

void TestAddRemove::cleanup()
{
    if (m_form) {
        vrok::test::BoxDismisser noQuestion; // a question at closing is another test's
        m_form.reset();
    }
}

void TestAddRemove::loadSlot01()
{
    auto* slotBox = m_form->findChild<QWidget*>(QStringLiteral("ComboBox1"));
    slotBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slotBox, Qt::Key_Down);
    // A message at the load would be a fault of the fixture: answered, and the case fails.
    const vrok::test::BoxDismisser boxes;
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(boxes.dismissed(), 0);
    QVERIFY(m_form->inventoryRowCount() > 2);
}

void TestAddRemove::addThroughDialog(const QString& text, const QString& count, const std::function<void()>& open)
{
    bool seen = false;
    whenDialogOpens([&](TAddForm& dialog) {
        seen = true;
        auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(count);
        search->setText(text);
        QCOMPARE(dialog.listedItems().size(), std::size_t{1});
        QTest::keyClick(search, Qt::Key_Return);
    });
    open();
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAddRemove::refusalInThePlainBox()
{
    // The project's own item info file carries no protos: Add is refused, by the button and by Insert alike.
    m_form = vrok::test::makeForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));
    const QString refusal = QString::fromStdString(m_form->editor().AddRefusal());
    QVERIFY(!refusal.isEmpty());
    for (const bool byKey : {false, true}) {
        BoxSeen seen;
        vrok::test::answerNextBox(seen);
        if (byKey) {
            control<vrok::ListBox>("ListBox1")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control<vrok::ListBox>("ListBox1"), Qt::Key_Insert);
        } else {
            QTest::mouseClick(control<QPushButton>("Button6"), Qt::LeftButton);
        }
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, refusal);
        QCOMPARE(seen.title, QStringLiteral("Vrok"));
        QCOMPARE(seen.buttons, QStringList({"OK"}));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(!m_form->editor().Modified());
}

void TestAddRemove::beforeALoadInThePlainBox()
{
    // The game has its item data, but no save is loaded: each of "Přidat…", Insert, "Odebrat" and Delete says so.
    auto* inventory = control<vrok::ListBox>("ListBox1");
    const std::vector<std::function<void()>> actions{
        [&] { QTest::mouseClick(control<QPushButton>("Button6"), Qt::LeftButton); },
        [&] {
            inventory->setFocus(Qt::TabFocusReason);
            QTest::keyClick(inventory, Qt::Key_Insert);
        },
        [&] { QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton); },
        [&] {
            inventory->setFocus(Qt::TabFocusReason);
            QTest::keyClick(inventory, Qt::Key_Delete);
        },
    };
    for (const auto& act : actions) {
        BoxSeen seen;
        vrok::test::answerNextBox(seen);
        act();
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("No save is loaded; load a slot first"));
        QCOMPARE(seen.buttons, QStringList({"OK"}));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(m_form->inventoryRowCount(), 0);
    QVERIFY(!m_form->editor().Modified());
}

void TestAddRemove::addNewItemByInsert()
{
    loadSlot01();
    if (QTest::currentTestFailed())
        return;
    auto* inventory = control<vrok::ListBox>("ListBox1");
    const QStringList before = rowsOf(*inventory);
    // An item the player does not carry.
    const vrok::ItemCatalog& catalog = m_form->editor().catalog();
    QString text;
    for (int k = 1; k <= catalog.ItemCount() && text.isEmpty(); ++k) {
        const QString candidate = QString::fromUtf8(catalog.item(k).DisplayText.data(),
                                                    static_cast<qsizetype>(catalog.item(k).DisplayText.size()));
        if (catalog.item(k).Category == vrok::ItemCategory::DRUG &&
            std::none_of(before.begin(), before.end(), [&](const QString& row) { return row.contains(candidate); }))
            text = candidate;
    }
    QVERIFY(!text.isEmpty());

    inventory->setFocus(Qt::TabFocusReason);
    addThroughDialog(text, QStringLiteral("3"), [&] { QTest::keyClick(inventory, Qt::Key_Insert); });
    QCOMPARE(m_form->inventoryRowCount(), before.size() + 1);
    const int row = m_form->selectedInventoryRow();
    QVERIFY(row >= 0);
    QVERIFY2(inventory->item(row)->text().contains(text + QStringLiteral(" x 3")),
             qPrintable(inventory->item(row)->text()));
    QVERIFY(inventory->visualItemRect(inventory->item(row)).intersects(inventory->viewport()->rect()));
    QVERIFY(m_form->editor().Modified());
    // The exchange list and the count box follow the new row as a click would.
    QVERIFY(control<vrok::ListBox>("ListBox2")->count() > 0);
    QCOMPARE(m_form->countText(), std::string("3"));
}

void TestAddRemove::addStackingItemByTheButton()
{
    loadSlot01();
    if (QTest::currentTestFailed())
        return;
    auto* inventory = control<vrok::ListBox>("ListBox1");
    const QStringList before = rowsOf(*inventory);
    // A row of a drug or ammunition the player carries: more of it grows that row.
    const vrok::ItemCatalog& catalog = m_form->editor().catalog();
    int stackRow = -1;
    QString text;
    for (int k = 1; k <= catalog.ItemCount() && stackRow < 0; ++k) {
        const vrok::ItemCategory category = catalog.item(k).Category;
        if (category != vrok::ItemCategory::DRUG && category != vrok::ItemCategory::AMMO)
            continue;
        const QString candidate = QString::fromUtf8(catalog.item(k).DisplayText.data(),
                                                    static_cast<qsizetype>(catalog.item(k).DisplayText.size()));
        for (int r = 0; r < before.size(); ++r) {
            if (before[r].endsWith(candidate) || before[r].contains(candidate + QStringLiteral(" x "))) {
                stackRow = r;
                text = candidate;
                break;
            }
        }
    }
    if (stackRow < 0)
        QSKIP("the save carries no drug or ammunition");
    const QString row = before[stackRow];
    const int shown = row.contains(QStringLiteral(" x ")) ? row.section(QStringLiteral(" x "), -1).toInt() : 1;

    addThroughDialog(text, QStringLiteral("2"),
                     [&] { QTest::mouseClick(control<QPushButton>("Button6"), Qt::LeftButton); });
    QCOMPARE(m_form->inventoryRowCount(), before.size());
    const int selected = m_form->selectedInventoryRow();
    QVERIFY(selected >= 0);
    QVERIFY2(inventory->item(selected)->text().endsWith(text + QStringLiteral(" x ") + QString::number(shown + 2)),
             qPrintable(inventory->item(selected)->text()));
    QVERIFY(m_form->editor().Modified());
}

void TestAddRemove::removeSelectedRow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("lastRow");
    QTest::newRow("Odebrat, a middle row") << false << false;
    QTest::newRow("Delete, a middle row") << true << false;
    QTest::newRow("Odebrat, the last row") << false << true;
    QTest::newRow("Delete, the last row") << true << true;
}

void TestAddRemove::removeSelectedRow()
{
    QFETCH(bool, byKey);
    QFETCH(bool, lastRow);
    loadSlot01();
    if (QTest::currentTestFailed())
        return;
    auto* inventory = control<vrok::ListBox>("ListBox1");

    // Nothing selected: nothing happens.
    QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);
    QVERIFY(!m_form->editor().Modified());

    const QStringList before = rowsOf(*inventory);
    const int row = lastRow ? before.size() - 1 : 1;
    inventory->scrollToItem(inventory->item(row));
    QTest::mouseClick(inventory->viewport(), Qt::LeftButton, {},
                      inventory->visualItemRect(inventory->item(row)).center());
    QCOMPARE(m_form->selectedInventoryRow(), row);
    if (byKey)
        QTest::keyClick(inventory, Qt::Key_Delete);
    else
        QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);

    QStringList expected = before;
    expected.removeAt(row);
    QCOMPARE(rowsOf(*inventory), expected);
    const int next = lastRow ? row - 1 : row;
    QCOMPARE(m_form->selectedInventoryRow(), next);
    QVERIFY(m_form->editor().Modified());
    // The count box follows the row now selected, as a click would.
    const QString now = expected[next];
    const QString count =
        now.contains(QStringLiteral(" x ")) ? now.section(QStringLiteral(" x "), -1) : QStringLiteral("1");
    QCOMPARE(QString::fromStdString(m_form->countText()).remove(QChar(0x00A0)).remove(QLatin1Char(',')), count);
}

void TestAddRemove::askAfterAdd()
{
    loadSlot01();
    if (QTest::currentTestFailed())
        return;
    const vrok::ItemCatalog& catalog = m_form->editor().catalog();
    const QString text = QString::fromUtf8(catalog.item(1).DisplayText.data(),
                                           static_cast<qsizetype>(catalog.item(1).DisplayText.size()));
    addThroughDialog(text, QStringLiteral("1"),
                     [&] { QTest::mouseClick(control<QPushButton>("Button6"), Qt::LeftButton); });
    QVERIFY(m_form->editor().Modified());

    const std::string file = m_game.filePath(QStringLiteral("data/savegame/slot01/save.dat")).toStdString();
    const std::vector<std::uint8_t> before = vrok::test::readFile(file);
    BoxSeen seen;
    vrok::test::answerNextBox(seen, Qt::Key_N);
    QVERIFY(m_form->close());
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Save changes?"));
    QCOMPARE(vrok::test::readFile(file), before);
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestAddRemove)
#include "tst_addremove.moc"
