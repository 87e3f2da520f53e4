// The window in its two languages: every text and hint of the form and the dialog in Czech and in English, the
// English ones inside their controls, the question's buttons, and the rule that picks the language at start-up as
// the program itself runs it (this test started again as a child with each environment).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "WindowTestSupport.h"
#include "catalog/ItemCatalog.h"
#include "editing/ItemFilter.h"
#include "testkit/Fixtures.h"
#include "window-qt/Language.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"
#include "window-qt/Unit2.h"

using vrok::Language;

namespace {

// A text the user reads: a control's text or hint, an entry of a drop-down box, or a form's title ("").
struct Text {
    // Names the form that owns the control. form() returns the main window only for "TMainForm"
    // and returns the dialog for any other value.
    const char* form; // "TMainForm" or "TAddForm"
    // Object name looked up among the form's children. An empty name means the form itself, whose
    // window title textOf then reads.
    const char* control;
    // "hint" reads the tool tip. On a combo box any other value is parsed as a row number, so a
    // word there parses as row 0.
    const char* what; // "text", "hint" or the entry's row
    // Both strings are UTF-8 and are turned into QString with fromUtf8 before they are compared.
    const char* czech;
    const char* english;
};

// clang-format off
const Text kTexts[] = {
    {"TMainForm", "", "text", "Vrok v1.01 CZ, překlad: Bretovan", "Vrok v1.01"},
    {"TMainForm", "Label2", "text", "Slot", "Slot"},
    {"TMainForm", "Label3", "text", "Věci k výměně:", "Items to exchange:"},
    {"TMainForm", "Label4", "text", "Počet věcí:", "Count:"},
    {"TMainForm", "Label5", "text", "Před použitím si ZÁLOHUJTE pozici!", "Back up your saved game before using this!"},
    {"TMainForm", "Button1", "text", "Načti", "Load"},
    {"TMainForm", "Button2", "text", "Ulož ", "Save"},
    {"TMainForm", "Button3", "text", "Info ", "Info"},
    {"TMainForm", "Button4", "text", "Vyměnit", "Exchange"},
    {"TMainForm", "Button5", "text", "Změnit", "Change"},
    {"TMainForm", "Button6", "text", "Přidat…", "Add…"},
    {"TMainForm", "Button7", "text", "Odebrat", "Remove"},
    {"TMainForm", "Edit1", "text", "1", "1"},
    {"TMainForm", "ListBox1", "hint",
     "Toto je tvůj inventář. Zvol si věc, kterou chceš vyměnit. Lze vyměnit věci jen stejného druhu (např. zbraň za zbraň).",
     "This is your inventory. Pick the item you want to exchange. An item is exchanged only for one of the same kind "
     "(a weapon for a weapon, say)."},
    {"TMainForm", "ListBox2", "hint", "Zde jsou věci, které můžeš vyměnit za ty ve svém inventáři.",
     "Here are the items you can exchange for the ones in your inventory."},
    {"TMainForm", "Button6", "hint", "Přidá do inventáře věc libovolného druhu.", "Adds an item of any kind to the inventory."},
    {"TMainForm", "Button7", "hint", "Odebere vybranou věc z inventáře.", "Removes the selected item from the inventory."},
    {"TMainForm", "ComboBox2", "hint", "Čí inventář upravuješ: tvůj, člena družiny, nebo kufr auta.",
     "Whose inventory you edit: yours, a party member's, or the car's trunk."},
    // The owner box with the rows of kOwners.
    {"TMainForm", "ComboBox2", "0", "Hráč", "Player"},
    {"TMainForm", "ComboBox2", "1", "Sulik", "Sulik"},
    {"TMainForm", "ComboBox2", "2", "Vic (není na mapě)", "Vic (not on this map)"},
    {"TAddForm", "", "text", "Přidat věc", "Add item"},
    {"TAddForm", "Label1", "text", "Hledat:", "Search:"},
    {"TAddForm", "Label2", "text", "Druh:", "Category:"},
    {"TAddForm", "Label3", "text", "Počet věcí:", "Count:"},
    {"TAddForm", "Button1", "text", "Přidat", "Add"},
    {"TAddForm", "Button2", "text", "Zavřít", "Close"},
    {"TAddForm", "Edit2", "text", "1", "1"},
    {"TAddForm", "ComboBox1", "0", "vše", "all"},
    {"TAddForm", "ComboBox1", "1", "zbroj", "armor"},
    {"TAddForm", "ComboBox1", "2", "kontejner", "container"},
    {"TAddForm", "ComboBox1", "3", "drogy", "drug"},
    {"TAddForm", "ComboBox1", "4", "zbraň", "weapon"},
    {"TAddForm", "ComboBox1", "5", "munice", "ammo"},
    {"TAddForm", "ComboBox1", "6", "různé", "misc"},
    {"TAddForm", "ComboBox1", "7", "klíč", "key"},
};
// clang-format on

// The player, a member on the map and one who is not.
const std::vector<vrok::OwnerRow> kOwners = {{true, "", true}, {false, "Sulik", true}, {false, "Vic", false}};

// The "hint" test comes before the class tests, so a combo box's tool tip is not read as one of
// its rows. The class checks then run in a fixed order: combo box, label, push button, line edit.
// Any other widget, such as a form, falls back to its window title.
QString textOf(QWidget& widget, const char* what)
{
    if (qstrcmp(what, "hint") == 0)
        return widget.toolTip();
    // A row past the end reads as an empty string, which would not match the table's text.
    if (auto* box = qobject_cast<QComboBox*>(&widget))
        return box->itemText(QByteArray(what).toInt());
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(&widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return edit->text();
    // Reached for the forms themselves, whose control name in the table is empty.
    return widget.windowTitle();
}

// The probe the language rule runs: the program's start, then the window's title on stdout.
int probe(int argc, char** argv)
{
    // The application object must exist before StartInLanguage and before any widget is built. The
    // return value is dropped: the chosen language is seen only through the title printed below.
    const QApplication application(argc, argv);
    (void)vrok::StartInLanguage(argc, argv);
    // The form is built after the start-up rule has run, so its title shows which language that
    // rule picked.
    const std::unique_ptr<TMainForm> form = vrok::test::makeForm();
    // Writes UTF-8 bytes and one newline. languageRule decodes stdout with fromUtf8 and expects
    // exactly the title plus '\n'. Returning 0 meets its exit-code check.
    std::printf("%s\n", form->windowTitle().toUtf8().constData());
    return 0;
}

} // namespace

// Each slot builds its forms through makeForms, and cleanup releases them. initTestCase must run
// first, because makeForms hands the dialog *m_filter, which initTestCase creates.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyTextInBothLanguages();
    void englishTextsFitTheirControls();
    void questionInBothLanguages();
    // Rows for languageRule: extra environment settings, command-line arguments, the expected
    // title and the expected complaint on stderr.
    void languageRule_data();
    void languageRule();

private:
    // Both forms in `language`: the main window and the dialog over it.
    void makeForms(Language language);
    // Returns the main window for "TMainForm" and the dialog for every other name.
    QWidget& form(const char* name) const;

    // Built once from test text in initTestCase. m_filter is made over it, so it must outlive the
    // filter.
    vrok::ItemCatalog m_catalog;
    // Made over m_catalog and passed to each dialog. Members are destroyed in reverse order, so
    // m_add and m_main go before m_filter and m_catalog.
    std::unique_ptr<vrok::ItemFilter> m_filter;
    std::unique_ptr<TMainForm> m_main;
    // The dialog is created with the main window as its parent widget. That is why it turns up
    // among the main window's children as a window.
    std::unique_ptr<TAddForm> m_add;
};

void TestLanguage::initTestCase()
{
    const qreal dpi = QApplication::primaryScreen()->logicalDotsPerInchY();
    // The fit checks in englishTextsFitTheirControls and the scaled gaps depend on font metrics at
    // one of these two resolutions.
    QVERIFY2(dpi == 120 || dpi == 144, "run with QT_ENABLE_HIGHDPI_SCALING=0 and QT_FONT_DPI=120 or 144");
    // The catalog the Add dialog's category box and filter are built on.
    m_catalog = vrok::test::catalogFromText(vrok::test::kAddDialogCatalog);
    m_filter = std::make_unique<vrok::ItemFilter>(m_catalog);
}

void TestLanguage::cleanup()
{
    // The dialog is a child of the main window, so it is released first. Releasing the main window
    // first would delete the dialog out from under m_add.
    m_add.reset();
    m_main.reset();
    // Leaves Czech as the window language after every test function, whatever language the
    // function switched to.
    vrok::UseWindowLanguage(Language::Czech);
}

void TestLanguage::makeForms(Language language)
{
    // Same release order as cleanup, for the same reason.
    m_add.reset();
    m_main.reset();
    // The language is set before the forms are built, so both forms come up in it.
    vrok::UseWindowLanguage(language);
    m_main = vrok::test::makeForm();
    // Gives ComboBox2 the three rows of kOwners, which kTexts checks as rows 0 to 2.
    m_main->setOwnerRows(kOwners);
    m_add = std::make_unique<TAddForm>(*m_filter, m_main.get());
}

QWidget& TestLanguage::form(const char* name) const
{
    // Both branches are cast to QWidget& so the conditional expression has one type.
    return qstrcmp(name, "TMainForm") == 0 ? static_cast<QWidget&>(*m_main) : static_cast<QWidget&>(*m_add);
}

// Two passes per language. The first compares every table entry with the control's actual text and
// counts entries per widget. The second counts the texts each direct child really has and requires
// the two counts to be equal.
void TestLanguage::everyTextInBothLanguages()
{
    for (const Language language : {Language::Czech, Language::English}) {
        makeForms(language);
        std::map<QWidget*, int> textsOf; // how many of each control's texts the table names
        for (const Text& text : kTexts) {
            QWidget& owner = form(text.form);
            // An empty control name stands for the form, so its title is compared.
            QWidget* widget = *text.control ? owner.findChild<QWidget*>(QLatin1String(text.control)) : &owner;
            QVERIFY2(widget, text.control);
            // For example, ComboBox2 on the main form collects four entries: its hint and three
            // rows.
            ++textsOf[widget];
            const QString expected = QString::fromUtf8(language == Language::Czech ? text.czech : text.english);
            QCOMPARE(textOf(*widget, text.what), expected);
        }
        // No text of the forms is missing from the table, so a new control is seen in both languages.
        for (QWidget* owner : {static_cast<QWidget*>(m_main.get()), static_cast<QWidget*>(m_add.get())}) {
            // Direct children only, so the inner parts of combo boxes and lists are not counted.
            // Windows are skipped, which drops the dialog from the main window's children.
            for (QWidget* widget : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (widget->isWindow())
                    continue;
                // Counts the texts a control really has. A tool tip counts one. A combo box counts
                // its rows, except the main form's slot box. Any other widget counts one for
                // non-empty text, except list boxes, whose rows are data. Button6 thus needs two
                // table entries, and the dialog's ComboBox1 needs eight.
                int texts = widget->toolTip().isEmpty() ? 0 : 1;
                if (auto* box = qobject_cast<QComboBox*>(widget))
                    texts += box == m_main->findChild<QComboBox*>("ComboBox1") ? 0 : box->count(); // slot numbers
                else if (!textOf(*widget, "text").isEmpty() && !widget->objectName().startsWith("ListBox"))
                    texts += 1;
                // operator[] inserts 0 for a control the table never names, so an untranslated
                // text on it fails here. An empty Label1 passes with 0 on both sides.
                QVERIFY2(textsOf[widget] == texts, qPrintable(widget->objectName()));
            }
        }
    }
}

// At the screen's resolution in the form's font: a button's text within its frame and margins, a drop-down entry
// within the box's text field, a label inside the form and clear of every other control.
void TestLanguage::englishTextsFitTheirControls()
{
    // Only English is measured.
    makeForms(Language::English);
    for (QWidget* owner : {static_cast<QWidget*>(m_main.get()), static_cast<QWidget*>(m_add.get())}) {
        QList<QWidget*> controls = owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // The dialog appears among the main window's children, and it would otherwise be compared
        // with the controls as if it were one of them.
        controls.removeIf([](const QWidget* widget) { return widget->isWindow(); }); // the dialog over the window
        for (QWidget* widget : controls) {
            const QString name = owner->objectName() + QLatin1Char('.') + widget->objectName();
            // Measured in each control's own font, which is the one its text is drawn in.
            const QFontMetrics metrics(widget->font());
            QStyle* style = widget->style();
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QStyleOptionButton option;
                option.initFrom(button);
                // Room is the button's width minus the style's button margin and one frame width
                // on each side. The failure message gives the text's advance, the room and the
                // width.
                const int room = button->width() - style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) -
                                 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
                QVERIFY2(metrics.horizontalAdvance(button->text()) <= room,
                         qPrintable(name + QStringLiteral(": %1 in %2 of %3")
                                               .arg(metrics.horizontalAdvance(button->text()))
                                               .arg(room)
                                               .arg(button->width())));
            } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
                QStyleOptionComboBox option;
                option.initFrom(box);
                // The part of the combo box where the chosen entry is drawn, as the current style
                // lays it out. Every row must fit it, not only the current one.
                const QRect field =
                    style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
                for (int row = 0; row < box->count(); ++row)
                    QVERIFY2(metrics.horizontalAdvance(box->itemText(row)) <= field.width(),
                             qPrintable(name + QLatin1Char(' ') + box->itemText(row)));
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                // Each label must hold its text, lie inside its form, and overlap no other control
                // in the same list.
                QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()), qPrintable(name));
                QVERIFY2(owner->rect().contains(label->geometry()), qPrintable(name));
                for (QWidget* other : controls) {
                    if (other != label)
                        QVERIFY2(!label->geometry().intersects(other->geometry()),
                                 qPrintable(name + QStringLiteral(" covers ") + other->objectName()));
                }
            }
        }
    }
    // The search box gave the category's label the room it needs, keeping the design's gap of 10 between them.
    const QRect search = m_add->findChild<QLineEdit*>("Edit1")->geometry();
    // QRect::right() is left + width − 1, hence the +1 in the comparisons below.
    const QRect category = m_add->findChild<QLabel*>("Label2")->geometry();
    const QRect box = m_add->findChild<QComboBox*>("ComboBox1")->geometry();
    // The label's end sits scaled(3) before the box. For example, a label ending at x = 99 needs
    // the box to start at 100 + scaled(3).
    QCOMPARE(category.right() + 1, box.left() - vrok::test::scaled(3));
    // The same rule with the gap of 10 between the search box's end and the label's start.
    QCOMPARE(search.right() + 1, category.left() - vrok::test::scaled(10));
}

// "Save changes?" under "Confirm" is a specified English message in both languages, and its buttons with it.
void TestLanguage::questionInBothLanguages()
{
    for (const Language language : {Language::Czech, Language::English}) {
        makeForms(language);
        vrok::test::BoxSeen seen;
        // Escape is the answer given to the next box.
        vrok::test::answerNextBox(seen, Qt::Key_Escape);
        // The Escape answer makes AskSaveChanges return false.
        QVERIFY(!vrok::AskSaveChanges(m_main.get()));
        QCOMPARE(seen.title, QStringLiteral("Confirm"));
        QCOMPARE(seen.text, QStringLiteral("Save changes?"));
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    }
}

void TestLanguage::languageRule_data()
{
    // Settings are added after languageRule removes the five language variables from the system
    // environment.
    QTest::addColumn<QStringList>("environment"); // on top of one with no locale variables
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("complaint");

    // The same two titles kTexts gives for the main form in Czech and in English.
    const QString cs = QStringLiteral("Vrok v1.01 CZ, překlad: Bretovan");
    const QString en = QStringLiteral("Vrok v1.01");
    const QStringList none;
    // An empty complaint means no stderr line containing "vrok:" is expected.
    const QString quiet;
    // clang-format off
    QTest::newRow("cs_CZ")          << QStringList{"LANG=cs_CZ.UTF-8"}                    << none << cs << quiet;
    QTest::newRow("sk_SK")          << QStringList{"LANG=sk_SK.UTF-8"}                    << none << cs << quiet;
    // C, C.UTF-8, POSIX and no setting at all lead to Czech, like the Czech and Slovak locales.
    QTest::newRow("C")              << QStringList{"LANG=C"}                              << none << cs << quiet;
    QTest::newRow("C.UTF-8")        << QStringList{"LANG=C.UTF-8"}                        << none << cs << quiet;
    QTest::newRow("POSIX")          << QStringList{"LC_ALL=POSIX"}                        << none << cs << quiet;
    QTest::newRow("unset")          << QStringList{}                                      << none << cs << quiet;
    // Any other locale leads to English.
    QTest::newRow("en_US")          << QStringList{"LANG=en_US.UTF-8"}                    << none << en << quiet;
    QTest::newRow("de_DE")          << QStringList{"LANG=de_DE.UTF-8"}                    << none << en << quiet;
    QTest::newRow("ru_RU")          << QStringList{"LANG=ru_RU.UTF-8"}                    << none << en << quiet;
    // LC_ALL outranks LANG, and LC_MESSAGES outranks LANG in the next row.
    QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=cs_CZ.UTF-8", "LC_ALL=en_GB.UTF-8"} << none << en << quiet;
    QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=sk_SK.UTF-8"} << none << cs << quiet;
    // The first entry of LANGUAGE decides: "de" comes before "cs", so the title is English
    // although LANG is Czech.
    QTest::newRow("LANGUAGE first") << QStringList{"LANG=cs_CZ.UTF-8", "LANGUAGE=de:cs"}  << none << en << quiet;
    // Under LANG=C, LANGUAGE is not used and the C locale's Czech stands.
    QTest::newRow("LANGUAGE under C") << QStringList{"LANG=C", "LANGUAGE=en"}             << none << cs << quiet;
    // The option works both as two arguments and as one with '='. It outranks the locale.
    QTest::newRow("--language en")  << QStringList{"LANG=cs_CZ.UTF-8"} << QStringList{"--language", "en"} << en << quiet;
    QTest::newRow("--language=cs")  << QStringList{"LANG=en_US.UTF-8"} << QStringList{"--language=cs"}    << cs << quiet;
    // VROK_LANGUAGE outranks the locale, and in the next row the option outranks VROK_LANGUAGE.
    QTest::newRow("VROK_LANGUAGE=en") << QStringList{"LANG=C", "VROK_LANGUAGE=en"}        << none << en << quiet;
    QTest::newRow("VROK_LANGUAGE=cs") << QStringList{"LANG=de_DE.UTF-8", "VROK_LANGUAGE=cs"} << none << cs << quiet;
    QTest::newRow("option over variable") << QStringList{"VROK_LANGUAGE=cs"} << QStringList{"--language", "en"} << en << quiet;
    // An unknown value is reported on stderr and then ignored, so the locale decides: Russian
    // leads to English. In the next row Slovak leads to Czech.
    QTest::newRow("bad option")     << QStringList{"LANG=ru_RU.UTF-8"} << QStringList{"--language", "de"} << en
                                    << "vrok: Unknown language \"de\" in --language: use cs or en\n";
    QTest::newRow("bad variable")   << QStringList{"LANG=sk_SK.UTF-8", "VROK_LANGUAGE=english"} << none << cs
                                    << "vrok: Unknown language \"english\" in VROK_LANGUAGE: use cs or en\n";
    // clang-format on
}

// Runs this same program as a child with VROK_LANGUAGE_PROBE set, so its main takes the probe path
// and prints the title the start-up rule produced.
void TestLanguage::languageRule()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    QFETCH(QString, complaint);

    // The five variables are removed so the machine's own locale cannot decide a row.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "VROK_LANGUAGE"})
        variables.remove(QString::fromLatin1(name));
    for (const QString& setting : environment)
        variables.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    variables.insert(QStringLiteral("VROK_LANGUAGE_PROBE"), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(variables);
    // The arguments reach the probe's QApplication and StartInLanguage unchanged.
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The child has 30 seconds to start, build its form and exit.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), title + QLatin1Char('\n'));
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    // Only stderr lines containing "vrok:" are compared, so other output on stderr is ignored.
    // trimmed() drops the complaint's final newline, and an empty complaint matches when no such
    // line appears.
    QCOMPARE(errors.split(QLatin1Char('\n')).filter(QStringLiteral("vrok:")).join(QLatin1Char('\n')),
             complaint.trimmed());
}

int main(int argc, char** argv)
{
    // Checked before any application object exists, because the probe builds its own one.
    if (qEnvironmentVariableIsSet("VROK_LANGUAGE_PROBE"))
        return probe(argc, argv);
    QApplication application(argc, argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
