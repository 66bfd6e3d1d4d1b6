/*
 * Runs the built program named by QH_PROGRAM as a child process and checks what it prints and how
 * it exits. withoutScreen() strips the display, platform and data-folder variables, so version,
 * help and the bad-option case must answer without a screen. dataDirHoldsTheData instead starts it
 * offscreen with --data-dir set to a temporary folder and waits for its database file to appear.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral(QH_PROGRAM);

// No screen at all: neither a display nor a platform chosen for the program.
QProcessEnvironment withoutScreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QHCLIENT_DATA_DIR is dropped too, so the child does not inherit a value from the test's own
    // environment.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QHCLIENT_DATA_DIR"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

// The options a shop's administrator or a packaging check types, on the
// program as built.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutAScreen_data();
    void answersWithoutAScreen();
    void dataDirHoldsTheData();
};

void tst_CommandLine::answersWithoutAScreen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");   // a line the standard output holds
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("qhclient " QH_VERSION);
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("--data-dir <DIR>");
    // --data-dir with no folder must exit with 2. The empty expected text is contained in any
    // output, so only the exit code is checked.
    QTest::newRow("data folder without its name") << QStringList{"--data-dir"} << 2 << QString();
}

void tst_CommandLine::answersWithoutAScreen()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess program;
    program.setProcessEnvironment(withoutScreen());
    program.start(Program, arguments);
    // This waits up to 30 seconds, then fails.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    // On failure the message shows the whole output.
    QVERIFY2(printed.contains(output), qPrintable(printed));
}

// The program started with --data-dir makes its databases there.
void tst_CommandLine::dataDirHoldsTheData()
{
    QTemporaryDir folder;
    QProcessEnvironment environment = withoutScreen();
    // This test starts the full program, so it gets the offscreen platform instead of no platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(Program, {QStringLiteral("--data-dir"), folder.path()});
    QVERIFY(program.waitForStarted());
    const QString database = QDir(folder.path()).filePath(QStringLiteral("Data/Bdata.db"));
    // This polls for up to 30 seconds. The program keeps running, so it is killed and reaped
    // before the result is checked, which leaves no child behind when the check fails.
    const bool made = QTest::qWaitFor([&database] { return QFile::exists(database); }, 30000);
    program.kill();
    program.waitForFinished();
    QVERIFY(made);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
