/*
 * Moves tasks between the task table and files, and words what an import did. An export walks the
 * table with TableWalk, lifting the filter when every task is asked for, and feeds each task to a
 * TaskFileWriter over a QSaveFile that is committed only after the writer finishes. An import
 * reads the whole file, parses it with ReadIcs, gathers the same-task key of every task in the
 * table, then appends each new task while the controls wait, asking the progress object before
 * each one. ImportSummary turns the resulting ImportOutcome into lines of text.
 */
#include "TaskExchange.h"

#include "StoreBridge.h"
#include "TTable.h"
#include "TableWalk.h"
#include "TaskFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace tasks {

namespace {

// Every task shows while it lives: the filter in force is taken off and put back.
class FilterLifted {
public:
    explicit FilterLifted(TStoreBridge& store) : store_(store), saved_(store.Filter()) { store_.Query(""); }
    ~FilterLifted() { store_.Query(saved_); }
    FilterLifted(const FilterLifted&) = delete;
    FilterLifted& operator=(const FilterLifted&) = delete;

private:
    TStoreBridge& store_;
    QString saved_;
};

// The data-aware controls wait while tasks are added one after another.
class ControlsWaiting {
public:
    explicit ControlsWaiting(dataset::TTable& table) : table_(table) { table_.DisableControls(); }
    ~ControlsWaiting() { table_.EnableControls(); }
    ControlsWaiting(const ControlsWaiting&) = delete;
    ControlsWaiting& operator=(const ControlsWaiting&) = delete;

private:
    dataset::TTable& table_;
};

// What makes two tasks the same task for an import.
QString sameTaskKey(const TaskRecord& task) {
    // Only the first 50 characters of the description count, without trailing blanks: "Pay rent
    // " and "Pay rent" on the same date and time are the same task.
    QString description = task.description.left(50);
    while (description.endsWith(' ')) description.chop(1);
    return task.date.trimmed() + '|' + task.time.trimmed() + '|' + description;
}

QSet<QString> keysOfEveryTask(TaskStore& store) {
    QSet<QString> keys;
    // Declared before the walk, so the walk is undone first, back on its task and with the
    // controls working, while the filter is still off; the filter goes back last.
    const FilterLifted everyTask(store.TodoStore);
    const TableWalk walk(store.TodoTable, store.TodoStore);
    for (; !store.TodoTable.Eof(); store.TodoTable.Next()) keys.insert(sameTaskKey(ReadTask(store.TodoTable)));
    return keys;
}

QString exportFailure(const QString& fileName, const QString& reason) {
    return QString("The tasks could not be exported to %1:\n%2\nNothing was written.").arg(fileName, reason);
}

}  // namespace

ExportOutcome ExportTasks(TaskStore& store, const QString& fileName, bool all, const QDateTime& stamp) {
    // An unknown extension is refused before the file is opened, so nothing is created on disk.
    const auto format = FormatOfFileName(fileName);
    if (!format)
        return {0, exportFailure(fileName, "Its name must end in .ics (iCalendar, for calendar programs) or .csv "
                                           "(for spreadsheets).")};
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return {0, exportFailure(fileName, file.errorString())};
    int count = 0;
    try {
        const auto writer = MakeTaskFileWriter(*format, file, stamp);
        {
            // Empty unless every task is asked for; like the walk, it ends with this block, before
            // finish() writes the closing part.
            std::optional<FilterLifted> everyTask;
            if (all) everyTask.emplace(store.TodoStore);
            const TableWalk walk(store.TodoTable, store.TodoStore);
            // The count rises with each Next, so it holds the number of tasks handed to the
            // writer.
            for (; !store.TodoTable.Eof(); store.TodoTable.Next(), ++count) writer->add(ReadTask(store.TodoTable));
        }
        writer->finish();
    } catch (const std::exception& error) {
        // Drops the temporary file, so the old file stays as it was.
        file.cancelWriting();
        return {0, exportFailure(fileName, QString::fromUtf8(error.what()))};
    }
    // A failed rename or flush still reports no tasks written.
    if (!file.commit()) return {0, exportFailure(fileName, file.errorString())};
    return {count, {}};
}

ImportOutcome ImportTasks(TaskStore& store, const QString& fileName, ImportProgress& progress) {
    ImportOutcome outcome;
    outcome.fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.failure = file.errorString();
        return outcome;
    }
    const QByteArray bytes = file.readAll();
    // A read that fails after the open leaves the table untouched.
    if (file.error() != QFileDevice::NoError) {
        outcome.failure = file.errorString();
        return outcome;
    }
    file.close();
    IcsContents contents = ReadIcs(bytes, QTimeZone::systemTimeZone(), [&](double f) { progress.reading(f); });
    // Sent even if the reader stopped short of 1.0, so the reading stage always ends full.
    progress.reading(1.0);
    // Carried into the outcome before the error check, so a refused file still reports them.
    outcome.passedOver = std::move(contents.passedOver);
    outcome.ignored = std::move(contents.ignored);
    outcome.remarks = std::move(contents.remarks);
    if (contents.error) {
        outcome.refused = contents.error;
        return outcome;
    }
    dataset::TTable& table = store.TodoTable;
    const int total = static_cast<int>(contents.tasks.size());
    int done = 0;
    try {
        // Inside the try: a failure here leaves done at 0, so every task of the file counts as
        // left.
        QSet<QString> known = keysOfEveryTask(store);
        const ControlsWaiting waiting(table);
        for (; done < total; ++done) {
            if (!progress.adding(done, total)) {
                outcome.stopped = true;
                break;
            }
            const TaskRecord& task = contents.tasks[static_cast<size_t>(done)].task;
            const QString key = sameTaskKey(task);
            if (known.contains(key)) {
                ++outcome.alreadyThere;
                continue;
            }
            AppendTask(table, task);
            // Kept after each add, so a task repeated within the file is counted as already there.
            known.insert(key);
            ++outcome.added;
        }
    } catch (const std::exception& error) {
        // A task appended but not yet posted is dropped, so no half-filled task is left.
        if (table.state() == dataset::TTable::State::Insert) table.Cancel();
        outcome.failure = QString::fromUtf8(error.what());
    }
    // With 10 tasks and a stop before the fourth (done is 3), 7 are left.
    outcome.left = total - done;
    return outcome;
}

namespace {

QString tasksText(int count) { return count == 1 ? "1 task" : QString("%1 tasks").arg(count); }

}  // namespace

QString ImportSummary(const ImportOutcome& outcome, int listed) {
    const QString name = QFileInfo(outcome.fileName).fileName();
    if (outcome.refused)
        return QString("%1 was not imported: line %2: %3.\nNothing was added.")
            .arg(name)
            .arg(outcome.refused->line)
            .arg(outcome.refused->message);
    QStringList lines;
    // No task added and none left means the file itself could not be opened or read.
    if (!outcome.failure.isEmpty() && outcome.added == 0 && outcome.left == 0)
        return QString("%1 could not be read:\n%2\nNothing was added.").arg(name, outcome.failure);
    lines << QString("%1 added from %2.").arg(tasksText(outcome.added), name);
    if (outcome.alreadyThere > 0)
        lines << QString("%1 already in the list, not added again.").arg(tasksText(outcome.alreadyThere));
    if (!outcome.passedOver.empty()) {
        lines << QString("%1 passed over:").arg(tasksText(static_cast<int>(outcome.passedOver.size())));
        // With listed at 5 and 8 tasks passed over, 5 are named and "and 3 more." follows.
        const int shown = std::min(listed, static_cast<int>(outcome.passedOver.size()));
        for (int i = 0; i < shown; ++i) {
            const PassedOverTask& p = outcome.passedOver[static_cast<size_t>(i)];
            lines << QString("  line %1, \"%2\": %3").arg(p.line).arg(p.summary, p.reason);
        }
        if (shown < static_cast<int>(outcome.passedOver.size()))
            lines << QString("  and %1 more.").arg(static_cast<int>(outcome.passedOver.size()) - shown);
    }
    if (!outcome.ignored.empty()) {
        QStringList kinds;
        // The map keeps the kinds in order of their names.
        for (const auto& [kind, count] : outcome.ignored) kinds << QString("%1 %2").arg(count).arg(kind);
        lines << "Not tasks, so not imported: " + kinds.join(", ") + ".";
    }
    lines << outcome.remarks;
    if (outcome.stopped) lines << QString("Stopped: %1 of the file not come to.").arg(tasksText(outcome.left));
    if (!outcome.failure.isEmpty())
        lines << QString("The import failed: %1\n%2 of the file not added.").arg(outcome.failure, tasksText(outcome.left));
    return lines.join('\n');
}

}  // namespace tasks
