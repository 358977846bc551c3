// The task commands end to end: the main window on real files, driven through its
// buttons and dialogs, with the table read back from disk afterwards.

#include "Datesel.h"
#include "Filterf.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "xbengine.h"
#include "../support/NextDialog.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// One task as typed into the editor; a null description leaves the editor's own description
// untouched, while every other field is always written, so empty strings clear them.
struct TaskInput {
    QString description, date, time, keys, notes;
    bool done = false;
};

// Fills the editor the next command shows and presses OK.
void typeIntoNextEditor(const TaskInput& task) {
    // The task is captured by value because the handler runs only when the next dialog appears,
    // after this function has returned.
    onNextDialog([task](QDialog& dialog) {
        auto& editor = static_cast<tasks::TTaskEditor&>(dialog);
        // Only a null description is skipped: adding {QString(), ...} keeps the editor's default
        // text, which is stored as "{Task description}".
        if (!task.description.isNull()) editor.Task->setText(task.description);
        editor.DateEdit->setText(task.date);
        editor.TimeEdit->setText(task.time);
        editor.KeyWords->setText(task.keys);
        editor.Notes->setPlainText(task.notes);
        // Done is set on every call, so a TaskInput with done false unchecks a task that was done
        // when the editor opened.
        editor.IsDone->setChecked(task.done);
        editor.OKButton->click();
    });
}

}  // namespace

class TaskCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // The text of every message box shown during a test, in the order they appeared.
    QStringList boxes;
    // What every message box returns; init sets it back to Yes before each test.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    static void start(TMainScreen& w) {
        w.show();
        // Waits up to ten seconds for the window to clear FirstActivation before the test drives
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
    }
    static void add(TMainScreen& w, const TaskInput& task) {
        // The handler is armed before the click, since the editor appears while the New command
        // runs.
        typeIntoNextEditor(task);
        w.NewButton->click();
    }
    // Reads the description of the record the table cursor is on.
    static QString current(TMainScreen& w) { return w.TodoTable.FieldByName("DESCRIPT").AsString(); }
    // The tasks the list shows, first to last; the last one stays current.
    static QStringList listed(TMainScreen& w) {
        QStringList shown;
        // The loop ends with the cursor past the end, so callers that need a current task move the
        // cursor again.
        for (w.TodoTable.First(); !w.TodoTable.Eof(); w.TodoTable.Next()) shown << current(w);
        return shown;
    }

    // The tasks on disk, not deleted, in file order: "description|date|time|done|keys|notes".
    QStringList onDisk() {
        QStringList rows;
        // A table that cannot be opened yields one row with the engine's error text, so the
        // caller's comparison fails showing why.
        if (xb_Use(dir->filePath("QUILL.DBF").toLocal8Bit().constData(), "", XB_READONLY, 2) == 0) return {QString("no table: ") + xb_ErrorText()};
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
            // Deleted records stay in the file until packed, so they are skipped here to match
            // what the list shows.
            if (xb_Deleted()) continue;
            char* memo = xb_GetMemo("NOTE", 0);
            // Each row joins six fields with '|' and turns the note's CRLF line breaks into '/',
            // so "first line\nsecond line" reads back as "first line/second line".
            rows << QStringList{xb_GetTrimString("DESCRIPT"), xb_GetTrimString("DATE"), xb_GetTrimString("TIME"),
                                xb_GetLogical("DONE") ? "T" : "F", xb_GetTrimString("KEYS"),
                                QString(memo ? memo : "").replace("\r\n", "/")}
                        .join('|');
            // The memo text has been copied into the row, so its buffer is given back on every
            // record.
            xb_MemDealloc(memo);
        }
        // The table is closed before returning so that the next window can open it.
        xb_Close();
        return rows;
    }
    // A table holding the given tasks, made through the New command.
    void seed(std::initializer_list<TaskInput> tasks) {
        // Each seed uses a window of its own, which is destroyed when seed returns; the tests
        // likewise let every window go out of scope before calling onDisk.
        TMainScreen w;
        start(w);
        for (const auto& task : tasks) add(w, task);
    }

private slots:
    void initTestCase() {
        storage::EngineStart();
        // Dates are typed as month/day/year under this locale, so "1/6/2027" is stored as
        // 20270106.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QApplication::setApplicationName("Quillet");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Each test gets an empty temporary folder as the program's folder, and so a fresh table.
        setProgramDirectory(dir->path());
        boxes.clear();
        answer = QMessageBox::Yes;
        // The handler stands in for the real message boxes: it records the text and returns the
        // chosen answer, so no box waits for a click.
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return answer;
        });
    }
    // The handler captures this test object, so it is removed before the object can go away.
    void cleanup() { ui::setMessageHandler({}); }

    void addAndEditStoreWhatWasTyped() {
        {
            TMainScreen w;
            start(w);
            add(w, {QString(), "", "", "", "", false});
            // This task is replaced by the edit below: the stored row keeps only the edited
            // fields, with its notes cleared and done unchecked.
            add(w, {"Buy milk", "1/5/2027", "4p", QString(70, 'k'), "first line\nsecond line", true});
            QCOMPARE(current(w), "Buy milk");
            QVERIFY(w.EditButton->isVisible());
            typeIntoNextEditor({"Buy oat milk", "1/6/2027", "", "shop", "", false});
            w.EditButton->click();
            QCOMPARE(current(w), "Buy oat milk");
        }
        QCOMPARE(onDisk(), QStringList({"{Task description}|||F||", "Buy oat milk|20270106||F|shop|"}));
        {
            TMainScreen w;
            start(w);
            // The time "16" is stored as 16:00 and the seventy key letters are cut to sixty, as
            // the KEYS field holds.
            add(w, {"Call home", "12/31/2026", "16", QString(70, 'k'), "first line\nsecond line", true});
        }
        QCOMPARE(onDisk().last(), "Call home|20261231|16:00|T|" + QString(60, 'k') + "|first line/second line");
        {
            TMainScreen w;
            start(w);
            w.TodoTable.First();
            w.TodoTable.Next();  // undated first, then by date
            QCOMPARE(current(w), "Call home");
            // Empty date and time clear the stored ones, giving "Call home|||F||".
            typeIntoNextEditor({"Call home", "", "", "", "", false});  // both boxes cleared
            w.EditButton->click();
        }
        QCOMPARE(onDisk().last(), "Call home|||F||");
    }

    void cancelInTheEditorWritesNothing() {
        seed({{"Keep me", "", "", "", "", false}});
        {
            TMainScreen w;
            start(w);
            onNextDialog([](QDialog& editor) {
                static_cast<tasks::TTaskEditor&>(editor).Task->setText("Changed");
                editor.reject();
            });
            w.EditButton->click();
        }
        QCOMPARE(onDisk(), QStringList("Keep me|||F||"));
    }

    void cloneOfADoneTaskIsNotDone() {
        seed({{"Pay rent", "2/1/2027", "9:30", "home", "bank\ntransfer", true}});
        {
            TMainScreen w;
            start(w);
            // Answered No, the first clone writes nothing; answered Yes, the second adds a copy
            // that is not done but keeps date, time, keys and notes.
            answer = QMessageBox::No;
            w.CloneButton->click();
            answer = QMessageBox::Yes;
            w.CloneButton->click();
            QCOMPARE(boxes, QStringList({"Clone this task?", "Clone this task?"}));
        }
        QCOMPARE(onDisk(), QStringList({"Pay rent|20270201|09:30|T|home|bank/transfer",
                                        "Pay rent|20270201|09:30|F|home|bank/transfer"}));
    }

    void deleteMakesTheFollowingTaskCurrent() {
        // Three dated tasks, listed A, B, C by date.
        seed({{"A", "1/1/2027", "", "", "", false}, {"B", "1/2/2027", "", "", "", false},
              {"C", "1/3/2027", "", "", "", false}});
        {
            TMainScreen w;
            start(w);
            w.TodoTable.First();
            w.TodoTable.Next();
            QCOMPARE(current(w), "B");
            // Declining the question keeps B in the table and current.
            answer = QMessageBox::No;
            w.DeleteButton->click();
            QCOMPARE(current(w), "B");
            answer = QMessageBox::Yes;
            w.DeleteButton->click();
            // The question's text ends in a space.
            QCOMPARE(boxes.last(), "Delete this task? ");
            QCOMPARE(current(w), "C");
            w.DeleteButton->click();  // the last task of the list
            QVERIFY(w.EditButton->isVisible());
            // Deleting C, the last listed task, makes A current: there is no following task.
            QCOMPARE(current(w), "A");
            w.DeleteButton->click();
            // With the table empty, Edit and Delete are hidden and only New is left.
            QVERIFY(!w.EditButton->isVisible() && !w.DeleteButton->isVisible());
            QVERIFY(w.NewButton->isVisible());
        }
        QCOMPARE(onDisk(), QStringList());
    }

    void doneTogglesFromTheButtonAndTheDoneColumn() {
        seed({{"Water plants", "", "", "", "", false}});
        {
            TMainScreen w;
            start(w);
            w.DoneToggleButton->click();
            QVERIFY(w.TodoTable.FieldByName("DONE").AsBoolean());
            const int doneColumn = 3;  // Date, Time, Task, Done?, Key words
            // Double-clicking the Done column toggles done instead of opening the editor.
            w.ActiveGrid->setCurrentIndex(w.ActiveGrid->model()->index(0, doneColumn));
            w.ActiveGridDblClick();
            QVERIFY(!w.TodoTable.FieldByName("DONE").AsBoolean());
            QTest::mouseDClick(w.ActiveNotes->viewport(), Qt::LeftButton);  // the notes follow the grid's column
        }
        // The three toggles leave the task done: the button set it, the grid's Done column cleared
        // it, and the notes double-click, following that column, set it again.
        QCOMPARE(onDisk(), QStringList("Water plants|||T||"));
        {
            TMainScreen w;
            start(w);
            // Column 2 holds the task's description, so the double-click opens the editor.
            w.ActiveGrid->setCurrentIndex(w.ActiveGrid->model()->index(0, 2));
            typeIntoNextEditor({"Water the plants", "", "", "", "", true});
            w.ActiveGridDblClick();  // any other column edits
        }
        QCOMPARE(onDisk(), QStringList("Water the plants|||T||"));
    }

    void theCalendarJumpFindsTheDayOrTheNextOne() {
        // Three tasks share 3/10/2027; the untimed one is listed before the timed ones that day.
        seed({{"late", "3/10/2027", "18:00", "", "", false}, {"untimed", "3/10/2027", "", "", "", false},
              {"early", "3/10/2027", "8:00", "", "", false}, {"after", "3/12/2027", "", "", "", false},
              {"before", "3/1/2027", "", "", "", false}});
        TMainScreen w;
        start(w);
        struct Case {
            QDate day;
            const char* lands;
        } cases[] = {{{2027, 3, 10}, "untimed"}, {{2027, 3, 11}, "after"}, {{2027, 2, 1}, "before"}};
        for (const auto& c : cases) {
            onNextDialog([day = c.day](QDialog& dialog) {
                static_cast<tasks::TDateSelector&>(dialog).Calendar->setSelectedDate(day);
                dialog.accept();
            });
            w.CalendarButton->click();
            QCOMPARE(current(w), QString(c.lands));
        }
        // A cancelled calendar leaves the current task where the last jump put it.
        onNextDialog([](QDialog& dialog) { dialog.reject(); });
        w.CalendarButton->click();
        QCOMPARE(current(w), QString("before"));
        onNextDialog([](QDialog& dialog) {
            static_cast<tasks::TDateSelector&>(dialog).Calendar->setSelectedDate(QDate(2027, 4, 1));
            dialog.accept();
        });
        w.CalendarButton->click();
        // A day after every task leaves the cursor past the end of the list.
        QVERIFY(w.TodoTable.Eof());
    }

    void theFilterDialogKeepsOrDropsTheChoices() {
        seed({{"home task", "", "", "Home", "", false}, {"school task", "", "", "school", "", true}});
        TMainScreen w;
        start(w);
        // The handler is armed before Filterbutton is clicked, and its values are captured by copy
        // since it runs while the dialog is open.
        auto choose = [&](int dateChoice, bool includeDone, const QString& keys, bool ok) {
            onNextDialog([=](QDialog& dialog) {
                auto& form = static_cast<tasks::TFilterForm&>(dialog);
                form.setDateChoice(dateChoice);
                form.IncludeDone->setChecked(includeDone);
                form.KeyWords->setText(keys);
                ok ? form.OKButton->click() : form.CancelButton->click();
            });
            w.Filterbutton->click();
        };
        // The keywords are kept as typed, leading space included, and pick out the task keyed Home
        // but not the one keyed school.
        choose(0, true, " ome", true);
        QCOMPARE(listed(w), QStringList("home task"));
        choose(0, false, "school", false);  // cancelled: the filter stays
        QCOMPARE(w.FilterKeyWords, " ome");
        QCOMPARE(listed(w), QStringList("home task"));
        // The only school task is done, and done tasks are now left out, so the list is empty and
        // Edit is hidden.
        choose(0, false, "school", true);  // the only school task is done
        QVERIFY(!w.EditButton->isVisible());
        // Reset clears the keywords and lets done tasks in again, with no message box.
        onNextDialog([](QDialog& dialog) { static_cast<tasks::TFilterForm&>(dialog).ResetButton->click(); });
        w.Filterbutton->click();
        QVERIFY(w.EditButton->isVisible());
        QCOMPARE(w.FilterKeyWords, "");
        QVERIFY(w.FilterIncludeDone);
        QVERIFY(boxes.isEmpty());
        QStringList many;
        for (int i = 0; i < 3000; ++i) many << QString("k%1").arg(i);
        choose(0, true, many.join(','), true);  // too long for the engine: said, and the list stays
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith("The filter could not be applied"));
        QCOMPARE(listed(w), QStringList({"home task", "school task"}));
        // The dialog's choices are those of the filter still in force.
        QCOMPARE(w.FilterKeyWords, "");
        QVERIFY(w.FilterIncludeDone);
    }

    // The task editor's calendar button shows the main window's calendar picture.
    void bothCalendarButtonsShowOnePicture() {
        TMainScreen w;
        start(w);
        // The editor is shown so that its button has been laid out and drawn before it is grabbed.
        w.TaskEditor->show();
        const QImage editors = w.TaskEditor->CalendarButton->grab().toImage();
        w.TaskEditor->hide();
        QCOMPARE(editors, w.CalendarButton->grab().toImage());
    }

    void aNewTaskOutsideTheFilterLeavesTheListOnReload() {
        // The date is today's, typed in month/day/year.
        seed({{"today's", QDate::currentDate().toString("M/d/yyyy"), "", "", "", false}});
        TMainScreen w;
        start(w);
        // Under this date choice next year's task falls outside the list.
        w.FilterDateChoice = 1;
        w.SetUpFilter();
        add(w, {"next year's", QDate::currentDate().addYears(1).toString("M/d/yyyy"), "", "", "", false});
        // Reapplying the filter drops the task just added, since it no longer matches.
        w.SetUpFilter();
        QCOMPARE(listed(w), QStringList("today's"));
    }

    void anErrorEndsTheCommandWithTheErrorBox() {
        seed({{"Keep me", "", "", "", "", false}});
        {
            TMainScreen w;
            start(w);
            // The change runs as a command does; setting a character the table cannot store raises
            // an error that ends the command.
            w.runCommand([&w] {
                w.TodoTable.Edit();
                w.TodoTable.FieldByName("DESCRIPT").SetAsString("Ωmega");  // not in the table's code page
            });
            QCOMPARE(boxes.size(), 1);
            QVERIFY(boxes[0].contains("DESCRIPT"));
            // After the error the table is back in Browse and the window still offers Edit, and
            // nothing was written.
            QVERIFY(w.TodoTable.state() == dataset::TTable::State::Browse);
            QVERIFY(w.EditButton->isVisible());
        }
        QCOMPARE(onDisk(), QStringList("Keep me|||F||"));
    }

    void screenshot() {
        const QString out = qEnvironmentVariable("QUILLET_SHOTS");
        // Skipped unless the variable names a folder to write the picture to.
        if (out.isEmpty()) QSKIP("set QUILLET_SHOTS to a folder to save the window's picture");
        std::vector<TaskInput> many = {{"Pay rent", "2/1/2027", "9:30", "home", "bank\ntransfer", true},
                                       {"Call the school", "2/3/2027", "4p", "school", "", false}};
        for (int i = 3; i <= 20; ++i)
            many.push_back({QString("Task number %1").arg(i), QString("3/%1/2027").arg(i), "", "", "", false});
        // seed takes a list fixed at compile time, so the tasks are added one window at a time.
        for (const TaskInput& t : many) seed({t});
        TMainScreen w;
        start(w);
        QVERIFY(w.grab().save(out + "/commands.png"));
    }
};

QTEST_MAIN(TaskCommandsTest)
#include "TaskCommandsTest.moc"
