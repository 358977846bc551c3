#pragma once

#include "TaskFileWriter.h"

namespace tasks {

// Comma-separated values (RFC 4180) in UTF-8: a header row "Date,Time,Task,Done,Key
// words,Notes", then a row for each task: the date as yyyy-mm-dd, the time as hh:mm
// (24-hour), Yes or No, and the notes with their line breaks. Rows end in CR LF; a field
// holding a comma, a quote or a line break is quoted, its quotes doubled.
class CsvWriter : public TaskFileWriter {
public:
    explicit CsvWriter(QIODevice& out);
    void add(const TaskRecord& task) override;
    void finish() override {}

private:
    void writeRow(const QStringList& fields);
    QIODevice& out_;
};

}  // namespace tasks
