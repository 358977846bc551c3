#include "TaskRecord.h"

#include "TTable.h"

#include <QApplication>

namespace tasks {

namespace {

// Memo lines are stored with the carriage return and line feed of the file's tools.
QString memoText(const QString& plainText) { return QString(plainText).replace("\n", "\r\n"); }

void fillRecord(dataset::TTable& table, const TaskRecord& task) {
    table.FieldByName("DESCRIPT").SetAsString(task.description);
    table.FieldByName("KEYS").SetAsString(task.keys);
    table.FieldByName("NOTE").SetAsString(memoText(task.notes));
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

void ReplaceTask(dataset::TTable& table, const TaskRecord& task) {
    table.Edit();
    fillRecord(table, task);
    table.Post();
}

}  // namespace tasks
