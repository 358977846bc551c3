// Reminders of due tasks on the main window and its real task table, with a clock the
// test sets and a notification sender that records what it was given.

#include "Askreb.h"
#include "Irebuild.h"
#include "Main.h"
#include "ProgramFolderTest.h"
#include "ReminderFixtures.h"
#include "MessageBoxes.h"
#include "PopupHelpWindow.h"
#include "Profile.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "TaskRecord.h"
#include "../support/NextDialog.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kToday(2026, 12, 13);

QDateTime at(int hour, int minute, int second = 0, int days = 0) {
    return QDateTime(kToday.addDays(days), QTime(hour, minute, second));
}

tasks::TaskRecord task(const QString& description, const QString& time, int days = 0, bool done = false,
                       const QString& notes = {}) {
    return {description, kToday.addDays(days).toString("yyyyMMdd"), time, notes, done, {}};
}

QStringList bodies(const RecordingSender& sender) {
    QStringList all;
    for (const auto& n : sender.sent) all << n.body;
    return all;
}

}  // namespace

class RemindersTest : public ProgramFolderTest {
    Q_OBJECT

    // The main window on the test's table, its reminders on the test's clock and sender.
    struct Run {
        TMainScreen window;
        SetClock* clock;
        RecordingSender* sender;

        explicit Run(const QDateTime& time) {
            auto ownClock = std::make_unique<SetClock>();
            auto ownSender = std::make_unique<RecordingSender>();
            clock = ownClock.get();
            sender = ownSender.get();
            clock->time = time;
            window.ReminderClock = std::move(ownClock);
            window.Notifications = std::move(ownSender);
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(!window.FirstActivation, 10000);
        }
        // The clock moves on and the minute's check runs.
        void at(const QDateTime& time) {
            clock->time = time;
            window.Reminders->Check();
        }
        // As a command of the window would add, change or delete tasks.
        void command(const std::function<void()>& change) {
            window.runCommand(change);
        }
        void add(const tasks::TaskRecord& t) {
            command([&] { tasks::AppendTask(window.TodoTable, t); });
        }
    };

    void seed(const std::vector<tasks::TaskRecord>& tasks, const QString& upTo = {}) { seedTasks(tasks, upTo); }
    QString ini() const { return dir->filePath("QUILL.INI"); }
    QString kept() const { return ui::readProfileString(ini(), "Reminders", "AnnouncedUpTo", {}); }

private slots:
    void initTestCase() {
        storage::EngineStart();
        QApplication::setApplicationName("Quillet");
    }
    void init() { useFreshFolder(); }
    void cleanup() { stopAnsweringBoxes(); }

    void aTaskIsToldAtItsMinuteWithItsNote() {
        seed({task("Call mom", "09:30", 0, false, "Bring the photos\nand the cake")}, "2026121309:00");
        Run run(at(9, 10));
        run.at(at(9, 29, 59));
        QVERIFY(run.sender->sent.empty());
        run.at(at(9, 30));
        QCOMPARE(run.sender->sent.size(), size_t{1});
        const ui::Notification& n = run.sender->sent[0];
        QCOMPARE(n.summary, QString("Quillet"));
        QCOMPARE(n.body, QString("09:30 am  Call mom\nBring the photos"));
        QCOMPARE(n.icon, QString("org.quillet.Quillet"));
        QCOMPARE(n.desktopEntry, QString("org.quillet.Quillet"));
        QCOMPARE(n.actions, QStringList({"default", "Show", "show", "Show"}));
        // Kept before it was told: a crash from here on cannot tell it again.
        QCOMPARE(kept(), QString("2026121309:30"));
        run.at(at(9, 31));
        run.at(at(10, 0));
        QCOMPARE(run.sender->sent.size(), size_t{1});
    }

    // A first run tells what fell due earlier today, in one notification; yesterday's and
    // tomorrow's tasks are not among them, nor done ones.
    void whatFellDueWhileClosedComesAtTheStartInOne() {
        seed({task("yesterday", "08:00", -1), task("at eight", "08:00"), task("at nine", "09:00"),
              task("all day", ""), task("done at seven", "07:00", 0, true), task("tomorrow", "08:00", 1)});
        Run run(at(10, 0));
        QCOMPARE(bodies(*run.sender),
                 QStringList({"3 tasks fell due while Quillet was closed\nall day\n08:00 am  at eight\n09:00 am  at nine"}));
    }

    void aTaskOfTheWholeDayIsToldAsItsDayBegins() {
        seed({task("the whole day", "", 1)}, "2026121323:00");
        Run run(at(23, 59));
        QVERIFY(run.sender->sent.empty());
        run.at(at(0, 0, 3, 1));
        QCOMPARE(bodies(*run.sender), QStringList({"the whole day"}));
    }

    void doneAndDeletedTasksAreNotTold() {
        seed({task("done", "09:30", 0, true), task("deleted", "09:30"), task("kept", "09:30")}, "2026121309:00");
        Run run(at(9, 0));
        run.command([&] {
            run.window.TodoTable.First();
            while (tasks::ReadTask(run.window.TodoTable).description != "deleted") run.window.TodoTable.Next();
            run.window.TodoTable.Delete();
        });
        run.at(at(9, 30));
        QCOMPARE(bodies(*run.sender), QStringList({"09:30 am  kept"}));
    }

    // Moving a task moves its reminder; a task told of and then marked done takes its
    // notification back.
    void editsMoveOrTakeBackTheReminder() {
        seed({task("move me", "11:00"), task("finish me", "10:00")}, "2026121309:00");
        Run run(at(9, 0));
        auto change = [&](const QString& description, const std::function<void(tasks::TaskRecord&)>& edit) {
            run.command([&] {
                run.window.TodoTable.First();
                while (tasks::ReadTask(run.window.TodoTable).description != description) run.window.TodoTable.Next();
                tasks::TaskRecord t = tasks::ReadTask(run.window.TodoTable);
                edit(t);
                tasks::ReplaceTask(run.window.TodoTable, t);
            });
        };
        change("move me", [](tasks::TaskRecord& t) { t.time = "09:45"; });
        run.at(at(9, 45));
        QCOMPARE(bodies(*run.sender), QStringList({"09:45 am  move me"}));
        run.at(at(10, 0));
        QCOMPARE(run.sender->sent.size(), size_t{2});
        change("finish me", [](tasks::TaskRecord& t) { t.done = true; });
        QCOMPARE(run.sender->withdrawn, std::vector<uint32_t>({2}));
        run.at(at(11, 0));
        QCOMPARE(run.sender->sent.size(), size_t{2});
    }

    // The File menu's switch, kept in the settings file: off, nothing is told, and what
    // fell due meanwhile is not told later.
    void theMenuSwitchStopsAndStartsTheReminders() {
        seed({task("while off", "09:30"), task("after", "10:00")}, "2026121309:00");
        {
            Run run(at(9, 0));
            QVERIFY(run.window.RemindMe1->isChecked());
            run.window.RemindMe1->trigger();
            QCOMPARE(ui::readProfileString(ini(), "Reminders", "Enabled", {}), QString("0"));
            run.at(at(9, 30));
            QVERIFY(run.sender->sent.empty());
        }
        Run run(at(9, 40));
        QVERIFY(!run.window.RemindMe1->isChecked());
        run.window.RemindMe1->trigger();
        run.at(at(10, 0));
        QCOMPARE(bodies(*run.sender), QStringList({"10:00 am  after"}));
    }

    // The clock put back tells nothing twice; put forward, it tells what it passed; put
    // back by days (a wrong clock mended), the reminders go on from the new time.
    void theRemindersFollowTheClock() {
        seed({task("half past nine", "09:30"), task("ten", "10:00"), task("eleven", "11:00"),
              task("after the mend", "09:01", -3)},
             "2026121309:00");
        Run run(at(9, 0));
        run.at(at(9, 30));
        run.at(at(8, 45));
        run.at(at(9, 31));
        QCOMPARE(bodies(*run.sender), QStringList({"09:30 am  half past nine"}));
        run.at(at(13, 0));
        QCOMPARE(bodies(*run.sender).mid(1), QStringList({"10:00 am  ten", "11:00 am  eleven"}));
        run.at(at(9, 0, 0, -3));
        run.at(at(9, 1, 0, -3));
        QCOMPARE(bodies(*run.sender).mid(3), QStringList({"09:01 am  after the mend"}));
    }

    void aThousandTasksDueAtOnceMakeOneNotification() {
        std::vector<tasks::TaskRecord> many;
        for (int i = 0; i < 1000; ++i) many.push_back(task(QString("task %1").arg(i, 4, 10, QChar('0')), "09:30"));
        seed(many, "2026121309:00");
        Run run(at(9, 0));
        run.at(at(9, 30));
        QCOMPARE(run.sender->sent.size(), size_t{1});
        const QStringList lines = run.sender->sent[0].body.split('\n');
        QCOMPARE(lines.first(), QString("1000 tasks are due"));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.last(), QString("and 995 more"));
    }

    void noTaskIsToldTwiceAcrossARestart() {
        seed({task("once", "09:30"), task("later", "09:40")}, "2026121309:00");
        {
            Run run(at(9, 30));
            QCOMPARE(bodies(*run.sender), QStringList({"09:30 am  once"}));
        }
        Run run(at(9, 35));
        QVERIFY(run.sender->sent.empty());
        run.at(at(9, 40));
        QCOMPARE(bodies(*run.sender), QStringList({"09:40 am  later"}));
    }

    // "Show" makes the task current; one the filter hides is said to be hidden, and the
    // list stays as it was.
    void showBringsTheTaskCurrentUnlessTheFilterHidesIt() {
        seed({task("first", "08:00"), task("shown", "09:30", 0, false, "")}, "2026121309:00");
        Run run(at(9, 0));
        run.window.TodoTable.First();
        run.at(at(9, 30));
        QCOMPARE(run.sender->sent.size(), size_t{1});
        run.sender->choose(1, "show");
        QCOMPARE(tasks::ReadTask(run.window.TodoTable).description, QString("shown"));
        QVERIFY(boxes.isEmpty());
        run.window.TodoTable.First();
        run.window.FilterKeyWords = "zzz";
        run.window.SetUpFilter();
        const long before = run.window.TodoStore.RecNo();
        run.sender->choose(1, "show");
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains("filter"), qPrintable(boxes[0]));
        QCOMPARE(run.window.TodoStore.RecNo(), before);
    }

    // The File menu's switch explains itself: F1 on the highlighted item.
    void theMenuSwitchExplainsItself() {
        Run run(at(9, 0));
        auto* fileMenu = run.window.menuBar()->actions().first()->menu();
        fileMenu->popup(run.window.mapToGlobal(QPoint(0, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(fileMenu));
        fileMenu->setActiveAction(run.window.RemindMe1);
        QTest::keyClick(fileMenu, Qt::Key_F1);
        QTRY_VERIFY(help::SharedPopup().isVisible());
        QVERIFY2(help::SharedPopup().Text().startsWith("Choose this to be reminded of your tasks as they fall due"),
                 qPrintable(help::SharedPopup().Text()));
        help::SharedPopup().CloseHelp();
    }

    // A check between two steps of the list's own walk leaves the list where it was.
    void aCheckLeavesTheListWhereItWas() {
        std::vector<tasks::TaskRecord> list;
        for (int i = 0; i < 20; ++i) list.push_back(task(QString("task %1").arg(i, 2, 10, QChar('0')), QString("%1:00").arg(i + 1, 2, 10, QChar('0'))));
        seed(list, "2026121300:00");
        Run run(at(0, 30));
        run.window.FilterIncludeDone = false;
        run.window.SetUpFilter();
        run.window.TodoTable.First();
        for (int i = 0; i < 5; ++i) run.window.TodoTable.Next();
        run.at(at(12, 0));
        QCOMPARE(tasks::ReadTask(run.window.TodoTable).description, QString("task 05"));
        run.window.TodoTable.Next();
        QCOMPARE(tasks::ReadTask(run.window.TodoTable).description, QString("task 06"));
        // At either end too: the list's next step goes on from there as it would have.
        for (const bool check : {false, true}) {
            QStringList steps;
            run.window.TodoTable.First();
            run.window.TodoTable.Prior();
            if (check) run.at(at(13, 0));
            steps << QString::number(run.window.TodoTable.Bof());
            run.window.TodoTable.Next();
            steps << tasks::ReadTask(run.window.TodoTable).description;
            run.window.TodoTable.Last();
            run.window.TodoTable.Next();
            if (check) run.at(at(14, 0));
            steps << QString::number(run.window.TodoTable.Eof());
            run.window.TodoTable.Prior();
            steps << tasks::ReadTask(run.window.TodoTable).description;
            static QStringList unchecked;
            if (!check) unchecked = steps;
            else QCOMPARE(steps, unchecked);
        }
    }

    // Show chosen while a task is being edited waits for the edit to end: the task edited
    // is the one saved, and the one shown becomes current after.
    void showWaitsForTheTaskBeingEdited() {
        seed({task("edited", "08:00"), task("shown", "09:30")}, "2026121309:00");
        Run run(at(9, 0));
        run.window.TodoTable.First();
        run.at(at(9, 30));
        QCOMPARE(run.sender->sent.size(), size_t{1});
        onNextDialog([&](QDialog& dialog) {
            run.sender->choose(1, "show");
            QTest::qWait(300);
            auto& editor = static_cast<tasks::TTaskEditor&>(dialog);
            editor.Task->setText("edited, and saved");
            editor.OKButton->click();
        });
        run.window.EditButton->click();
        QTRY_COMPARE(tasks::ReadTask(run.window.TodoTable).description, QString("shown"));
        run.window.TodoTable.First();
        QCOMPARE(tasks::ReadTask(run.window.TodoTable).description, QString("edited, and saved"));
    }

    // Checks while the index is being rebuilt miss nothing: what fell due is told once,
    // when the tag it is found in is whole.
    void aCheckDuringARebuildWaitsForTheIndex() {
        std::vector<tasks::TaskRecord> many;
        for (int i = 0; i < 3000; ++i) many.push_back(task(QString("later %1").arg(i), "11:00"));
        many.push_back(task("due during the rebuild", "09:30"));
        seed(many, "2026121309:00");
        Run run(at(9, 0));
        QTimer duringRebuild;
        int checks = 0;
        connect(&duringRebuild, &QTimer::timeout, [&] {
            if (!qobject_cast<tasks::TRebuildInd*>(QApplication::activeModalWidget())) return;
            ++checks;
            run.at(at(9, 30));
        });
        duringRebuild.start(0);
        onNext<tasks::TAskRebuild>([](tasks::TAskRebuild& ask) { ask.OKButton->click(); });
        run.window.RebuildIndexes1Click();
        duringRebuild.stop();
        QVERIFY(checks > 0);
        run.at(at(9, 31));
        QCOMPARE(bodies(*run.sender), QStringList({"09:30 am  due during the rebuild"}));
    }
};

QTEST_MAIN(RemindersTest)
#include "RemindersTest.moc"
