// The program as a user's desktop runs it: a copy of it in a folder of its own, started
// as a process, refused when another copy holds the tasks, and stopped by signals.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class ProgramLifeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QString file(const char* name) const { return dir.filePath(name); }

    // The program lies in a folder of the user's own: its tasks are kept beside it.
    QProcessEnvironment ownFolder() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", dir.path());
        return environment;
    }

    // Starts the program and waits until it has its task table open with the index.
    std::unique_ptr<QProcess> start() {
        auto program = std::make_unique<QProcess>();
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->setProcessEnvironment(ownFolder());
        program->start(file("quillet"), {});
        if (!program->waitForStarted(10000)) return nullptr;
        return program;
    }

    static int stop(QProcess& program, int signal) {
        ::kill(static_cast<pid_t>(program.processId()), signal);
        if (!program.waitForFinished(20000)) return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }

    QByteArray bytes(const char* name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void waitForTheTaskTable() {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file("QUILL.CDX")), 20000);
        QTest::qWait(1500);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(QUILLET_PROGRAM, file("quillet")));
        QFile::setPermissions(file("quillet"), QFile::permissions(QUILLET_PROGRAM));
    }

    // SIGTERM ends the run like Exit: the table is closed cleanly, so the next start
    // trusts its index and does not rebuild it.
    void aSignalClosesTheTasksCleanly() {
        auto first = start();
        QVERIFY(first);
        waitForTheTaskTable();
        QCOMPARE(stop(*first, SIGTERM), 0);
        QCOMPARE(bytes("QUILL.DBF").at(24), char(0));
        const QByteArray index = bytes("QUILL.CDX");
        auto again = start();
        QVERIFY(again);
        QTest::qWait(2500);
        QCOMPARE(stop(*again, SIGHUP), 0);
        QCOMPARE(bytes("QUILL.CDX"), index);
    }

    // On a real X server the captions are exactly the program's texts: the platform adds
    // no " — Quillet" of its own.
    void theCaptionsAreExactlyTheProgramsTexts() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
            QSKIP("needs Xvfb and xwininfo");
        QProcess server;
        server.start("Xvfb", {":97", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted(10000));
        QTest::qWait(1000);
        QProcessEnvironment environment = ownFolder();
        environment.insert("DISPLAY", ":97");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        auto listWindows = [&] {
            QProcess list;
            list.setProcessEnvironment(environment);
            list.start("xwininfo", {"-root", "-tree"});
            list.waitForFinished(10000);
            return QString::fromUtf8(list.readAllStandardOutput());
        };
        QProcess first, second;
        for (QProcess* program : {&first, &second}) program->setProcessEnvironment(environment);
        first.start(file("quillet"), {});
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(listWindows().contains("\"Quillet\""), 20000);
        QTest::qWait(1500);
        second.start(file("quillet"), {});  // refused: its message box is captioned "Information"
        QVERIFY(second.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(listWindows().contains("\"Information\""), 20000);
        const QString windows = listWindows();
        QVERIFY2(!windows.contains(QString::fromUtf8("\u2014")), qPrintable(windows));
        QCOMPARE(stop(second, SIGTERM), 1);
        QCOMPARE(stop(first, SIGTERM), 0);
        server.terminate();
        server.waitForFinished(10000);
    }

    // Where the tasks live: beside a copy of the program that lies in the user's home or
    // holds tasks already, else in the user's data folder, made on first start. An
    // export from the command line opens the tasks as the window does.
    void theTasksLiveBesideTheProgramOrInTheUsersDataFolder() {
        const QTemporaryDir elsewhere;
        const QString program = file("quillet");
        const struct {
            const char* what;
            QString home, dataHome, expected;
            bool tasksBeside;
        } cases[] = {
            {"a copy in the user's home", dir.path(), {}, dir.path(), false},
            {"an installed copy, XDG_DATA_HOME set", elsewhere.filePath("home"), elsewhere.filePath("data"),
             elsewhere.filePath("data/quillet"), false},
            {"an installed copy, XDG_DATA_HOME unset", elsewhere.filePath("home"), {},
             elsewhere.filePath("home/.local/share/quillet"), false},
            {"a copy outside the home that holds tasks", elsewhere.filePath("home"), {}, dir.path(), true},
        };
        for (const auto& c : cases) {
            for (const char* name : {"QUILL.DBF", "QUILL.FPT", "QUILL.CDX"}) QFile::remove(file(name));
            if (c.tasksBeside) {
                QProcessEnvironment inHome = ownFolder();
                QProcess make;
                make.setProcessEnvironment(inHome);
                make.start(program, {"--export", elsewhere.filePath("made.csv")});
                QVERIFY(make.waitForFinished(60000));
            }
            QDir().mkpath(c.home);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("HOME", c.home);
            if (c.dataHome.isEmpty()) environment.remove("XDG_DATA_HOME");
            else environment.insert("XDG_DATA_HOME", c.dataHome);
            QProcess help;
            help.setProcessEnvironment(environment);
            help.start(program, {"--help"});
            QVERIFY(help.waitForFinished(30000));
            QVERIFY2(QString::fromLocal8Bit(help.readAllStandardOutput()).contains("Here that is " + c.expected),
                     c.what);
            QProcess exporting;
            exporting.setProcessEnvironment(environment);
            exporting.start(program, {"--export", elsewhere.filePath("tasks.csv")});
            QVERIFY(exporting.waitForFinished(60000));
            QVERIFY2(exporting.exitCode() == 0, qPrintable(exporting.readAllStandardError()));
            QVERIFY2(QFile::exists(c.expected + "/QUILL.DBF"), c.what);
        }
    }

    void theVersionIsTold() {
        QProcess version;
        version.start(file("quillet"), {"--version"});
        QVERIFY(version.waitForFinished(30000));
        QCOMPARE(version.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(version.readAllStandardOutput()), QString("Quillet %1\n").arg(QUILLET_VERSION));
    }

    // A second copy says it cannot open the tasks and ends with a failure status; the
    // first keeps running.
    void aSecondCopyEndsWithAFailureStatus() {
        auto first = start();
        QVERIFY(first);
        waitForTheTaskTable();
        auto second = start();
        QVERIFY(second);
        QTest::qWait(2500);  // its message box is up
        QCOMPARE(stop(*second, SIGTERM), 1);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(stop(*first, SIGINT), 0);
    }
};

QTEST_MAIN(ProgramLifeTest)
#include "ProgramLifeTest.moc"
