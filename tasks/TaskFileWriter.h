#pragma once

#include "TaskRecord.h"

#include <QDateTime>
#include <QString>
#include <memory>

class QIODevice;

namespace tasks {

// Writes tasks to a file format other programs read, one task at a time, in order.
class TaskFileWriter {
public:
    virtual ~TaskFileWriter() = default;
    virtual void add(const TaskRecord& task) = 0;
    // Writes what closes the file; the device reports whether everything reached it.
    virtual void finish() = 0;
};

enum class TaskFileFormat { ICalendar, Csv };

// The format a file name asks for by its extension (".ics" or ".csv", any case);
// nothing for any other.
std::optional<TaskFileFormat> FormatOfFileName(const QString& fileName);

// A writer of that format onto `out`; `stamp` is the moment of the export.
std::unique_ptr<TaskFileWriter> MakeTaskFileWriter(TaskFileFormat format, QIODevice& out, const QDateTime& stamp);

}  // namespace tasks
