// The real program on a real X display: started from a folder whose item info file is missing, unreadable or
// malformed, its message box is read through the clipboard (Ctrl+C) and closed with Enter, and then the program ends
// by itself with exit code 0; started on a game folder whose name is not UTF-8, its Info box names that folder.
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kWaitMs = 15000;

QString runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kWaitMs))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The X window of the program's box, titled with the application's title alone.
QString waitForBox(QProcess& program)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs && program.state() == QProcess::Running) {
        const QString found = runTool({"search", "--onlyvisible", "--name", "^Vrok$"});
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).first();
        QTest::qWait(100);
    }
    return {};
}

// The first visible X window of the program titled `title` (a regular expression) other than `other`.
QString waitForWindow(QProcess& program, const QString& title, const QString& other = {})
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs && program.state() == QProcess::Running) {
        const QString found =
            runTool({"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", title});
        for (const QString& window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (window != other)
                return window;
        }
        QTest::qWait(100);
    }
    return {};
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogFailureEndsTheProgram_data();
    void catalogFailureEndsTheProgram();
    void gameFolderNameKeepsItsBytes();
};

void TestStartup::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display (ctest runs this under xvfb-run)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed: it presses the keys in the program's box");
    QVERIFY2(QFile::exists(QStringLiteral(VROK_PROGRAM_FILE)), VROK_PROGRAM_FILE);
}

void TestStartup::catalogFailureEndsTheProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the item info file's full path

    QTest::newRow("missing") << "missing"
                             << "Cannot open file %1";
    QTest::newRow("unreadable (a folder)") << "folder"
                                           << "Cannot open file %1";
    QTest::newRow("malformed on line 12") << "malformed"
                                          << "Item info file parse error on line #12";
}

void TestStartup::catalogFailureEndsTheProgram()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = QDir(temp.path()).canonicalPath();
    const QString program = folder + QStringLiteral("/vrok");
    QVERIFY(QFile::copy(QStringLiteral(VROK_PROGRAM_FILE), program));
    const QString itemInfo = folder + QStringLiteral("/vrok2.inf");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("vrok2.inf")));
    } else if (kind == QLatin1String("malformed")) {
        QFile file(itemInfo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int line = 1; line <= 11; ++line)
            file.write(QStringLiteral("MISC \"Item %1\" 0 0\r\n").arg(line).toLatin1());
        file.write("CLOTH \"Leather jacket\" 0 0\r\n"); // no category word: a parse error
    }

    // An empty Wine prefix: no game installed, so only the item info file can fail.
    QVERIFY(QDir(folder).mkpath(QStringLiteral("prefix")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), folder + QStringLiteral("/prefix"));
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setWorkingDirectory(QDir::tempPath()); // not the program's folder
    editor.start(program, {});
    QVERIFY(editor.waitForStarted());
    auto stop = qScopeGuard([&editor] {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished();
        }
    });

    const QString box = waitForBox(editor);
    QVERIFY2(!box.isEmpty(), qPrintable(QString::fromLocal8Bit(editor.readAllStandardError())));
    runTool({"windowfocus", "--sync", box});
    QGuiApplication::clipboard()->clear();
    runTool({"key", "--clearmodifiers", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                              QStringLiteral("Vrok\n") + message.arg(itemInfo) + QLatin1Char('\n'), kWaitMs);

    runTool({"key", "--clearmodifiers", "Return"});
    QVERIFY2(editor.waitForFinished(kWaitMs), "the program ends by itself once the box is closed");
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
}

void TestStartup::gameFolderNameKeepsItsBytes()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = QDir(temp.path()).canonicalPath();
    const QString program = folder + QStringLiteral("/vrok");
    QVERIFY(QFile::copy(QStringLiteral(VROK_PROGRAM_FILE), program));
    QVERIFY(QFile::copy(QStringLiteral(VROK_ITEM_INFO_FILE), folder + QStringLiteral("/vrok2.inf")));

    // A folder unzipped from a Czech Windows archive: "Čeština" in code page 1250, which is no UTF-8.
    const std::string game = folder.toStdString() + "/Hry/Fallout 2 \xC8\x65\x9A\x74ina";
    std::filesystem::create_directories(game + "/data/savegame");
    // QTemporaryDir cannot name such a folder to remove it.
    auto removeGame = qScopeGuard([&game] { std::filesystem::remove_all(std::filesystem::path(game).parent_path()); });
    std::ofstream(game + "/fallout2.exe").put('\0');
    QVERIFY(std::filesystem::exists(game + "/fallout2.exe"));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("prefix"))); // no game in the registry
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), folder + QStringLiteral("/prefix"));
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // A QString argument cannot hold such bytes: the shell makes them from octal escapes and starts the program.
    QString escaped;
    for (const char c : game) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += byte < 0x80 && byte != '\\' ? QString(QLatin1Char(c))
                                               : QStringLiteral("\\0%1").arg(byte, 3, 8, QLatin1Char('0'));
    }
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setWorkingDirectory(QDir::tempPath());
    editor.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" \"$(printf '%b' \"$1\")\"", program, escaped});
    QVERIFY(editor.waitForStarted());
    auto stop = qScopeGuard([&editor] {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished();
        }
    });

    // The Info button, by keys from the slot box: past Load, both lists and Save.
    const QString title = QStringLiteral("^Vrok v1\\.01");
    const QString window = waitForWindow(editor, title);
    QVERIFY2(!window.isEmpty(), qPrintable(QString::fromLocal8Bit(editor.readAllStandardError())));
    runTool({"windowfocus", "--sync", window});
    runTool({"key", "--clearmodifiers", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    const QString box = waitForWindow(editor, title, window);
    QVERIFY(!box.isEmpty());
    runTool({"windowfocus", "--sync", box});
    QGuiApplication::clipboard()->clear();
    runTool({"key", "--clearmodifiers", "ctrl+c"});
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), kWaitMs);
    const QString shown = QString::fromUtf8(game.data(), static_cast<qsizetype>(game.size()));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("Game folder: ") + shown), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("Save folder: ") + shown + QStringLiteral("/data/savegame")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    runTool({"key", "--clearmodifiers", "Return"});
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
