// Tasks in and out of the task table, end to end: through the main window's File menu
// and its dialogs, and through the command line as a script runs it, on real files.

#include "Exportf.h"
#include "Importf.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "PopupHelpWindow.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "TaskExchange.h"
#include "TaskRecord.h"
#include "VariedTasks.h"
#include "../support/NextDialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Quietly answers every import's questions: it never stops.
class Unwatched : public tasks::ImportProgress {
public:
    // Reading progress is ignored, and adding always returns true so the import runs to its end.
    void reading(double) override {}
    bool adding(int, int) override { return true; }
};

// Every task of the table, in date and time order.
std::vector<tasks::TaskRecord> everyTask(TMainScreen& w) {
    // The tasks the list shows under its current filter, read in the table's order.
    std::vector<tasks::TaskRecord> all;
    for (w.TodoTable.First(); !w.TodoTable.Eof(); w.TodoTable.Next()) all.push_back(tasks::ReadTask(w.TodoTable));
    return all;
}

void sortByEverything(std::vector<tasks::TaskRecord>& tasks) {
    std::sort(tasks.begin(), tasks.end(), [](const tasks::TaskRecord& a, const tasks::TaskRecord& b) {
        // The key joins every field, done last as T or F, so only tasks equal in all fields sort
        // as equal and end up side by side.
        auto key = [](const tasks::TaskRecord& t) { return QStringList{t.date, t.time, t.description, t.notes, t.keys}.join('|') + (t.done ? "T" : "F"); };
        return key(a) < key(b);
    });
}

// A tiny file system of its own for a test, mounted while it lives (root only).
class SmallDisk {
public:
    SmallDisk(const QString& where, const char* options) : where_(where.toLocal8Bit()) {
        // mounted_ is true only when the mount call returned 0; the options give the file system's
        // size.
        mounted_ = ::mount("tmpfs", where_.constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        // Only a file system this object mounted is unmounted.
        if (mounted_) ::umount(where_.constData());
    }
    bool mounted() const { return mounted_; }
    // Remounts the same file system read-only in place; mounted_ then records whether the remount
    // succeeded.
    void makeReadOnly() { mounted_ = ::mount("tmpfs", where_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QByteArray where_;
    bool mounted_ = false;
};

}  // namespace

class TaskExchangeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;

    static void start(TMainScreen& w) {
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
    }
    // The main window over a fresh table in a folder of its own.
    void freshTable(const QString& name) {
        // Each name is a folder of its own in the test's temporary folder, so "first" and "second"
        // hold two separate tables.
        QDir(dir->path()).mkpath(name);
        setProgramDirectory(dir->filePath(name));
    }
    void seedVariedTasks() {
        TMainScreen w;
        start(w);
        // Tasks go straight into the table, without the editor; the window goes away when the
        // function returns.
        for (const tasks::TaskRecord& t : VariedTasks()) tasks::AppendTask(w.TodoTable, t);
    }
    QString file(const QString& name) const { return dir->filePath(name); }

private slots:
    void initTestCase() {
        storage::EngineStart();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QApplication::setApplicationName("Quillet");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        boxes.clear();
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            // Every question is answered Yes and its text kept, so no box waits for a click.
            return QMessageBox::Yes;
        });
    }
    void cleanup() { ui::setMessageHandler({}); }

    // Sixty varied tasks exported and imported into an empty table: the tables are equal.
    void aRoundTripGivesTheSameTable() {
        freshTable("first");
        seedVariedTasks();
        std::vector<tasks::TaskRecord> before;
        {
            TMainScreen w;
            start(w);
            before = everyTask(w);
            // true exports all tasks whatever the filter; false exports only those the list shows.
            QCOMPARE(tasks::ExportTasks(w.Store, file("all.ics"), true).count, 60);
        }
        freshTable("second");
        {
            TMainScreen w;
            start(w);
            Unwatched quietly;
            // The quiet progress lets the import run with no progress window.
            const tasks::ImportOutcome outcome = tasks::ImportTasks(w.Store, file("all.ics"), quietly);
            QVERIFY(outcome.succeeded());
            QCOMPARE(outcome.added, 59);  // the two equal tasks are one task to an import
            QCOMPARE(outcome.alreadyThere, 1);
        }
        TMainScreen w;
        start(w);
        std::vector<tasks::TaskRecord> after = everyTask(w);
        // std::unique drops only neighbouring repeats; in the table's date and time order the two
        // equal tasks are neighbours, leaving 59 to compare with the import.
        before.erase(std::unique(before.begin(), before.end()), before.end());
        sortByEverything(before);
        sortByEverything(after);
        QCOMPARE(after.size(), before.size());
        // A mismatch is reported with the description of the task where it happened.
        for (size_t i = 0; i < before.size(); ++i) QVERIFY2(after[i] == before[i], qPrintable(after[i].description));
    }

    void importingTwiceAddsNothing() {
        freshTable("first");
        seedVariedTasks();
        {
            TMainScreen w;
            start(w);
            tasks::ExportTasks(w.Store, file("all.ics"), true);
            Unwatched quietly;
            const tasks::ImportOutcome again = tasks::ImportTasks(w.Store, file("all.ics"), quietly);
            QCOMPARE(again.added, 0);
            QCOMPARE(again.alreadyThere, 60);
            // The summary names the file without its folder and writes each count with its own
            // line.
            QCOMPARE(tasks::ImportSummary(again, 10), QString("0 tasks added from all.ics.\n60 tasks already in the list, not added again."));
        }
    }

    // The tasks shown are those the filter leaves, in the list's order; all are all.
    void theExportFollowsTheFilterUnlessAllAreAsked() {
        freshTable("first");
        seedVariedTasks();
        TMainScreen w;
        start(w);
        w.FilterKeyWords = "school";
        w.SetUpFilter();
        const std::vector<tasks::TaskRecord> shown = everyTask(w);
        // The filter must leave some tasks and not all, or the comparison with the full export
        // would prove nothing.
        QVERIFY(!shown.empty() && shown.size() < 60);
        w.TodoTable.First();
        w.TodoTable.Next();
        const QString current = w.TodoTable.FieldByName("DESCRIPT").AsString();
        // false exports the shown tasks only, so the count equals the length of the filtered list.
        QCOMPARE(tasks::ExportTasks(w.Store, file("shown.csv"), false).count, static_cast<int>(shown.size()));
        QCOMPARE(tasks::ExportTasks(w.Store, file("all.csv"), true).count, 60);
        QCOMPARE(w.TodoTable.FieldByName("DESCRIPT").AsString(), current);  // the list stays where it was
        QCOMPARE(everyTask(w).size(), shown.size());                        // under its filter
        QFile csv(file("shown.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        int at = 0;
        for (const tasks::TaskRecord& t : shown) {
            // Each description is searched from the previous hit onwards and must be found
            // strictly after it, so the file keeps the list's order.
            const int found = text.indexOf(t.description, at);
            QVERIFY2(found > at, qPrintable(t.description));  // in the list's order
            at = found;
        }
    }

    // A damaged file is refused with its line, and nothing is added.
    void aMalformedFileAddsNothing() {
        freshTable("first");
        QFile bad(file("bad.ics"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:first\r\nEND:VTODO\r\nBEGIN:VTODO\r\nSUMMARY:second\r\n");
        bad.close();
        TMainScreen w;
        start(w);
        Unwatched quietly;
        const tasks::ImportOutcome outcome = tasks::ImportTasks(w.Store, file("bad.ics"), quietly);
        QVERIFY(outcome.refused);
        QCOMPARE(outcome.added, 0);
        QCOMPARE(tasks::ImportSummary(outcome, 10),
                 QString("bad.ics was not imported: line 6: the file ends inside the VTODO begun at line 5: it is cut "
                         "short.\nNothing was added."));
        QVERIFY(everyTask(w).empty());
    }

    // From the File menu: the export dialog, then the file chosen for the import, its
    // progress window and the summary.
    void theFileMenuExportsAndImports() {
        freshTable("first");
        seedVariedTasks();
        {
            TMainScreen w;
            start(w);
            onNext<tasks::TExportForm>([this](tasks::TExportForm& form) {
                // The dialog opens on the shown tasks and the ICS format.
                QVERIFY(form.ShownTasks->isChecked() && form.IcsFormat->isChecked());
                form.AllTasks->setChecked(true);
                form.FileName->setText(file("menu"));
                // Choosing CSV puts the matching ending on the file name, so "menu" becomes
                // "menu.csv".
                form.CsvFormat->setChecked(true);
                QCOMPARE(form.FileName->text(), file("menu.csv"));
                form.OKButton->click();
            });
            w.ExportTasks1->trigger();
            QCOMPARE(boxes, QStringList("60 tasks exported to\n" + file("menu.csv")));
            QVERIFY(QFile::exists(file("menu.csv")));
            // An ICS copy of all tasks, for the import through the menu below.
            tasks::ExportTasks(w.Store, file("menu.ics"), true);
        }
        freshTable("second");
        boxes.clear();
        TMainScreen w;
        start(w);
        // The second table is empty, so Edit is hidden until the import adds tasks.
        QVERIFY(!w.EditButton->isVisible());
        bool progressShown = false;
        // The progress window's handler is armed from inside the chooser's handler, so it waits
        // for the dialog that follows the chooser.
        onNext<QFileDialog>([this, &progressShown](QFileDialog& chooser) {
            onNext<tasks::TImportTasks>([&progressShown](tasks::TImportTasks& progress) {
                progressShown = progress.StopButton->isVisible() && progress.windowTitle() == "Import Tasks";
            });
            chooser.selectFile(file("menu.ics"));
            // accept is called through QDialog, where it is a public virtual slot, so the file
            // dialog's own accept still runs.
            static_cast<QDialog&>(chooser).accept();
        });
        w.ImportTasks1->trigger();
        QVERIFY(progressShown);
        // Of the 60 exported tasks two are equal, so 59 are added and one is counted as already
        // there.
        QCOMPARE(boxes, QStringList("59 tasks added from menu.ics.\n1 task already in the list, not added again."));
        QVERIFY(w.EditButton->isVisible());
        QCOMPARE(everyTask(w).size(), size_t(59));
    }

    // Stop ends the import after the task being added; those added stay, and the same
    // file imported again adds the rest.
    void stopKeepsWhatWasAdded() {
        freshTable("first");
        seedVariedTasks();
        {
            TMainScreen w;
            start(w);
            tasks::ExportTasks(w.Store, file("all.ics"), true);
        }
        freshTable("second");
        TMainScreen w;
        start(w);
        onNext<tasks::TImportTasks>([](tasks::TImportTasks& progress) {
            // Stop is clicked only once the window says it is adding, so the stop falls after some
            // tasks have been added.
            when([&progress] { return progress.WhatAmIDoing->text().startsWith("Adding"); },
                 [&progress] { progress.StopButton->click(); });
        });
        // Unlike ImportTasks with a quiet progress, this runs the import with its progress window
        // and ends with a message box.
        const tasks::ImportOutcome stopped = tasks::RunTaskImport(w.Store, file("all.ics"));
        QVERIFY(stopped.stopped);
        QVERIFY(stopped.added > 0 && stopped.added < 59);
        QVERIFY(boxes.last().contains("Stopped:"));
        Unwatched quietly;
        const tasks::ImportOutcome rest = tasks::ImportTasks(w.Store, file("all.ics"), quietly);
        // The second import adds exactly the tasks the stopped one did not, 59 in all.
        QCOMPARE(rest.added + stopped.added, 59);
    }

    // The File menu's new items have their help: F1 on the highlighted item.
    void theMenuItemsExplainThemselves() {
        freshTable("first");
        TMainScreen w;
        start(w);
        auto* fileMenu = w.menuBar()->actions().first()->menu();
        // Each menu item with the opening words its help text must start with.
        const struct {
            QAction* item;
            const char* begins;
        } items[] = {{w.ExportTasks1, "Choose this to write tasks to a file"}, {w.ImportTasks1, "Choose this to add the tasks"}};
        for (const auto& c : items) {
            fileMenu->popup(w.mapToGlobal(QPoint(0, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(fileMenu));
            fileMenu->setActiveAction(c.item);
            QTest::keyClick(fileMenu, Qt::Key_F1);
            QTRY_VERIFY(help::SharedPopup().isVisible());
            QVERIFY2(help::SharedPopup().Text().startsWith(c.begins), qPrintable(help::SharedPopup().Text()));
            // F1 closes the menu before the help shows.
            QVERIFY(!fileMenu->isVisible());
            help::SharedPopup().CloseHelp();
        }
    }

    // A full disk and a folder that cannot be written leave no file, and say why.
    void aFailedExportLeavesNoHalfFile() {
        freshTable("first");
        seedVariedTasks();
        TMainScreen w;
        start(w);
        // The export's error carries the system's own reason for the missing folder.
        const tasks::ExportOutcome missing = tasks::ExportTasks(w.Store, file("no/such/folder/tasks.ics"), true);
        QVERIFY2(missing.error.contains("No such file or directory"), qPrintable(missing.error));
        // A name ending in neither .ics nor .csv is refused, and no file is created for it.
        const tasks::ExportOutcome unknown = tasks::ExportTasks(w.Store, file("tasks.txt"), true);
        QVERIFY2(unknown.error.contains(".ics") && unknown.error.contains(".csv"), qPrintable(unknown.error));
        QVERIFY(!QFile::exists(file("tasks.txt")));
        // Both checks below need a mount, so without root the test ends here, after the two above
        // have run.
        if (::geteuid() != 0) QSKIP("a full disk is faked with a small file system, which only root may mount");
        QDir(dir->path()).mkpath("small");
        // Sixteen kilobytes are too small for the export, so writing it runs out of space.
        SmallDisk disk(file("small"), "size=16k");
        if (!disk.mounted()) QSKIP("this system lets no tmpfs be mounted here");
        QFile old(file("small/tasks.ics"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file\n");
        old.close();
        const tasks::ExportOutcome full = tasks::ExportTasks(w.Store, file("small/tasks.ics"), true);
        QVERIFY2(full.error.contains("No space left on device"), qPrintable(full.error));
        // Hidden files are listed too, so a leftover file written beside tasks.ics, hidden or not,
        // would show here.
        QCOMPARE(QDir(file("small")).entryList(QDir::Files | QDir::Hidden), QStringList("tasks.ics"));
        // The old file keeps its contents after the failed export.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old file\n"));
        old.close();
        disk.makeReadOnly();
        QVERIFY(disk.mounted());
        const tasks::ExportOutcome readOnly = tasks::ExportTasks(w.Store, file("small/other.csv"), true);
        QVERIFY2(readOnly.error.contains("Read-only file system"), qPrintable(readOnly.error));
        QCOMPARE(QDir(file("small")).entryList(QDir::Files | QDir::Hidden), QStringList("tasks.ics"));
    }

    // The command line as a script uses it, with no display: it says what it did, and
    // fails with the usual message while a running Quillet holds the tasks.
    void theCommandLineWorksWithoutADisplay() {
        // The program is run from a copy inside the temporary folder.
        QVERIFY(QFile::copy(QUILLET_PROGRAM, file("quillet")));
        QFile::setPermissions(file("quillet"), QFile::permissions(QUILLET_PROGRAM));
        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        headless.remove("DISPLAY");
        headless.remove("WAYLAND_DISPLAY");
        headless.remove("QT_QPA_PLATFORM");
        headless.insert("HOME", dir->path());  // a copy in a folder of one's own keeps its tasks beside it
        auto run = [&](const QStringList& arguments, QString* out, QString* err) {
            QProcess p;
            p.setProcessEnvironment(headless);
            p.start(file("quillet"), arguments);
            // -1 means it did not finish within a minute, -2 that it crashed, and otherwise the
            // program's exit code: 0 for success, 1 for a failed import or export, 2 for a bad
            // command line.
            if (!p.waitForFinished(60000)) return -1;
            *out = QString::fromLocal8Bit(p.readAllStandardOutput());
            *err = QString::fromLocal8Bit(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        };
        freshTable("source");
        seedVariedTasks();
        {
            TMainScreen w;
            start(w);
            tasks::ExportTasks(w.Store, file("all.ics"), true);
        }
        QString out, err;
        QCOMPARE(run({"--import", file("all.ics")}, &out, &err), 0);
        // The command line reports the same counts as the menu, one summary line per line of
        // output.
        QCOMPARE(out, "59 tasks added from all.ics.\n1 task already in the list, not added again.\n");
        QCOMPARE(run({"--import", file("all.ics")}, &out, &err), 0);
        QVERIFY(out.startsWith("0 tasks added from all.ics.\n60 tasks already in the list"));
        QCOMPARE(run({"--export", file("out.csv"), "--all"}, &out, &err), 0);
        // The command line's table now holds 59 tasks, so exporting all gives 59.
        QCOMPARE(out, "Exported 59 tasks to " + file("out.csv") + "\n");
        QCOMPARE(run({"--export", file("out.txt")}, &out, &err), 1);
        QVERIFY2(err.contains("must end in .ics"), qPrintable(err));
        // A CSV file is not importable: it is refused at its first line.
        QCOMPARE(run({"--import", file("out.csv")}, &out, &err), 1);
        QVERIFY2(err.contains("out.csv was not imported: line 1:"), qPrintable(err));
        QCOMPARE(run({"--frobnicate"}, &out, &err), 2);
        QVERIFY(err.contains("unknown option --frobnicate") && err.contains("usage:"));
        // --import without a file name is a usage error.
        QCOMPARE(run({"--import"}, &out, &err), 2);
        // A running Quillet holds the table exclusively.
        QProcess running;
        QProcessEnvironment offscreen = headless;
        // The held-table check needs a running window, so this copy gets the offscreen platform
        // while the calls stay headless.
        offscreen.insert("QT_QPA_PLATFORM", "offscreen");
        running.setProcessEnvironment(offscreen);
        running.start(file("quillet"), {});
        QVERIFY(running.waitForStarted(10000));
        // The pause gives the running copy time to open the table before the export tries to.
        QTest::qWait(2500);
        QCOMPARE(run({"--export", file("held.ics")}, &out, &err), 1);
        QVERIFY2(err.contains("We were unable to open the Todo file: QUILL.DBF"), qPrintable(err));
        // The failed export leaves no file behind.
        QVERIFY(!QFile::exists(file("held.ics")));
        // The running copy is stopped and awaited so that it is gone before the temporary folder
        // is removed.
        running.terminate();
        QVERIFY(running.waitForFinished(20000));
    }
};

QTEST_MAIN(TaskExchangeTest)
#include "TaskExchangeTest.moc"
