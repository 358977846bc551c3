// The main window on real files in a directory of its own: the first run, a missing
// index, a second copy, the exit question and the layout.

#include "EngineProgress.h"
#include "HelpViewer.h"
#include "Printers.h"
#include "Main.h"
#include "../support/NextDialog.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include "Askreb.h"
#include "Irebuild.h"
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

// Exercises TMainScreen on real files. Each test function gets a fresh temporary folder as the
// program directory. Every message box is caught, recorded as "caption: text" and answered with
// `answer`, so no modal box ever waits for a user.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Recreated in init before each test, so every test starts with no table, memo or index files;
    // replacing the pointer deletes the previous folder.
    std::unique_ptr<QTemporaryDir> dir;
    // Each box shown during the current test; tests clear it when only the boxes of a later step
    // should count.
    QStringList boxes;
    // What the handler returns for every box; init resets it to Yes so a test that answers No does
    // not carry that into the next.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // Full path of a file in the current test's folder; only valid once init has made `dir`.
    QString file(const char* name) { return dir->filePath(name); }
    // Polls while running the event loop until the window clears FirstActivation, and fails after
    // ten seconds; the tests look at the table and buttons only after this.
    static void waitForFirstActivation(TMainScreen& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000); }

private slots:
    // Runs once for the whole test run: the engine and its progress hook are started before any
    // window is built.
    void initTestCase() {
        storage::EngineStart();
        ui::installEngineProgress();
        QApplication::setApplicationName("Quillet");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Must come before any TMainScreen is made, since the tests expect the window's files in
        // this folder.
        setProgramDirectory(dir->path());
        boxes.clear();
        answer = QMessageBox::Yes;
        // The handler captures `this`, so cleanup must remove it before the next test or the end
        // of the run.
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.caption + ": " + r.text;
            return answer;
        });
    }
    void cleanup() { ui::setMessageHandler({}); }

    void theFirstRunCreatesTheTableAndItsIndex() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // The first run makes all three files: the .DBF table, its .FPT memo file and its .CDX
        // index.
        QVERIFY(QFile::exists(file("QUILL.DBF")));
        QVERIFY(QFile::exists(file("QUILL.FPT")));
        QVERIFY(QFile::exists(file("QUILL.CDX")));
        QStringList fields;
        // Calculated fields are skipped, so only the stored columns are compared.
        for (const auto& f : w.TodoTable.Fields())
            if (!f->Calculated()) fields << f->FieldName();
        QCOMPARE(fields, QStringList({"DESCRIPT", "NOTE", "DONE", "TIME", "DATE", "KEYS"}));  // in the grid's order
        // Makes the window's cursor the engine's current work area, so the engine queries that
        // follow read this table.
        xb_Select(static_cast<int>(w.TodoTable.cursor()));
        QCOMPARE(xb_SysProp(3000, 0), 4);
        // The active order must be the DATETIME tag.
        QCOMPARE(QString(xb_TagName(xb_IndexOrd())), QString("DATETIME"));
        // An empty list offers only New, Filter, Help, "?" and Exit.
        QVERIFY(w.NewButton->isVisible());
        QVERIFY(w.Filterbutton->isVisible());
        QVERIFY(w.Helpbutton->isVisible() && w.MouseHelpbutton->isVisible() && w.ExitButton->isVisible());
        for (QWidget* hidden : {static_cast<QWidget*>(w.EditButton), static_cast<QWidget*>(w.DeleteButton),
                                static_cast<QWidget*>(w.CloneButton), static_cast<QWidget*>(w.DoneToggleButton),
                                static_cast<QWidget*>(w.PrintButton), static_cast<QWidget*>(w.CalendarButton)})
            QVERIFY(!hidden->isVisible());
        QVERIFY(w.TaskPanel->isVisible());
        QCOMPARE(QSize(w.width(), w.height() - w.menuBar()->height()), QSize(602, 405));  // below the menu bar
        // The notes pane needs no scroll bar beside its caption; the memo keeps its own.
        QVERIFY(!w.PaneSplit1->pane(1)->verticalScrollBar()->isVisible());
        // The memo pane keeps a usable height of at least 24 pixels.
        QVERIFY(w.ActiveNotes->height() >= 24);
    }

    void aMissingIndexIsRebuiltWithoutAsking() {
        {
            // This window lives in its own block so that its destructor closes the table and index
            // before the index file is deleted.
            TMainScreen w;
            w.show();
            waitForFirstActivation(w);
            w.TodoTable.Append();
            w.TodoTable.FieldByName("DESCRIPT").SetAsString("kept");
            w.TodoTable.Post();
        }
        QVERIFY(QFile::remove(file("QUILL.CDX")));
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        QVERIFY(QFile::exists(file("QUILL.CDX")));
        // The rebuild must be silent: no box of any kind.
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w.TodoTable.FieldByName("DESCRIPT").AsString(), QString("kept"));
        // Edit shows because the list now holds the one kept task.
        QVERIFY(w.EditButton->isVisible());
    }

    // The descriptions the main window lists, walking its table from the top.
    static QStringList listed(TMainScreen& w) {
        // Moves the table's cursor to Eof, so a caller's current record is lost.
        QStringList seen;
        for (w.TodoTable.First(); !w.TodoTable.Eof(); w.TodoTable.Next())
            seen << w.TodoTable.FieldByName("DESCRIPT").AsString();
        return seen;
    }

    void addTasks(const QStringList& descriptions) {
        // Each call opens and then destroys its own window, so the files are closed cleanly when
        // it returns.
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        for (const QString& d : descriptions) {
            w.TodoTable.Append();
            w.TodoTable.FieldByName("DESCRIPT").SetAsString(d);
            w.TodoTable.Post();
        }
    }

    // An index the engine cannot trust is rebuilt, without asking, before any task shows.
    // One the engine found wrong is set aside, and the user told why; the index of a run
    // that ended without closing the table is simply built anew.
    void anUntrustedIndexIsRebuiltBeforeAnyTaskIsShown() {
        // Builds an index that belongs to another table: two tasks, with their CDX kept as
        // OTHER.CDX. The table and memo are then deleted, so the next addTasks starts a new table.
        addTasks({"other one", "other two"});
        QVERIFY(QFile::rename(file("QUILL.CDX"), file("OTHER.CDX")));
        for (const char* name : {"QUILL.DBF", "QUILL.FPT"}) QVERIFY(QFile::remove(file(name)));
        const QStringList mine = {"a", "b", "c", "d", "e"};
        addTasks(mine);
        // A copy of the five-task table after a clean close; each case writes a changed copy of
        // these bytes, so no change carries over to the next case.
        QByteArray table = [&] {
            QFile f(file("QUILL.DBF"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const struct {
            const char* what;
            bool leftInUse;
            bool foreignIndex;
        } cases[] = {{"left in use", true, false}, {"a restored index of another table", false, true}};
        for (const auto& c : cases) {
            // Removes any index set aside by the previous case, so the check below sees only this
            // case's result.
            QFile::remove(file("QUILL.CDX.bad"));
            if (c.foreignIndex) {
                QFile::remove(file("QUILL.CDX"));
                QVERIFY(QFile::copy(file("OTHER.CDX"), file("QUILL.CDX")));
            }
            QByteArray damaged = table;
            damaged[24] = c.leftInUse ? 1 : 0;
            QFile f(file("QUILL.DBF"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
            f.close();
            // Only the boxes of this window's start count.
            boxes.clear();
            TMainScreen w;
            w.show();
            waitForFirstActivation(w);
            // A foreign index is kept aside; this table's own stale one is simply replaced.
            QCOMPARE(QFile::exists(file("QUILL.CDX.bad")), c.foreignIndex);
            QVERIFY2(QFile::exists(file("QUILL.CDX")), c.what);
            // All five tasks, in the order they were added, show that a working index for this
            // table is in use.
            QCOMPARE(listed(w), mine);
            if (c.foreignIndex) {
                // Exactly one box, naming both the cause and the rebuild.
                QCOMPARE(boxes.size(), 1);
                QVERIFY2(boxes[0].contains("QUILL.CDX was built for another table"), qPrintable(boxes[0]));
                QVERIFY2(boxes[0].contains("The index QUILL.CDX was rebuilt."), qPrintable(boxes[0]));
            } else {
                QVERIFY(boxes.isEmpty());
            }
        }
    }

    void aTornTableShowsItsWholeTasksAndSaysWhichWasLeftOut() {
        // Three tasks, then the file is cut short so that the third record is incomplete.
        addTasks({"first", "second", "third"});
        QFile f(file("QUILL.DBF"));
        QVERIFY(f.resize(f.size() - 2));  // the end mark and the last byte of the last task
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // The incomplete third record is dropped; the first two remain.
        QCOMPARE(listed(w), QStringList({"first", "second"}));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains("ends inside record 3: that record was incomplete and is left out"),
                 qPrintable(boxes[0]));
    }

    // The program's folder may have any name the system allows.
    void theTasksLiveInAFolderOfAnyName() {
        // The folder name holds spaces and non-ASCII characters, so paths are checked beyond plain
        // ASCII.
        const QString folder = dir->filePath(QString::fromUtf8("Caf\u00e9 \u00fcn\u00ef \u65e5\u672c"));
        QVERIFY(QDir().mkpath(folder));
        // Replaces the folder set by init; addTasks and the window below must both use this one.
        setProgramDirectory(folder);
        addTasks({"kept"});
        QVERIFY(QFile::exists(folder + "/QUILL.DBF"));
        QVERIFY(QFile::exists(folder + "/QUILL.CDX"));
        TMainScreen w;
        w.show();
        // A second start in the same folder must find the task and show no box.
        waitForFirstActivation(w);
        QCOMPARE(listed(w), QStringList({"kept"}));
        QVERIFY(boxes.isEmpty());
    }

    // A filter of forty key words reaches the engine whole and selects by all of them.
    void aFilterOfFortyKeyWordsApplies() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        QStringList words;
        // The arguments pad to two digits with '0', giving keyword00 to keyword39; for example, 7
        // gives "keyword07".
        for (int i = 0; i < 40; ++i) words << QString("keyword%1").arg(i, 2, 10, QChar('0'));
        // One task matches only the last word and one matches none, so the filter must keep only
        // the first.
        for (const QString& key : {QString("keyword39"), QString("other")}) {
            w.TodoTable.Append();
            w.TodoTable.FieldByName("DESCRIPT").SetAsString("task " + key);
            w.TodoTable.FieldByName("KEYS").SetAsString(key);
            w.TodoTable.Post();
        }
        w.FilterKeyWords = words.join(",");
        // SetUpFilter builds the engine filter from the comma-joined key words; any complaint
        // would show as a box.
        w.SetUpFilter();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join("; ")));
        // More than 255 characters shows the filter reached the engine without being cut at that
        // length.
        QVERIFY(w.TodoStore.DBFilter().size() > 255);
        QCOMPARE(listed(w), QStringList({"task keyword39"}));
    }

    // Centred on a main window near the screen's corner, a dialog still lies wholly on
    // the screen, its buttons within reach.
    void aDialogCentredNearTheScreensEdgeStaysOnTheScreen() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        const QRect room = w.screen()->availableGeometry();
        // Leaves only about 100 by 60 pixels of the window inside the bottom-right of the
        // available area, so a dialog centred on it would run off the screen.
        w.move(room.right() - 100, room.bottom() - 60);
        QDialog dialog(&w);
        // The dialog is larger than the part of the window still on the screen.
        dialog.resize(373, 345);
        CenterOnMainWindow(dialog);
        // A window not yet shown has no frame; the platform may still add a pixel's margin.
        const QRect onScreen = room.adjusted(-1, -1, 1, 1);
        QVERIFY(onScreen.contains(dialog.frameGeometry()));
        // The same check with the window pushed off the top-left corner.
        w.move(room.left() - 400, room.top() - 300);
        CenterOnMainWindow(dialog);
        QVERIFY(onScreen.contains(dialog.frameGeometry()));
    }

    void aSecondCopyIsRefusedAndTheFirstKeepsItsData() {
        TMainScreen first;
        first.show();
        waitForFirstActivation(first);
        first.TodoTable.Append();
        first.TodoTable.FieldByName("DESCRIPT").SetAsString("mine");
        first.TodoTable.Post();
        // Built while the first window still holds the table open.
        TMainScreen second;
        second.show();
        // The refused window hides itself; QTRY polls until it has.
        QTRY_VERIFY(!second.isVisible());
        QVERIFY(second.TableOpenFailed);
        // Exactly one box, with the caption "Information".
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Information: We were unable to open the Todo file: QUILL.DBF\n"), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains("in use by another program"), qPrintable(boxes[0]));
        // The first window's record is untouched by the refused open.
        QCOMPARE(first.TodoTable.FieldByName("DESCRIPT").AsString(), QString("mine"));
    }

    void closingAsksFirstButNotDuringTheFirstActivation() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // Answering No must cancel the close and leave the window shown.
        answer = QMessageBox::No;
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(boxes.contains("Confirm: Exit program?"));
        answer = QMessageBox::Yes;
        w.close();
        QVERIFY(!w.isVisible());
        boxes.clear();
        // Never shown, so FirstActivation is still set and close must not ask.
        TMainScreen early;
        early.close();  // before its first activation
        QVERIFY(boxes.isEmpty());
    }

    void rebuildingPacksKeepsTheFilterAndReportsDone() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        for (const char* task : {"one", "two", "three"}) {
            w.TodoTable.Append();
            w.TodoTable.FieldByName("DESCRIPT").SetAsString(task);
            w.TodoTable.FieldByName("DATE").SetAsString("20261212");
            w.TodoTable.Post();
        }
        // The first record in DATETIME order is marked deleted and must be removed for good by the
        // pack.
        w.TodoTable.First();
        w.TodoTable.Delete();  // "one" is marked deleted
        w.FilterKeyWords = "";
        w.FilterIncludeDone = false;
        w.SetUpFilter();
        // Kept so the test can check that the rebuild restores exactly this filter.
        const QString filter = w.TodoStore.DBFilter();
        // Answer the prompt with OK when it appears; record the gauge as it moves.
        QList<int> gauge;
        bool watching = false;
        QTimer poll;
        // RebuildIndexes1Click blocks in modal dialogs, so the answer and the gauge hook must come
        // from a timer firing inside their event loops; it ticks every millisecond.
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* ask = qobject_cast<tasks::TAskRebuild*>(modal)) ask->OKButton->click();
            // `watching` makes the valueChanged connection once, not on every tick while the
            // progress dialog is up.
            if (auto* progress = qobject_cast<tasks::TRebuildInd*>(modal); progress && !watching) {
                watching = true;
                connect(progress->Gauge1, &QProgressBar::valueChanged, [&](int value) { gauge << value; });
            }
        });
        poll.start(1);
        w.RebuildIndexes1Click();
        poll.stop();
        QVERIFY(boxes.contains("Information: Done!"));
        QVERIFY(gauge.contains(100));
        QCOMPARE(gauge.last(), 0);  // full at the end of the re-index phase, then put back to 0
        // Three tasks added, one deleted, two left after the pack.
        QCOMPARE(w.TodoStore.RecCount(), 2);  // the deleted task is gone for good
        QCOMPARE(w.TodoStore.DBFilter(), filter);
        // Reselects the window's work area so the engine queries read this table.
        xb_Select(static_cast<int>(w.TodoTable.cursor()));
        QCOMPARE(QString(xb_TagName(xb_IndexOrd())), QString("DATETIME"));
        QCOMPARE(xb_SysProp(1006, 0), 1);  // deleted records hidden again
    }

    void aCancelledRebuildDoesNothing() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // Fires inside the prompt's event loop and presses Cancel; the 50 ms delay gives the
        // prompt time to become the active modal widget.
        QTimer::singleShot(50, [] {
            if (auto* ask = qobject_cast<tasks::TAskRebuild*>(QApplication::activeModalWidget())) ask->CancelButton->click();
        });
        w.RebuildIndexes1Click();
        // After a cancel no box appears, not even "Done!".
        QVERIFY(boxes.isEmpty());
    }

    void progressKeysMoveTheGaugeForwardOnly() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // Never shown; the reports are sent to it directly as events.
        tasks::TRebuildInd dialog(w.Store);
        QList<int> shown;
        // Four tags each report from their own start.
        for (int tag = 0; tag < 4; ++tag) {
            for (int percent : {10, 50, 100}) {
                // Each report is a key press whose code is the negative percent kept to 16 bits:
                // 10 gives 0xFFF6, and 100 gives 0xFF9C.
                QKeyEvent key(QEvent::KeyPress, (-percent) & 0xFFFF, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &key);
                shown << dialog.Gauge1->value();
            }
        }
        // The gauge never moves back across all twelve reports.
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        QCOMPARE(shown.first(), 2);  // 10 of 400, rounded
        QCOMPARE(shown.last(), 92);  // each later tag's first report only resets the mark: 370 of 400
    }

    void keysStartTheCommands() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        // The spies count clicks, which the key shortcuts must produce on the buttons.
        QSignalSpy news(w.NewButton, &QAbstractButton::clicked);
        QSignalSpy deletes(w.DeleteButton, &QAbstractButton::clicked);
        // Key shortcuts reach only the active window, so it is made active again after each editor
        // dialog closes.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Each shortcut that clicks New opens an editor; onNextDialog rejects it so keyClick
        // returns.
        onNextDialog([](QDialog& editor) { editor.reject(); });
        QTest::keyClick(w.ActiveGrid, Qt::Key_Insert);
        QApplication::setActiveWindow(&w);
        onNextDialog([](QDialog& editor) { editor.reject(); });
        QTest::keyClick(w.ActiveGrid, Qt::Key_Plus, Qt::KeypadModifier);
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.ActiveGrid, Qt::Key_Plus);  // the main keyboard's "+" is no shortcut
        // Only Insert and the keypad "+" counted.
        QCOMPARE(news.count(), 2);
        // While a menu is open its keys are its own.
        QMenu* file = w.menuBar()->actions().first()->menu();
        file->popup(w.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Insert sent while the menu's popup is active goes to the menu, so New is not clicked.
        QTest::keyClick(file, Qt::Key_Insert);
        file->close();
        QCOMPARE(news.count(), 2);
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.ActiveGrid, Qt::Key_Delete);  // hidden on an empty list
        QCOMPARE(deletes.count(), 0);
        answer = QMessageBox::Yes;
        // Alt+X asks to exit; with the answer Yes the window closes.
        QTest::keyClick(w.ActiveGrid, Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!w.isVisible());
    }

    void theWindowIsPlacedByTheScreensSize() {
        TMainScreen w;
        // Explicit rectangles make the result independent of the real screen.
        w.placeOnScreen(QRect(0, 0, 640, 480));
        // On a 640 by 480 screen the window sits at the top-left corner.
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(QSize(w.width(), w.height() - w.menuBar()->sizeHint().height()), QSize(602, 405));
        w.placeOnScreen(QRect(0, 0, 1024, 768));
        // Larger screens centre it: a width of 1024 gives x = (1024 - 602) / 2 = 211.
        QCOMPARE(w.pos(), QPoint((1024 - 602) / 2, (768 - w.height()) / 2));
        w.placeOnScreen(QRect(0, 0, 800, 600));
        QCOMPARE(w.pos(), QPoint((800 - 602) / 2, (600 - w.height()) / 2));
    }

    void theHelpFileHasEveryTopicTheProgramOpens() {
        // The help file's path comes from the QUILLET_HELP_FILE macro.
        const QString help = QString(QUILLET_HELP_FILE);
        // Each topic must have a title and more than 100 characters of HTML.
        for (int topic : {1004, 1007, 1009, 1015, 1017, 1018}) {
            ui::HelpTopic found;
            QVERIFY2(ui::readHelpTopic(help, topic, found), qPrintable(QString::number(topic)));
            QVERIFY(!found.title.isEmpty());
            QVERIFY(found.html.size() > 100);
        }
        ui::HelpTopic none;
        QVERIFY(!ui::readHelpTopic(help, 4242, none));
        // Both failures are reported as boxes captioned "Quillet": a missing topic and a missing
        // file.
        ui::showHelpTopic(help, 4242);
        ui::showHelpTopic(file("NOHELP.HLP"), 1009);
        QCOMPARE(boxes, QStringList({"Quillet: The help file has no topic 4242.",
                                     "Quillet: The help file NOHELP.HLP could not be found."}));
    }

    void thePrinterListEndsWithThePdfDevice() {
        const QStringList printers = ui::printerList();
        QCOMPARE(printers.last(), QString("Print to PDF on FILE:"));
        // The last entry selects the PDF device; its display name drops " on FILE:".
        ui::selectPrinter(static_cast<int>(printers.size()) - 1);
        QCOMPARE(PrinterDisplayName(), QString("Print to PDF"));
        // An index of -1 clears the selection and leaves an empty name.
        ui::selectPrinter(-1);
        QCOMPARE(PrinterDisplayName(), QString());
    }

    void sharedTextRoutines() {
        QStringList pieces;
        // Empty pieces and inner spaces are kept, and the trailing comma gives a last empty piece,
        // so the result has four pieces.
        SplitText("home,, school ,", ',', pieces);
        QCOMPARE(pieces, QStringList({"home", "", " school ", ""}));
        // Only spaces are stripped: "  a b \t " loses its leading two and trailing one, and the
        // tab stays.
        QCOMPARE(TrimSpaces("  a b \t "), QString("a b \t"));
    }

    void theTaskPanelFollowsTheWindowSize() {
        TMainScreen w;
        w.show();
        waitForFirstActivation(w);
        w.resize(800, 600);
        // At 800 by 600 the panel is 100 pixels shorter than the area below the menu bar and 30
        // pixels narrower than the window.
        QCOMPARE(w.TaskPanel->height(), w.height() - w.menuBar()->height() - 100);
        QCOMPARE(w.TaskPanel->width(), 800 - 30);
        w.resize(602, 405 + w.menuBar()->height());
        // At the designed 602 by 405 the panel is 300 high; one pixel taller gives 306.
        QCOMPARE(w.TaskPanel->height(), 300);
        w.resize(602, 406 + w.menuBar()->height());
        QCOMPARE(w.TaskPanel->height(), 306);
        // Saves a picture of the window only when QUILLET_SCREENSHOT names a path.
        if (!qEnvironmentVariableIsEmpty("QUILLET_SCREENSHOT")) w.grab().save(qEnvironmentVariable("QUILLET_SCREENSHOT"));
    }
};

// Creates the QApplication and runs every private slot in turn, with init and cleanup around each
// test function.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
