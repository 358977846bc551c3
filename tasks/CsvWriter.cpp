/*
 * Writes tasks as CSV rows to a device. The header row goes out in the constructor, ahead of any
 * task. Each add turns the stored date and time into display text and sends six fields through the
 * same quoting and row ending.
 */
#include "CsvWriter.h"

#include "DateTimeTexts.h"

#include <QIODevice>

namespace tasks {

namespace {

QString quoted(const QString& field) {
    // A field with none of these characters is written as it is; otherwise a,"b" becomes
    // "a,""b""".
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r')) return field;
    return '"' + QString(field).replace("\"", "\"\"") + '"';
}

}  // namespace

CsvWriter::CsvWriter(QIODevice& out) : out_(out) {
    writeRow({"Date", "Time", "Task", "Done", "Key words", "Notes"});
}

void CsvWriter::add(const TaskRecord& task) {
    const auto date = dateOfStored(task.date);
    const auto time = timeOfStored(task.time);
    writeRow({date ? date->toString(Qt::ISODate) : QString(), time ? time->toString("HH:mm") : QString(),
              task.description, task.done ? "Yes" : "No", task.keys, task.notes});
}

void CsvWriter::writeRow(const QStringList& fields) {
    QStringList row;
    for (const QString& field : fields) row << quoted(field);
    out_.write((row.join(',') + "\r\n").toUtf8());
}

}  // namespace tasks
