// The real program started from a folder whose item info file is missing, unreadable or malformed: its message box
// appears on a real X display, is read through the clipboard (Ctrl+C) and closed with Enter, and then the program
// ends by itself with exit code 0.
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogFailureEndsTheProgram_data();
    void catalogFailureEndsTheProgram();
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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
