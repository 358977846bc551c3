// Reads arbitrary bytes as an iCalendar file to import. Whatever is read must be a whole
// answer: a refused file gives no tasks, and every task read fits the table (its texts
// in Windows-1252, its date and time in the stored forms the list reads back as the same
// day and time); written out again it must read back the same.

#include "Cp1252.h"
#include "DateTimeTexts.h"
#include "IcsReader.h"
#include "TaskFileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

void checkTask(const tasks::TaskRecord& task) {
    check(dataset::toCp1252(task.description) && dataset::toCp1252(task.notes) && dataset::toCp1252(task.keys),
          "a text the table cannot store");
    check(task.description.size() <= 50 && task.keys.size() <= 60, "a text longer than its field");
    const auto date = tasks::dateOfStored(task.date);
    check(task.date.isEmpty() || (date && tasks::storedDate(*date) == task.date), "a date the list reads as no day or another");
    const auto time = tasks::timeOfStored(task.time);
    check(task.time.isEmpty() || (time && tasks::storedTime(*time) == task.time), "a time the list reads as no time or another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTimeZone zone("Europe/Berlin");
    const tasks::IcsContents contents = tasks::ReadIcs(QByteArrayView(data, static_cast<qsizetype>(size)), zone);
    if (contents.error) {
        check(contents.tasks.empty() && contents.passedOver.empty() && contents.error->line >= 1, "a refusal with tasks");
        return 0;
    }
    std::vector<tasks::TaskRecord> read;
    for (const tasks::ImportedTask& t : contents.tasks) {
        checkTask(t.task);
        read.push_back(t.task);
    }
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    const auto writer = tasks::MakeTaskFileWriter(tasks::TaskFileFormat::ICalendar, again, QDateTime::currentDateTimeUtc());
    for (const tasks::TaskRecord& t : read) writer->add(t);
    writer->finish();
    const tasks::IcsContents back = tasks::ReadIcs(again.data(), zone);
    check(!back.error && back.tasks.size() == read.size(), "what was written does not read back");
    // Leading blanks of a text are the one thing libical does not keep.
    for (size_t i = 0; i < read.size(); ++i) {
        const tasks::TaskRecord& t = back.tasks[i].task;
        check(t.date == read[i].date && t.time == read[i].time && t.done == read[i].done &&
              t.description.trimmed() == read[i].description.trimmed(),
              "a task read back differs");
    }
    return 0;
}
