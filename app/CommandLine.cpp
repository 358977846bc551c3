/*
 * Runs the program's own "--" options without a window. RunCommandLine turns argv into a string
 * list and answers --version and --help at once. Otherwise readOptions fills an Options record, or
 * rejects the arguments and the caller prints the usage text. A valid export or import goes to
 * runOnTable, which starts an offscreen application and sends message boxes to stderr. It then
 * starts the storage engine, opens the task table exclusively through TaskTableAlone and runs
 * exportTasks or importTasks on its store. The table closes before the engine stops, and the
 * status returned is 0, kFailed or kMisused.
 */
#include "CommandLine.h"

#include "Application.h"
#include "EngineProgress.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "StorageDriver.h"
#include "StoreBridge.h"
#include "StoreEnv.h"
#include "TDataSource.h"
#include "TTable.h"
#include "TableCursor.h"
#include "TaskExchange.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <climits>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace cli {

namespace {

// Exit status when the table cannot be opened or an export or import fails; kMisused is for
// options that make no sense, and it comes with the usage text.
constexpr int kFailed = 1;
constexpr int kMisused = 2;

// Filled by readOptions: when it returns true, exactly one of the two file names is set, and all
// is true only with an export.
struct Options {
    QString exportFile, importFile;
    bool all = false;
};

// Writes one line in the local encoding and flushes at once, so each line appears as soon as it is
// said, even when the stream is piped.
void say(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// The task table as the main window has it, without the window: opened the same way,
// exclusively, so a running Quillet makes the opening fail with the usual message.
class TaskTableAlone {
public:
    // Wires the table, data source, bridge and deleted-record setting in the same order as the
    // main window's constructor, so OpenTaskTable finds the store as it does there.
    TaskTableAlone() {
        table_.TableName = "QUILL.DBF";
        source_.setDataSet(&table_);
        bridge_.setDataSource(&source_);
        env_.setDeleted(true);
    }
    // The bridge lets go of its data source before the table closes. A close that throws is
    // reported instead, because an exception must not leave a destructor.
    ~TaskTableAlone() {
        bridge_.setDataSource(nullptr);
        try {
            table_.Close();
        } catch (const std::exception& e) {
            say(stderr, "quillet: " + QString::fromUtf8(e.what()));
        }
    }
    bool open() { return tasks::OpenTaskTable(store); }

private:
    // Declared before the table that is built on it, so the driver is constructed first and
    // destroyed last.
    storage::StorageDriver driver_;
    dataset::TTable table_{driver_};
    dataset::TDataSource source_;
    TStoreBridge bridge_;
    TStoreEnv env_;

public:
    // Declared after every component it refers to, so they exist when it is built; it is public
    // for the export and import calls.
    tasks::TaskStore store{table_, bridge_, env_};
};

int exportTasks(tasks::TaskStore& store, const Options& options) {
    // Made absolute so that the message names the full path, whatever the working directory.
    const QString file = QFileInfo(options.exportFile).absoluteFilePath();
    const tasks::ExportOutcome outcome = tasks::ExportTasks(store, file, options.all);
    if (!outcome.error.isEmpty()) {
        say(stderr, "quillet: " + outcome.error);
        return kFailed;
    }
    // One task reads "Exported 1 task to /tmp/a.ics"; a count of 3 reads "Exported 3 tasks to
    // /tmp/a.ics".
    say(stdout, QString("Exported %1 to %2").arg(outcome.count == 1 ? "1 task" : QString("%1 tasks").arg(outcome.count), file));
    return 0;
}

// Shows how far an import has come on a terminal; a signal to end stops it after the
// task being added, so the table is closed as it should be.
class TerminalProgress : public tasks::ImportProgress {
public:
    TerminalProgress() {
        // A termination request only sets the flag; adding() reports it, and the import stops
        // between tasks.
        ui::onTerminationRequest([this] { stop_ = true; });
    }
    void reading(double) override {}
    // done counts the tasks already added, so the line shows done + 1. It is redrawn every 1000
    // tasks and for the last one: with total 2500, at done 0, 1000, 2000 and 2499. Returning false
    // asks the import to stop.
    bool adding(int done, int total) override {
        if (showing_ && (done % 1000 == 0 || done + 1 == total))
            std::fprintf(stderr, "\rAdding task %d of %d", done + 1, total);
        return !stop_;
    }
    // A carriage return and erase-to-end-of-line clear the progress line before the summary is
    // printed.
    ~TerminalProgress() override {
        if (showing_) std::fprintf(stderr, "\r\033[K");
    }

private:
    // Progress is drawn only when stderr is a terminal, so redirected output gets no carriage
    // returns.
    bool showing_ = ::isatty(STDERR_FILENO) == 1;
    bool stop_ = false;
};

int importTasks(tasks::TaskStore& store, const Options& options) {
    tasks::ImportOutcome outcome;
    {
        // The progress lives in its own block so that its destructor clears the line before the
        // summary below is written.
        TerminalProgress progress;
        outcome = tasks::ImportTasks(store, QFileInfo(options.importFile).absoluteFilePath(), progress);
    }
    const QString summary = tasks::ImportSummary(outcome, INT_MAX);
    // A stopped import counts as a failure even when what was added succeeded. The summary then
    // goes to stderr with the program name, otherwise to stdout.
    const bool succeeded = outcome.succeeded() && !outcome.stopped;
    say(succeeded ? stdout : stderr, succeeded ? summary : "quillet: " + summary);
    return succeeded ? 0 : kFailed;
}

int runOnTable(const Options& options, int argc, char** argv) {
    // No window is shown: the program runs where there is no display at all.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable above is set before the application is built, because the platform is
    // chosen at construction.
    ui::Application app(argc, argv);
    QApplication::setApplicationName("Quillet");
    // Every message box becomes a line on stderr and is answered with Ok, so nothing waits for a
    // user.
    ui::setMessageHandler([](const ui::MessageRequest& request) {
        say(stderr, "quillet: " + request.text);
        return QMessageBox::Ok;
    });
    storage::EngineStart();
    ui::installEngineProgress();
    // Stays kFailed when the table cannot be opened; the reason has then gone through the handler
    // above.
    int status = kFailed;
    {
        // The block ends before EngineStop, so the table closes while the engine still runs.
        TaskTableAlone tasks;
        // readOptions has made sure exactly one file name is set, so an empty export name means an
        // import.
        if (tasks.open()) status = options.exportFile.isEmpty() ? importTasks(tasks.store, options) : exportTasks(tasks.store, options);
    }
    storage::EngineStop();
    return status;
}

const char kUsage[] =
    "usage: quillet                          open the task list\n"
    "       quillet --export FILE [--all]    write the tasks to FILE, an iCalendar (.ics) or CSV (.csv) file\n"
    "       quillet --import FILE.ics        add the tasks of an iCalendar file to the list\n"
    "       quillet --version                say which Quillet this is\n"
    "       quillet --help                   say this";

// %1 takes the usage text and %2 the folder of the task files; tellAboutQuillet fills both.
const char kHelp[] =
    "Quillet keeps a to-do list: tasks with a description, an optional date and time,\n"
    "notes, a done mark and key words, listed by date and time, filtered, printed, and\n"
    "told of as they fall due.\n"
    "\n"
    "%1\n"
    "\n"
    "The tasks are kept in QUILL.DBF, QUILL.FPT and QUILL.CDX (xBase files other programs\n"
    "read), with the settings in QUILL.INI: beside the program when its folder holds\n"
    "them already or lies in your home folder, else in $XDG_DATA_HOME/quillet\n"
    "(~/.local/share/quillet). Here that is %2.";

// Reads the options; false, having said why, when they make no sense.
bool readOptions(const QStringList& arguments, Options& options) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString* file = a == "--export" ? &options.exportFile : a == "--import" ? &options.importFile : nullptr;
        if (file) {
            // A file option needs a following argument and may appear only once. Either failure
            // returns false, and the caller then prints the usage.
            if (i + 1 >= arguments.size() || !file->isEmpty()) return false;
            *file = arguments[++i];
        } else if (a == "--all") {
            options.all = true;
        } else {
            say(stderr, "quillet: unknown option " + a);
            return false;
        }
    }
    // Exactly one of export and import, and --all only with an export. "--export a.csv --all"
    // passes; "--import a.ics --all" and "--all" alone fail.
    return options.exportFile.isEmpty() != options.importFile.isEmpty() && !(options.all && options.exportFile.isEmpty());
}

}  // namespace

// What the program tells of itself, and where it keeps the tasks.
int tellAboutQuillet(const QString& option, int argc, char** argv) {
    // --version needs no application object. --help builds a QCoreApplication before TasksFolder
    // is called.
    if (option == "--version") {
        say(stdout, QString("Quillet %1").arg(QUILLET_VERSION));
        return 0;
    }
    QCoreApplication app(argc, argv);
    say(stdout, QString(kHelp).arg(kUsage, QDir::toNativeSeparators(TasksFolder())));
    return 0;
}

std::optional<int> RunCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Only a first argument starting with "--" belongs to this code. No arguments, or a first one
    // such as "-platform", leaves the window to open.
    if (arguments.isEmpty() || !arguments.first().startsWith("--")) return std::nullopt;
    // --version and --help count only when alone. With other arguments they reach readOptions,
    // which rejects them as unknown options.
    if (arguments.size() == 1 && (arguments[0] == "--version" || arguments[0] == "--help"))
        return tellAboutQuillet(arguments[0], argc, argv);
    Options options;
    if (!readOptions(arguments, options)) {
        say(stderr, kUsage);
        return kMisused;
    }
    return runOnTable(options, argc, argv);
}

}  // namespace cli
