#pragma once

#include <QString>

namespace dataset {
class TTable;
}

// One task as the table holds it, its texts in their stored forms.
namespace tasks {

struct TaskRecord {
    QString description;  // up to 50 characters
    QString date;         // "yyyymmdd", or empty for none
    QString time;         // "hh:nn" on a 24-hour clock, or empty for none
    QString notes;        // lines separated by "\n"
    bool done = false;
    QString keys;  // up to 60 characters, by convention separated by commas

    bool operator==(const TaskRecord&) const = default;
};

// The table's current record.
TaskRecord ReadTask(const dataset::TTable& table);

// Adds the task as a record of its own, as the New command does; when it returns the
// record is on disk and current. Texts longer than their fields are cut to them.
void AppendTask(dataset::TTable& table, const TaskRecord& task);
// Stores the task over the current record, as the Edit command does. A damaged note the
// task still shows as its marker is left on disk as it was.
void ReplaceTask(dataset::TTable& table, const TaskRecord& task);

}  // namespace tasks
