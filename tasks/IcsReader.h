#pragma once

#include "TaskRecord.h"

#include <QByteArrayView>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Reading the tasks of an iCalendar file (RFC 5545) with libical: each VTODO becomes a
// task, in the order of the file.
//
// - SUMMARY gives the description, cut to its 50 characters; a longer summary (or one
//   with line breaks) also starts the notes whole, so that nothing is lost.
// - DUE, or DTSTART when there is no DUE, gives the date and time: a date alone gives no
//   time; a time in UTC or in a time zone becomes the local time; a floating time is
//   taken as it stands. A zone neither the file nor the system knows leaves the time
//   as written, with a remark.
// - DESCRIPTION gives the notes; COMPLETED or STATUS:COMPLETED marks the task done;
//   CATEGORIES give the key words, joined by ", " as far as the 60 characters go, the
//   rest following in the notes; a repeat rule is named in the notes (the task is
//   added once).
// - A task holding text the table's code page (Windows-1252) cannot store, or a control
//   character other than a tab or a line break, is passed over with the reason, as is
//   one whose date is no real day or lies before the earliest year the list holds. The
//   list of those names each by its summary on one line.
// - Components other than VTODO (and the VTIMEZONEs that times refer to) are counted by
//   name and passed over, alarms inside tasks too.
// A file that libical cannot parse, whose components do not close in order, that ends
// inside a component or holds no VCALENDAR at all is refused as a whole, with the line
// where it went wrong.
namespace tasks {

struct ImportedTask {
    TaskRecord task;
    int line = 0;  // where its VTODO begins
};

struct PassedOverTask {
    int line = 0;
    QString summary;
    QString reason;
};

struct IcsError {
    int line = 0;
    QString message;
};

struct IcsContents {
    std::vector<ImportedTask> tasks;
    std::vector<PassedOverTask> passedOver;
    std::map<QString, int> ignored;  // components passed over, by name
    QStringList remarks;             // what was read with a reservation
    std::optional<IcsError> error;   // set when the file is refused; then nothing else is
};

// Reads the bytes of a file; times are given in `local`. `progress`, when given, hears
// how far the reading has come (0 to 1) every few thousand lines.
IcsContents ReadIcs(QByteArrayView bytes, const QTimeZone& local = QTimeZone::systemTimeZone(),
                    const std::function<void(double)>& progress = {});

}  // namespace tasks
