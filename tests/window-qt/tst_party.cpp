// The owner box on the real window with a real slot folder (SAVE.DAT, the current map's file, the party's protos)
// copied into a Wine-style prefix: its rows against what vrok-inspect says of the same slot, a member that is not on
// the map, a member's inventory shown, and an edit of a member and one of the player saved into both files.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>

#include "WindowTestSupport.h"
#include "savegame/PartyMap.h"
#include "savegame/SaveGame.h"
#include "testkit/FakeRegistry.h"
#include "testkit/Fixtures.h"
#include "window-qt/ListBox.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSlot = "slots/jnovax/SLOT01_1d50d8f8";
constexpr const char* kMapName = "VCTYDWTN.SAV";
constexpr int kRecordLength = 128; // a critter's record, the player's too; its entries follow it
constexpr int kLengthAt = 72;      // the inventory's length in the record
constexpr int kScriptAt = 4 + 64;  // an entry's script id: after its count, the object's 17th field

std::int32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
                                     (std::uint32_t{bytes.at(at + 2)} << 8) | std::uint32_t{bytes.at(at + 3)});
}

void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (24 - 8 * i));
}

// An inventory as vrok-inspect lists it: each row's entry offset and text.
struct Listing {
    std::vector<std::size_t> offsets;
    QStringList rows;
};

QString inspect(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VROK_INSPECT_FILE),
                  arguments + QStringList{QStringLiteral("--catalog"), QStringLiteral(VROK_ITEM_INFO_FILE)});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

Listing listingOf(const QString& output)
{
    Listing listing;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (line.startsWith(QLatin1String("name\t")) || tab < 0)
            continue;
        listing.offsets.push_back(line.left(tab).toULongLong());
        listing.rows.append(line.mid(tab + 1));
    }
    return listing;
}

// The bytes after removing the entry at `row` as the game does: the entry and its contents out (up to the next
// row's entry), the owner's length one less. The owner's record lies before its first entry.
std::vector<std::uint8_t> removed(std::vector<std::uint8_t> bytes, const Listing& listing, std::size_t base, int row)
{
    const std::size_t record = base + listing.offsets.front() - kRecordLength;
    const std::size_t from = base + listing.offsets.at(static_cast<std::size_t>(row));
    const std::size_t to = base + listing.offsets.at(static_cast<std::size_t>(row) + 1);
    write32(bytes, record + kLengthAt, read32(bytes, record + kLengthAt) - 1);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
    return bytes;
}

// A row the game lets go: no hand or armour mark, no script, and not the last (its end is the next row's start).
int removableRow(const std::vector<std::uint8_t>& bytes, const Listing& listing, std::size_t base)
{
    for (int r = 0; r + 1 < listing.rows.size(); ++r) {
        if (!listing.rows[r].startsWith(QLatin1Char('[')) &&
            read32(bytes, base + listing.offsets[static_cast<std::size_t>(r)] + kScriptAt) == -1)
            return r;
    }
    return -1;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> map;
    return vrok::InflateMapFile(file, map) ? map : std::vector<std::uint8_t>{};
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

} // namespace

class TestParty : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ownerRows_data();
    void ownerRows();
    void memberShowsItsRows();
    void editsOfAMemberAndThePlayerSaveBothFiles();

private:
    template <typename T>
    T* control(const char* name) const
    {
        return m_form->findChild<T*>(QLatin1String(name));
    }
    void load();
    // Down (or Up) in the owner box, as the keyboard chooses.
    void stepOwner(int steps);
    QStringList ownerTexts() const;

    std::unique_ptr<QTemporaryDir> m_prefix;
    fs::path m_slot;
    std::vector<std::uint8_t> m_save;
    std::vector<std::uint8_t> m_mapFile;
    std::unique_ptr<TMainForm> m_form;
};

void TestParty::initTestCase()
{
    vrok::SetApplicationTitle(QStringLiteral("Vrok"));
}

void TestParty::init()
{
    const fs::path real = vrok::test::sharedDir() / kSlot;
    if (!fs::exists(real / "SAVE.DAT"))
        QSKIP("no real slot folder in the shared data");
    m_prefix = std::make_unique<QTemporaryDir>();
    const QString reg = QStringLiteral("WINE REGISTRY Version 2\n\n"
                                       "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\"
                                       "fallout2.exe] 1700000000\n"
                                       "\"Path\"=\"C:\\\\Games\\\\Fallout2\"\n");
    QFile file(m_prefix->filePath(QStringLiteral("system.reg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reg.toUtf8());
    file.close();
    qputenv("WINEPREFIX", m_prefix->path().toLocal8Bit());
    m_slot = fs::path(m_prefix->path().toStdString()) / "drive_c/Games/Fallout2/data/savegame/slot01";
    fs::create_directories(m_slot.parent_path());
    fs::copy(real, m_slot, fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_slot))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    m_save = vrok::test::readFile(m_slot / "SAVE.DAT");
    m_mapFile = vrok::test::readFile(m_slot / kMapName);
}

void TestParty::cleanup()
{
    m_form.reset();
    m_prefix.reset();
}

void TestParty::load()
{
    m_form = std::make_unique<TMainForm>(
        vrok::test::testPlatform(VROK_ITEM_INFO_FILE, vrok::test::NativeRegistryLookup('/')));
    QVERIFY(vrok::test::showAndActivate(*m_form));
    auto* slotBox = control<QComboBox>("ComboBox1");
    slotBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slotBox, Qt::Key_Down);
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
}

void TestParty::stepOwner(int steps)
{
    auto* owners = control<QComboBox>("ComboBox2");
    owners->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(owners, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

QStringList TestParty::ownerTexts() const
{
    auto* owners = control<QComboBox>("ComboBox2");
    QStringList rows;
    for (int i = 0; i < owners->count(); ++i)
        rows.append(owners->itemText(i));
    return rows;
}

void TestParty::ownerRows_data()
{
    QTest::addColumn<bool>("firstOffTheMap");
    QTest::newRow("the slot as the game left it") << false;
    // The first member's record given another id, written plain (as the game also reads a map): the map no longer
    // holds that member.
    QTest::newRow("a member not on the map") << true;
}

// "Hráč", then each member as vrok-inspect party names it, in its order; one the map does not hold is marked and
// cannot be chosen.
void TestParty::ownerRows()
{
    QFETCH(bool, firstOffTheMap);
    const QString saveFile = QString::fromStdString((m_slot / "SAVE.DAT").string());
    if (firstOffTheMap) {
        const Listing first = listingOf(inspect({"save", saveFile, "--member", "1"}));
        QVERIFY(!first.offsets.empty());
        std::vector<std::uint8_t> map = inflated(m_mapFile);
        const std::size_t record = first.offsets.front() - kRecordLength;
        write32(map, record, read32(map, record) + 1000);
        vrok::test::writeFile(m_slot / kMapName, map);
    }
    const QStringList party = inspect({"party", saveFile}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(party.size() > 1);
    QCOMPARE(party.front(), QStringLiteral("map\t") + QLatin1String(kMapName));
    QStringList expected = {QStringLiteral("Hráč")};
    for (qsizetype m = 1; m < party.size(); ++m) {
        const QStringList fields = party[m].split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 4);
        expected.append(fields[2] + (fields[3] == QLatin1String("-") ? QStringLiteral(" (není na mapě)") : QString()));
    }
    QCOMPARE(expected[1].endsWith(QStringLiteral(" (není na mapě)")), firstOffTheMap);

    load();
    auto* owners = control<QComboBox>("ComboBox2");
    QCOMPARE(ownerTexts(), expected);
    QCOMPARE(owners->currentIndex(), 0);
    QVERIFY(owners->isEnabled());
    auto* inventory = control<vrok::ListBox>("ListBox1");
    const QStringList playerRows = vrok::test::rowsOf(*inventory);
    QCOMPARE(playerRows, listingOf(inspect({"save", saveFile})).rows);

    // The Info box names the map file beside the save.
    QVERIFY(m_form->editor().InfoLines().ends_with("\nMap file: " + (m_slot / kMapName).string()));

    stepOwner(1);
    if (firstOffTheMap) {
        // The choice goes back; nothing else changes.
        QCOMPARE(owners->currentIndex(), 0);
        QCOMPARE(vrok::test::rowsOf(*inventory), playerRows);
    } else {
        QCOMPARE(owners->currentIndex(), 1);
    }
    QVERIFY(!m_form->editor().Modified());
}

void TestParty::memberShowsItsRows()
{
    load();
    const QString saveFile = QString::fromStdString((m_slot / "SAVE.DAT").string());
    auto* inventory = control<vrok::ListBox>("ListBox1");
    auto* exchange = control<vrok::ListBox>("ListBox2");
    const QStringList playerRows = vrok::test::rowsOf(*inventory);
    for (int member = 1; member < static_cast<int>(ownerTexts().size()); ++member) {
        stepOwner(1);
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), member);
        QCOMPARE(vrok::test::rowsOf(*inventory),
                 listingOf(inspect({"save", saveFile, "--member", QString::number(member)})).rows);
        QCOMPARE(exchange->count(), 0);
    }
    // Back to the player, the player's rows as at the Load; a row picked shows its count.
    stepOwner(-static_cast<int>(ownerTexts().size()));
    QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 0);
    QCOMPARE(vrok::test::rowsOf(*inventory), playerRows);
    inventory->setFocus(Qt::TabFocusReason);
    QTest::keyClick(inventory, Qt::Key_Down);
    QVERIFY(exchange->count() > 0);
    QCOMPARE(m_form->countText(), std::to_string(m_form->editor().SelectedEntryCount().value_or(-1)));
    QVERIFY(!m_form->editor().Modified());
}

// Odebrat on the first member's row and Delete on the player's, then Save: SAVE.DAT and the map (decompressed)
// each as the game would have them, each file's backup as it was loaded, nothing else in the folder.
void TestParty::editsOfAMemberAndThePlayerSaveBothFiles()
{
    const QString saveFile = QString::fromStdString((m_slot / "SAVE.DAT").string());
    const Listing player = listingOf(inspect({"save", saveFile}));
    const Listing member = listingOf(inspect({"save", saveFile, "--member", "1"}));
    const std::vector<std::uint8_t> map = inflated(m_mapFile);
    QVERIFY(!map.empty());
    const int memberRow = removableRow(map, member, 0);
    const int playerRow = removableRow(m_save, player, vrok::kWindowOffset);
    QVERIFY(memberRow >= 0 && playerRow >= 0);
    const std::set<std::string> before = namesIn(m_slot);

    load();
    auto* inventory = control<vrok::ListBox>("ListBox1");
    vrok::test::BoxDismisser noBox;
    stepOwner(1);
    inventory->setCurrentRow(memberRow);
    QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);
    QStringList memberRows = member.rows;
    memberRows.removeAt(memberRow);
    QCOMPARE(vrok::test::rowsOf(*inventory), memberRows);

    stepOwner(-1);
    inventory->setFocus(Qt::TabFocusReason);
    inventory->setCurrentRow(playerRow);
    QTest::keyClick(inventory, Qt::Key_Delete);
    QStringList playerRows = player.rows;
    playerRows.removeAt(playerRow);
    QCOMPARE(vrok::test::rowsOf(*inventory), playerRows);
    QVERIFY(m_form->editor().Modified());
    QCOMPARE(vrok::test::readFile(m_slot / "SAVE.DAT"), m_save);
    QCOMPARE(vrok::test::readFile(m_slot / kMapName), m_mapFile);

    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(noBox.dismissed(), 0);
    QVERIFY(!m_form->editor().Modified());
    QVERIFY(vrok::test::readFile(m_slot / "SAVE.DAT") == removed(m_save, player, vrok::kWindowOffset, playerRow));
    QVERIFY(inflated(vrok::test::readFile(m_slot / kMapName)) == removed(map, member, 0, memberRow));
    QVERIFY(vrok::test::readFile(m_slot / "SAVE.DAT.bak") == m_save);
    QVERIFY(vrok::test::readFile(m_slot / (std::string(kMapName) + ".bak")) == m_mapFile);
    std::set<std::string> after = before;
    // Beside each backup, the record of what the editor last wrote.
    after.insert(
        {"SAVE.DAT.bak", "SAVE.DAT.written", std::string(kMapName) + ".bak", std::string(kMapName) + ".written"});
    QVERIFY(namesIn(m_slot) == after);
}

QTEST_MAIN(TestParty)
#include "tst_party.moc"
