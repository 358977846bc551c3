#include "TaskRecord.h"

#include "ResultCode.h"
#include "TTable.h"

#include <QApplication>

namespace tasks {

namespace {

// Memo lines are stored with the carriage return and line feed of the file's tools.
QString memoText(const QString& plainText) { return QString(plainText).replace("\n", "\r\n"); }

void fillRecord(dataset::TTable& table, const TaskRecord& task, bool keepNote = false) {
    table.FieldByName("DESCRIPT").SetAsString(task.description);
    table.FieldByName("KEYS").SetAsString(task.keys);
    if (!keepNote) table.FieldByName("NOTE").SetAsString(memoText(task.notes));
    table.FieldByName("DATE").SetAsString(task.date);
    table.FieldByName("TIME").SetAsString(task.time);
    table.FieldByName("DONE").SetAsBoolean(task.done);
}

}  // namespace

TaskRecord ReadTask(const dataset::TTable& table) {
    return {table.FieldByName("DESCRIPT").AsString(), table.FieldByName("DATE").AsString(),
            table.FieldByName("TIME").AsString(),     table.FieldByName("NOTE").AsLines().join('\n'),
            table.FieldByName("DONE").AsBoolean(),    table.FieldByName("KEYS").AsString()};
}

void AppendTask(dataset::TTable& table, const TaskRecord& task) {
    table.Append();
    QApplication::processEvents();
    fillRecord(table, task);
    table.Post();
}

// A note the memo file could not give back, left as its marker, stays as it is on disk:
// only new text replaces it.
void ReplaceTask(dataset::TTable& table, const TaskRecord& task) {
    const bool damagedNoteKept = task.notes == storage::DamagedNoteText && ReadTask(table).notes == task.notes;
    table.Edit();
    fillRecord(table, task, damagedNoteKept);
    table.Post();
}

}  // namespace tasks
