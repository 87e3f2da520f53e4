// The load, save and edit flow on the real window, driven by mouse and keys: a slot picked and loaded from a
// Wine-style prefix, the question "Save changes?" answered in each way, and an entry of a real save exchanged,
// recounted with the up-down and saved.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <set>

#include "WindowTestSupport.h"
#include "savegame/SaveGame.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "testkit/SaveBuilder.h"
#include "window-qt/ListBox.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"
#include "window-qt/UpDown.h"

using vrok::ItemCategory;
using vrok::test::BoxSeen;
using vrok::test::Entry;
using vrok::test::SaveBuilder;

namespace {

// Item number for the money entry in the built saves; loadShowsTheSlot expects its row to read
// "Money (41)".
constexpr int kMoney = 41;
// Item number for the drug entry in the built saves; its row is expected to read "Stimpak (40)".
constexpr int kStimpak = 40;
// Passed to answerNextBox in place of a key; questionAtLoad_data pairs it with written == false,
// so closing the question counts as No.
constexpr int kKeyClose = 0; // close the question by its close button

// A prefix whose registry names C:\Games\Fallout2, and the game's save folder in it.
class GamePrefix {
public:
    // Writes a system.reg with an App Paths value naming the game folder, creates that folder's
    // data/savegame under the temporary directory and points WINEPREFIX at it; the form built by
    // gameForm then lists slots from there, as the tests check. Each test that makes a GamePrefix
    // replaces the variable with its own directory.
    GamePrefix()
    {
        const QString reg = QStringLiteral("WINE REGISTRY Version 2\n\n"
                                           "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\"
                                           "fallout2.exe] 1700000000\n"
                                           "\"Path\"=\"C:\\\\Games\\\\Fallout2\"\n");
        // The save folder exists before any slot is made, so a prefix with no saves still has a
        // game folder.
        QDir(m_dir.path()).mkpath(QStringLiteral("drive_c/Games/Fallout2/data/savegame"));
        QFile file(m_dir.filePath(QStringLiteral("system.reg")));
        if (file.open(QIODevice::WriteOnly))
            file.write(reg.toUtf8());
        qputenv("WINEPREFIX", m_dir.path().toLocal8Bit());
    }

    // Creates the slot folder "slot" + slot and returns the path of save.dat inside it without
    // creating the file: "02" gives .../data/savegame/slot02/save.dat. A folder left without
    // save.dat is still picked as a slot, as slot 03 in loadShowsTheSlot shows.
    std::string slotFile(const QString& slot) const
    {
        const QString folder = m_dir.filePath(QStringLiteral("drive_c/Games/Fallout2/data/savegame/slot") + slot);
        QDir().mkpath(folder);
        return (folder + QStringLiteral("/save.dat")).toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// Every test calls this after making its GamePrefix and writing its saves, so the form looks the
// game up in that prefix.
std::unique_ptr<TMainForm> gameForm()
{
    return std::make_unique<TMainForm>(
        vrok::test::testPlatform(VROK_ITEM_INFO_FILE, vrok::test::NativeRegistryLookup('/')));
}

} // namespace

class TestEditFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void loadShowsTheSlot();
    void loneSaveIsTheOneSlot();
    void questionAtLoad_data();
    void questionAtLoad();
    void questionAtClose();
    void failedSaveAtCloseKeepsTheWindow();
    void editRealSave();
    void upDownStepsFromTheEntry();

private:
    template <typename T>
    T* control(const char* name) const
    {
        return m_form->findChild<T*>(QLatin1String(name));
    }
    // Sends `steps` Down keys to the slot box; from no selection the first Down picks the first
    // slot, as loneSaveIsTheOneSlot shows with its single slot.
    void pickSlot(int steps); // Down in the slot box, by keyboard
    void load();
    void selectRow(vrok::ListBox* list, int row);
    std::int32_t entryValue(int row, int field) const;

    std::unique_ptr<TMainForm> m_form;
};

void TestEditFlow::initTestCase()
{
    // Sets the application title that the plain message boxes are expected to carry.
    vrok::SetApplicationTitle(QStringLiteral("Vrok"));
}

void TestEditFlow::cleanup()
{
    // Destroys the form after each case, before the next case makes its own prefix and form.
    m_form.reset();
}

void TestEditFlow::pickSlot(int steps)
{
    auto* slotBox = control<QComboBox>("ComboBox1");
    slotBox->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(slotBox, Qt::Key_Down);
}

void TestEditFlow::load()
{
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
}

// Scrolls first so that the row's rectangle lies inside the viewport; a click aimed at a row
// scrolled out of view would land on another row or on nothing.
void TestEditFlow::selectRow(vrok::ListBox* list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Reads a 32-bit field of the entry shown in `row` from the save held in memory, so it sees
// Exchange and Change before anything is written to the file.
std::int32_t TestEditFlow::entryValue(int row, int field) const
{
    const vrok::SaveGame& save = m_form->editor().saveGame();
    return save.bytes().read32(save.bytes().EntryTable(row) + field);
}

void TestEditFlow::loadShowsTheSlot()
{
    GamePrefix prefix;
    SaveBuilder()
        .name("Chr\xE1m zkou\x9A"
              "ek")
        .add(Entry::of(ItemCategory::MISC, kMoney, 250))
        .add(Entry::of(ItemCategory::DRUG, kStimpak, 5))
        .writeTo(prefix.slotFile(QStringLiteral("02")));
    m_form = gameForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));

    auto* owners = control<QComboBox>("ComboBox2");
    const auto ownerRows = [owners] {
        QStringList rows;
        for (int i = 0; i < owners->count(); ++i)
            rows.append(owners->itemText(i));
        return rows;
    };
    // Load with no slot picked must leave the list empty and the owner box disabled.
    load(); // nothing picked yet: nothing happens
    QCOMPARE(m_form->inventoryRowCount(), 0);
    QVERIFY(!owners->isEnabled());
    pickSlot(2);
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("02"));
    // Picking a slot alone marks the slot as changed; only the click on Load reads it.
    QVERIFY(m_form->editor().SlotChanged());
    load();
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Chrám zkoušek"));
    // The name label must be wide enough to show the whole name in the window's font.
    QVERIFY(control<QLabel>("Label1")->width() >=
            control<QLabel>("Label1")->fontMetrics().horizontalAdvance(QStringLiteral("Chrám zkoušek")));
    QCOMPARE(m_form->inventoryRowCount(), 2);
    auto* inventory = control<vrok::ListBox>("ListBox1");
    // Rows come in save order, each naming the item with its number in brackets and the count as "
    // x N".
    QVERIFY(inventory->item(0)->text().contains(QStringLiteral("Money (41)")));
    QVERIFY(inventory->item(0)->text().endsWith(QStringLiteral(" x 250")));
    QVERIFY(inventory->item(1)->text().contains(QStringLiteral("Stimpak (40)")));
    // A save with no party: the player alone, chosen, and the box open to the keyboard.
    QCOMPARE(ownerRows(), QStringList({"Hráč"}));
    QCOMPARE(owners->currentIndex(), 0);
    QVERIFY(owners->isEnabled());
    // Tab from the Load button must reach the owner box, so once enabled it is in the tab order.
    control<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), owners);
    QTest::keyClick(owners, Qt::Key_Down); // no other owner: nothing changes
    QCOMPARE(owners->currentIndex(), 0);
    QCOMPARE(m_form->inventoryRowCount(), 2);

    // A slot without a save: the plain box with the path, then everything empty.
    const std::string missing = prefix.slotFile(QStringLiteral("03"));
    pickSlot(1);
    BoxSeen seen;
    vrok::test::answerNextBox(seen);
    load();
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Cannot open file ") + QString::fromStdString(missing));
    QCOMPARE(seen.title, QStringLiteral("Vrok"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList({"OK"}));
    // A failed load clears the rows, the name and the owners, and disables the owner box again.
    QCOMPARE(m_form->inventoryRowCount(), 0);
    QCOMPARE(control<QLabel>("Label1")->text(), QString());
    QCOMPARE(ownerRows(), QStringList());
    QVERIFY(!owners->isEnabled());
}

// A save given alone, outside any game: the slot box holds it alone, under its folder's name, and Load opens it.
void TestEditFlow::loneSaveIsTheOneSlot()
{
    QTemporaryDir desktop;
    QVERIFY(QDir(desktop.path()).mkpath(QStringLiteral("backup of slot 3")));
    const std::string file = desktop.path().toStdString() + "/backup of slot 3/SAVE.DAT";
    SaveBuilder().name("Lone").add(Entry::of(ItemCategory::MISC, kMoney, 7)).writeTo(file);
    vrok::EditorPlatform platform = vrok::test::testPlatform(VROK_ITEM_INFO_FILE);
    platform.locateGame = [file] {
        vrok::FoundGame game;
        game.how = "command line";
        // The slot box shows the last part of saveFolder, so the lone save's folder name "backup
        // of slot 3" is its only entry.
        game.saveFolder = file.substr(0, file.rfind('/'));
        game.saveFile = file;
        return game;
    };
    m_form = std::make_unique<TMainForm>(std::move(platform));

    auto* slotBox = control<QComboBox>("ComboBox1");
    QCOMPARE(slotBox->count(), 1);
    QCOMPARE(slotBox->itemText(0), QStringLiteral("backup of slot 3"));
    // Nothing is picked until the user picks, even with just one slot.
    QCOMPARE(slotBox->currentIndex(), -1);

    QVERIFY(vrok::test::showAndActivate(*m_form));
    pickSlot(1);
    QCOMPARE(slotBox->currentText(), QStringLiteral("backup of slot 3"));
    load();
    QCOMPARE(m_form->editor().saveGame().path(), file);
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Lone"));
    QCOMPARE(control<vrok::ListBox>("ListBox1")->count(), 1);
}

void TestEditFlow::questionAtLoad_data()
{
    // `answer` is the key given to the question, or kKeyClose; `written` says whether slot 01's
    // file must change.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    QTest::newRow("Enter is Yes") << int(Qt::Key_Return) << true;
    QTest::newRow("Y is Yes") << int(Qt::Key_Y) << true;
    QTest::newRow("Escape is No") << int(Qt::Key_Escape) << false;
    QTest::newRow("N is No") << int(Qt::Key_N) << false;
    QTest::newRow("close box is No") << kKeyClose << false;
}

void TestEditFlow::questionAtLoad()
{
    QFETCH(int, answer);
    QFETCH(bool, written);

    GamePrefix prefix;
    const std::string first = prefix.slotFile(QStringLiteral("01"));
    SaveBuilder().name("First").add(Entry::of(ItemCategory::MISC, kMoney, 250)).writeTo(first);
    SaveBuilder()
        .name("Second")
        .add(Entry::of(ItemCategory::DRUG, kStimpak, 5))
        .writeTo(prefix.slotFile(QStringLiteral("02")));
    // Snapshot of the first slot's bytes, compared after the edit and again after the question.
    const std::vector<std::uint8_t> before = vrok::test::readFile(first);

    m_form = gameForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));
    pickSlot(1);
    load();
    selectRow(control<vrok::ListBox>("ListBox1"), 0);
    QCOMPARE(m_form->countText(), std::string("250"));
    // Typing 300 alone changes nothing; the click on Button5 (Change) writes it into the entry in
    // memory, which marks the save modified.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("300"));
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);
    QVERIFY(m_form->editor().Modified());
    QCOMPARE(vrok::test::readFile(first), before); // nothing written before Save or the question

    // One Down moves from slot 01 to slot 02, so Load now replaces an edited save and asks first.
    pickSlot(1);
    BoxSeen seen;
    vrok::test::answerNextBox(seen, answer);
    load();
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, QStringLiteral("Save changes?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QStringList({"&Yes", "&No"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("&Yes"));
    QCOMPARE(seen.escapeButton, QStringLiteral("&No"));
    QVERIFY(seen.applicationModal);
    QVERIFY(vrok::test::sameFont(seen.font, m_form->font()));

    const std::vector<std::uint8_t> after = vrok::test::readFile(first);
    // A Yes rewrites the file at its old size; only its bytes differ from the snapshot.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after != before, written);
    // The second slot is loaded whatever the answer.
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Second"));
    // Loading the second slot clears the modified flag whatever was answered.
    QVERIFY(!m_form->editor().Modified());
}

void TestEditFlow::questionAtClose()
{
    GamePrefix prefix;
    const std::string file = prefix.slotFile(QStringLiteral("01"));
    SaveBuilder().name("First").add(Entry::of(ItemCategory::MISC, kMoney, 250)).writeTo(file);
    const std::vector<std::uint8_t> before = vrok::test::readFile(file);

    m_form = gameForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));
    pickSlot(1);
    load();
    selectRow(control<vrok::ListBox>("ListBox1"), 0);
    control<QLineEdit>("Edit1")->setText(QStringLiteral("9"));
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);

    BoxSeen seen;
    vrok::test::answerNextBox(seen, Qt::Key_Return);
    QVERIFY(m_form->close()); // the question cannot stop the close
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Save changes?"));
    QVERIFY(!m_form->isVisible());
    const std::vector<std::uint8_t> after = vrok::test::readFile(file);
    // Enter answered Yes, so the changed count reached the file.
    QVERIFY(after != before);
}

void TestEditFlow::failedSaveAtCloseKeepsTheWindow()
{
    GamePrefix prefix;
    const std::string file = prefix.slotFile(QStringLiteral("01"));
    SaveBuilder().name("First").add(Entry::of(ItemCategory::MISC, kMoney, 250)).writeTo(file);

    m_form = gameForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));
    pickSlot(1);
    load();
    selectRow(control<vrok::ListBox>("ListBox1"), 0);
    control<QLineEdit>("Edit1")->setText(QStringLiteral("9"));
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);

    // The game saves into the slot meanwhile: Yes cannot save, so the window stays with its edits.
    std::vector<std::uint8_t> changed = vrok::test::readFile(file);
    // Inverts one byte at an offset past kWindowOffset, so the file no longer matches what the
    // editor loaded and the save on Yes is expected to fail.
    changed[vrok::kWindowOffset + 20] ^= 0xFF;
    vrok::test::writeFile(file, changed);
    {
        const vrok::test::BoxDismisser dismisser; // Enter: Yes to the question, then OK to the message
        // close() returns false: the failed save keeps the window open.
        QVERIFY(!m_form->close());
        // Exactly two boxes: the question, then the failure message.
        QCOMPARE(dismisser.dismissed(), 2);
    }
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->editor().Modified());
    // The failed save must leave the file as the test wrote it.
    QCOMPARE(vrok::test::readFile(file), changed);

    BoxSeen seen;
    // Answering No to the second question closes the window and writes nothing.
    vrok::test::answerNextBox(seen, Qt::Key_N);
    QVERIFY(m_form->close());
    QVERIFY(seen.shown);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(vrok::test::readFile(file), changed);
}

void TestEditFlow::editRealSave()
{
    if (!vrok::test::hasSharedData())
        QSKIP("the real saves are not beside the project");
    GamePrefix prefix;
    const std::string file = prefix.slotFile(QStringLiteral("03"));

    // The first real save whose inventory holds a weapon; saves with no inventory to be found show a box.
    int weaponRow = -1;
    // Lives for the whole case, answering the boxes shown by saves that do not load.
    const vrok::test::BoxDismisser dismisser;
    for (const vrok::test::RealSave& save : vrok::test::realSaves()) {
        // Skips saves so flagged, whose layout this editor does not load as the others.
        if (save.fallout1)
            continue;
        std::filesystem::copy_file(save.path, file, std::filesystem::copy_options::overwrite_existing);
        // The shared saves are read-only, and a read-only save does not open.
        std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        // A new form for each candidate, loading slot 03 into which the candidate was just copied.
        m_form = gameForm();
        pickSlot(3);
        load();
        const vrok::ItemCatalog& catalog = m_form->editor().catalog();
        // isValidItem is checked before catalog.item so that an item number from a real save
        // outside the catalog is skipped.
        for (int row = 0; row < m_form->inventoryRowCount() && weaponRow < 0; ++row) {
            const std::int32_t item = entryValue(row, vrok::kItemNumberOffset);
            if (catalog.isValidItem(item) && catalog.item(item).Category == ItemCategory::WEAPON)
                weaponRow = row;
        }
        if (weaponRow >= 0)
            break;
        // Drops this form before the next candidate is copied over slot 03.
        m_form.reset();
    }
    if (weaponRow < 0)
        QSKIP("no real save holds a weapon");
    // Snapshot of the chosen save as loaded, before any edit.
    const std::vector<std::uint8_t> before = vrok::test::readFile(file);
    QVERIFY(vrok::test::showAndActivate(*m_form));

    // The weapon's row by keyboard: Tab past the owner box into the list, then Down row by row.
    auto* inventory = control<vrok::ListBox>("ListBox1");
    control<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_Tab);
    QTest::keyClick(control<QComboBox>("ComboBox2"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), inventory);
    // weaponRow + 1 Downs: the first Down, with nothing selected, selects row 0.
    for (int i = 0; i <= weaponRow; ++i)
        QTest::keyClick(inventory, Qt::Key_Down);
    QCOMPARE(m_form->selectedInventoryRow(), weaponRow);
    const vrok::ExchangeList* weapons = m_form->editor().catalog().exchangeList(ItemCategory::WEAPON);
    auto* exchange = control<vrok::ListBox>("ListBox2");
    // The exchange list holds every weapon of the catalog's weapon exchange list, one row per
    // text.
    QCOMPARE(exchange->count(), static_cast<int>(weapons->Texts.size()));

    // Another weapon, by mouse, then Exchange.
    const std::int32_t oldItem = entryValue(weaponRow, vrok::kItemNumberOffset);
    // Picks the first weapon in the exchange list other than the one carried; exchange rows are
    // taken to be in the order of ItemNumbers.
    int pick = 0;
    while (weapons->ItemNumbers[static_cast<std::size_t>(pick)] == oldItem)
        ++pick;
    const std::int32_t newItem = weapons->ItemNumbers[static_cast<std::size_t>(pick)];
    const QString newText = exchange->item(pick)->text();
    selectRow(exchange, pick);
    QTest::mouseClick(control<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(entryValue(weaponRow, vrok::kItemNumberOffset), newItem);
    QVERIFY(inventory->item(weaponRow)->text().contains(newText));
    QCOMPARE(m_form->selectedInventoryRow(), weaponRow);

    // Two clicks on the up arrow, then Change.
    auto* upDown = control<vrok::UpDown>("UpDown1");
    const std::int32_t oldCount = entryValue(weaponRow, vrok::kCountOffset);
    // Two steps up are expected to land on oldCount + 2 only from a count in this range.
    QVERIFY(oldCount >= 1 && oldCount < 998);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(upDown->width() / 2, upDown->height() / 4));
    QCOMPARE(m_form->countText(), std::to_string(oldCount + 2));
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(entryValue(weaponRow, vrok::kCountOffset), oldCount + 2);

    // Button2 saves to the file, which clears the modified flag.
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(!m_form->editor().Modified());

    // Only the entry's written fields changed in the file.
    const std::vector<std::uint8_t> after = vrok::test::readFile(file);
    QCOMPARE(after.size(), before.size());
    // EntryTable gives an offset counted from kWindowOffset, as entryValue reads it; adding
    // kWindowOffset gives the entry's offset in the file.
    const std::size_t entry = vrok::kWindowOffset + m_form->editor().saveGame().bytes().EntryTable(weaponRow);
    std::set<std::size_t> written;
    // The four 32-bit fields an Exchange and a Change may write: 16 bytes in all.
    for (int field :
         {vrok::kCountOffset, vrok::kItemNumberOffset, vrok::kFirstWeaponFieldOffset, vrok::kSecondWeaponFieldOffset})
        for (int b = 0; b < 4; ++b)
            written.insert(entry + static_cast<std::size_t>(field + b));
    // Every byte that differs from the snapshot must fall inside those 16 bytes.
    for (const std::size_t i : vrok::test::changedOffsets(before, after))
        QVERIFY2(written.count(i), qPrintable(QStringLiteral("byte %1 changed").arg(i)));

    // The inspector reads the new item and count back from the file.
    QProcess inspect;
    // Runs the separate inspector on the saved file with the same catalog, so the check does not
    // rest on the editor's own reading.
    inspect.start(QStringLiteral(VROK_INSPECT_FILE),
                  {"save", QString::fromStdString(file), "--catalog", QStringLiteral(VROK_ITEM_INFO_FILE)});
    QVERIFY(inspect.waitForFinished(10000));
    QCOMPARE(inspect.exitCode(), 0);
    const QString listing = QString::fromUtf8(inspect.readAllStandardOutput());
    const QString shown = inventory->item(weaponRow)->text(); // a placement prefix such as "[1]" may lead
    QVERIFY(shown.endsWith(newText + QStringLiteral(" x ") + QString::number(oldCount + 2)));
    const QString row =
        QString::number(m_form->editor().saveGame().bytes().EntryTable(weaponRow)) + QLatin1Char('\t') + shown;
    // The inspector lists an entry as its table offset, a tab and the same text as the editor's
    // row.
    QVERIFY2(listing.split(QLatin1Char('\n')).contains(row), qPrintable(listing));
}

// With no number in the count box, the arrows and the Up and Down keys start from the selected entry's count.
void TestEditFlow::upDownStepsFromTheEntry()
{
    // A save built without a name, holding money at 250 and the drug at 5.
    GamePrefix prefix;
    SaveBuilder()
        .add(Entry::of(ItemCategory::MISC, kMoney, 250))
        .add(Entry::of(ItemCategory::DRUG, kStimpak, 5))
        .writeTo(prefix.slotFile(QStringLiteral("01")));
    m_form = gameForm();
    QVERIFY(vrok::test::showAndActivate(*m_form));
    pickSlot(1);
    load();
    QCOMPARE(m_form->inventoryRowCount(), 2);

    auto* upDown = control<vrok::UpDown>("UpDown1");
    auto* edit = control<QLineEdit>("Edit1");
    const QPoint upArrow(upDown->width() / 2, upDown->height() / 4);
    const QPoint downArrow(upDown->width() / 2, upDown->height() * 3 / 4);
    selectRow(control<vrok::ListBox>("ListBox1"), 1);
    // Selecting a row fills the count box with that entry's count.
    QCOMPARE(edit->text(), QStringLiteral("5"));
    // Text that is not a number is ignored: the up arrow starts from the entry's 5 and shows 6.
    edit->setText(QStringLiteral("abc"));
    QTest::mouseClick(upDown, Qt::LeftButton, {}, upArrow);
    QCOMPARE(edit->text(), QStringLiteral("6"));
    // A negative number is ignored too: the down arrow from 5 shows 4, not -6.
    edit->setText(QStringLiteral("-5"));
    QTest::mouseClick(upDown, Qt::LeftButton, {}, downArrow);
    QCOMPARE(edit->text(), QStringLiteral("4"));
    edit->setText(QString());
    // With the box empty the Up key steps from 5 as the arrows do.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("6"));
    // A number typed is still the start; the entry's count is not changed by the arrows.
    edit->setText(QStringLiteral("41"));
    QTest::mouseClick(upDown, Qt::LeftButton, {}, upArrow);
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(entryValue(1, vrok::kCountOffset), 5);

    selectRow(control<vrok::ListBox>("ListBox1"), 0);
    edit->setText(QStringLiteral("x"));
    // On the money row the Down key starts from its count: 250 − 1 = 249.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("249"));
    // The arrows and keys change only the box, never the save, so nothing is modified.
    QVERIFY(!m_form->editor().Modified());
}

QTEST_MAIN(TestEditFlow)
#include "tst_editflow.moc"
