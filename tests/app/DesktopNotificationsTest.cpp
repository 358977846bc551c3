// Reminders through a real notification server: a private session bus and dunst on a
// private X server. The program itself tells of a task at its minute, and tells it once
// across a SIGKILL; a notification's Show makes the task current; without a bus the
// program works as before. Skips, with its reason, where the parts cannot start.

#include "Main.h"
#include "MessageBoxes.h"
#include "ReminderFixtures.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "XvfbDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Waits up to ten seconds and returns the trimmed standard output, so dunstctl's answers compare
// as plain words or numbers.
QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// which is passed as dunstctl count's argument, such as "displayed" or "history"; output that is
// not a number gives 0.
int dunstCount(const char* which) { return run("dunstctl", {"count", which}).toInt(); }

}  // namespace

// The bus, the X server and dunst are started once for all tests and stopped in cleanupTestCase;
// each test gets its own temporary program directory with a fresh copy of the program.
class DesktopNotificationsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<QTemporaryDir> dir;
    QString busPid;
    QProcess dunst;

    QString file(const char* name) const { return dir->filePath(name); }

    // Returns null when the process does not start within ten seconds, so callers verify the
    // pointer before using it.
    std::unique_ptr<QProcess> startProgram(const QProcessEnvironment& environment) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program->start(file("quillet"), {});
        return program->waitForStarted(10000) ? std::move(program) : nullptr;
    }

    static int stop(QProcess& program, int signal) {
        ::kill(static_cast<pid_t>(program.processId()), signal);
        if (!program.waitForFinished(20000)) return -1;
        // A process ended by a signal gives the signal negated, so SIGKILL gives -9, apart from
        // any exit code; -1 means it did not finish within twenty seconds.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -signal;
    }

private slots:
    void initTestCase() {
        // A missing tool skips the whole test case, naming the tool.
        for (const char* tool : {"Xvfb", "dbus-daemon", "dunst", "dunstctl"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) QSKIP(qPrintable(QString("needs %1").arg(tool)));
        display = std::make_unique<XvfbDisplay>(113);
        if (!display->running()) QSKIP("Xvfb did not start");
        QProcess bus;
        // With --fork the daemon's starter exits at once after printing the address and then the
        // pid on separate lines, read below in that order.
        bus.start("dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        if (!bus.waitForFinished(10000) || bus.exitCode() != 0) QSKIP("no session bus could start");
        const QStringList lines = QString::fromUtf8(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() < 2) QSKIP("the session bus gave no address");
        // Set in this process's environment so dunst, the programs started with the system
        // environment and the in-process window all use the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].toUtf8());
        busPid = lines[1];
        dunst.start("dunst", {});
        QVERIFY(dunst.waitForStarted(10000));
        // The tests wait for dunst to answer "false" before counting any notifications.
        QTRY_VERIFY_WITH_TIMEOUT(run("dunstctl", {"is-paused"}) == "false", 10000);
        storage::EngineStart();
        QApplication::setApplicationName("Quillet");
        // Every message box is answered OK at once, so no test stops on one.
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
    }
    void cleanupTestCase() {
        if (dunst.state() == QProcess::Running) {
            dunst.terminate();
            dunst.waitForFinished(10000);
        }
        // The forked daemon is not a child process, so it is stopped by its printed pid.
        if (!busPid.isEmpty()) ::kill(busPid.toInt(), SIGTERM);
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        setProgramDirectory(dir->path());
        // Notifications left from an earlier test are closed so the displayed count starts at
        // zero.
        run("dunstctl", {"close-all"});
        QVERIFY(QFile::copy(QUILLET_PROGRAM, file("quillet")));
        QFile::setPermissions(file("quillet"), QFile::permissions(QUILLET_PROGRAM));
    }

    // The program started with a task due at the next minute: the server shows it at that
    // minute, with the program's texts; killed and started again, the program does not
    // tell it a second time.
    void theProgramTellsOfATaskAtItsMinuteAndOnlyOnce() {
        QDateTime now = QDateTime::currentDateTime();
        // Past second 45 the test waits into the next minute; e.g. at 10:20:50 it waits 11 s to
        // 10:21:01, and the task is then due at 10:22.
        if (now.time().second() > 45) {
            QTest::qWait((61 - now.time().second()) * 1000);
            now = QDateTime::currentDateTime();
        }
        const QDateTime due(now.date(), QTime(now.time().hour(), now.time().minute()).addSecs(60));
        seedTasks({{"Call mom", due.toString("yyyyMMdd"), due.toString("hh:mm"), "Bring the photos", false, {}}},
                  tasks::minuteKey(now));
        const int before = dunstCount("history");
        auto first = startProgram(QProcessEnvironment::systemEnvironment());
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(dunstCount("displayed") == 1, 90000);
        const qint64 late = due.msecsTo(QDateTime::currentDateTime());
        qInfo("told %lld ms after its minute", late);
        QVERIFY(late >= 0);
        // SIGKILL ends the program without any shutdown of its own; the second run must still not
        // tell the task again.
        QCOMPARE(stop(*first, SIGKILL), -SIGKILL);
        auto second = startProgram(QProcessEnvironment::systemEnvironment());
        QVERIFY(second);
        QTest::qWait(4000);
        QCOMPARE(stop(*second, SIGTERM), 0);
        run("dunstctl", {"close-all"});
        const QString history = run("dunstctl", {"history"});
        // Exactly one more history entry than before shows the second run told nothing.
        QCOMPARE(dunstCount("history"), before + 1);
        // The expected text is the 12-hour time, two spaces, the description, then the note after
        // a newline as history prints it escaped.
        QVERIFY2(history.contains(due.time().toString("hh:mm ap") + "  Call mom\\nBring the photos"), qPrintable(history));
        QVERIFY2(history.contains("\"Quillet\""), qPrintable(history));
    }

    // The server's action comes back to the window, which makes the task current.
    void showFromTheServerMakesTheTaskCurrent() {
        const QDate today = QDate::currentDate();
        seedTasks({{"first", today.toString("yyyyMMdd"), "08:00", {}, false, {}},
                   {"told", today.toString("yyyyMMdd"), "09:30", {}, false, {}}},
                  today.toString("yyyyMMdd") + "09:00");
        TMainScreen w;
        auto clock = std::make_unique<SetClock>();
        SetClock& time = *clock;
        // At 9:00 the 8:00 task is past and the 9:30 task not yet due.
        time.time = QDateTime(today, QTime(9, 0));
        w.ReminderClock = std::move(clock);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
        // First makes "first" current, so a change to "told" can only come from the notification's
        // action.
        w.TodoTable.First();
        time.time = QDateTime(today, QTime(9, 30));
        // Check is called directly once the clock has moved to 9:30.
        w.Reminders->Check();
        QTRY_VERIFY_WITH_TIMEOUT(dunstCount("displayed") == 1, 10000);
        // Invokes the action of the first displayed notification, the one just shown.
        run("dunstctl", {"action", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(tasks::ReadTask(w.TodoTable).description, QString("told"), 10000);
    }

    // Without a session bus the program runs as before and says so in one line at most.
    void withoutABusTheProgramRunsAsBefore() {
        const QDate today = QDate::currentDate();
        seedTasks({{"all day", today.toString("yyyyMMdd"), {}, {}, false, {}}}, QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A socket path in the fresh temporary directory, where no bus listens, so connecting
        // fails.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + file("no-bus"));
        const int before = dunstCount("history");
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->start(file("quillet"), {});
        QVERIFY(program->waitForStarted(10000));
        QTest::qWait(4000);
        QCOMPARE(stop(*program, SIGTERM), 0);
        // Only error-output lines that mention a notification are counted; the program may write
        // at most one.
        const QStringList said = QString::fromLocal8Bit(program->readAllStandardError()).split('\n', Qt::SkipEmptyParts)
                                     .filter("notification");
        QVERIFY2(said.size() <= 1, qPrintable(said.join('\n')));
        // Neither shown nor in history: nothing reached the server.
        QCOMPARE(dunstCount("history") + dunstCount("displayed"), before);
    }
};

QTEST_MAIN(DesktopNotificationsTest)
#include "DesktopNotificationsTest.moc"
