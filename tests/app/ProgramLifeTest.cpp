// The program as a user's desktop runs it: a copy of it in a folder of its own, started
// as a process, refused when another copy holds the tasks, and stopped by signals.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class ProgramLifeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QString file(const char* name) const { return dir.filePath(name); }

    // Starts the program and waits until it has its task table open with the index.
    std::unique_ptr<QProcess> start() {
        auto program = std::make_unique<QProcess>();
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
