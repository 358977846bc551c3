#pragma once

#include "TaskFileWriter.h"

#include <QHash>

class QIODevice;

namespace tasks {

// An iCalendar stream (RFC 5545) of one VCALENDAR with a VTODO for each task:
// SUMMARY (when the description holds more than blanks), DUE (a floating local date-time, or a date when the task has no time),
// DESCRIPTION, STATUS, CATEGORIES (the key words), UID and DTSTAMP.
// A task's UID is made from its contents, so it stays the same from one export to the
// next until the task is changed; equal tasks are told apart by their place among them.
// What iCalendar has no place for goes into properties of Quillet's own, so that the
// tasks come back unchanged: the key words as typed when they are not simply the
// categories joined by ", ", the time of a task without a date, and a date after the
// year 3000, which libical cannot write as a DUE.
class IcsWriter : public TaskFileWriter {
public:
    IcsWriter(QIODevice& out, const QDateTime& stamp);
    void add(const TaskRecord& task) override;
    void finish() override;

    static constexpr const char* KeysProperty = "X-QUILLET-KEYS";
    static constexpr const char* TimeProperty = "X-QUILLET-TIME";
    static constexpr const char* DateProperty = "X-QUILLET-DATE";

private:
    QString uidFor(const TaskRecord& task);

    QIODevice& out_;
    QDateTime stamp_;
    QHash<QByteArray, int> seen_;  // how often each task's contents came so far
};

}  // namespace tasks
