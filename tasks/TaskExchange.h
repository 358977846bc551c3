#pragma once

#include "IcsReader.h"
#include "TaskTable.h"

#include <QDateTime>
#include <QString>

// Tasks in and out of the task table: export to an iCalendar or CSV file, import from an
// iCalendar file. The main window's menu and the command line both work through here.
namespace tasks {

struct ExportOutcome {
    int count = 0;  // tasks written
    QString error;  // empty when the file is in place
};

// Writes tasks to the file in the format its name asks for (".ics" or ".csv"): the ones
// the table shows, in its order and under its filter, or with `all` every task. The file
// is written under a temporary name beside it and renamed into place once complete and
// on disk, so a failed export leaves no half file and the old file, if any, as it was.
ExportOutcome ExportTasks(TaskStore& store, const QString& fileName, bool all,
                          const QDateTime& stamp = QDateTime::currentDateTimeUtc());

// What an import is told and asked while it runs.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void reading(double fraction) = 0;
    // Before each task is added; false stops the import there (the tasks added stay).
    virtual bool adding(int done, int total) = 0;
};

struct ImportOutcome {
    QString fileName;
    int added = 0;
    int alreadyThere = 0;  // equal to a task of the list (description, date and time), or to one added before
    std::vector<PassedOverTask> passedOver;
    std::map<QString, int> ignored;
    QStringList remarks;
    std::optional<IcsError> refused;  // the file could not be read: nothing was added
    QString failure;                  // reading the file or adding a task failed
    bool stopped = false;             // the user stopped it
    int left = 0;                     // tasks not come to, after a stop or a failure

    bool succeeded() const { return !refused && failure.isEmpty(); }
};

// Reads the file and adds its tasks through the same path as New, each on disk before
// the next; tasks equal to one already in the list are not added again.
ImportOutcome ImportTasks(TaskStore& store, const QString& fileName, ImportProgress& progress);

// What an import did, for a message box or a terminal: at most `listed` of the tasks
// passed over are named one by one.
QString ImportSummary(const ImportOutcome& outcome, int listed);

}  // namespace tasks
