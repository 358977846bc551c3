/*
 * Picks a task file format from a file name's extension and makes the matching writer.
 */
#include "TaskFileWriter.h"

#include "CsvWriter.h"
#include "IcsWriter.h"

namespace tasks {

std::optional<TaskFileFormat> FormatOfFileName(const QString& fileName) {
    if (fileName.endsWith(".ics", Qt::CaseInsensitive)) return TaskFileFormat::ICalendar;
    if (fileName.endsWith(".csv", Qt::CaseInsensitive)) return TaskFileFormat::Csv;
    return std::nullopt;
}

std::unique_ptr<TaskFileWriter> MakeTaskFileWriter(TaskFileFormat format, QIODevice& out, const QDateTime& stamp) {
    // Any format other than Csv gets the iCalendar writer, which alone takes the stamp.
    if (format == TaskFileFormat::Csv) return std::make_unique<CsvWriter>(out);
    return std::make_unique<IcsWriter>(out, stamp);
}

}  // namespace tasks
