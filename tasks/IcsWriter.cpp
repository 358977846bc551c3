/*
 * Writes tasks as one iCalendar VCALENDAR. The constructor writes the calendar's opening lines,
 * each add() builds a VTODO with libical and writes its text at once, and finish() writes the
 * closing line, so the calls go constructor, add for each task, then finish. Every VTODO carries
 * the same DTSTAMP, the stamp given to the constructor. UIDs come from a hash of the task's
 * fields, with a count per hash kept for the writer's whole life so that equal tasks get distinct
 * UIDs.
 */
#include "IcsWriter.h"

#include "DateTimeTexts.h"
#include "IcalHandles.h"
#include "KeyWords.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QStringList>

namespace tasks {

namespace {

// The lines every file starts with, each ended by CRLF as RFC 5545 asks.
constexpr char kCalendarStart[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet//Quillet Task List//EN\r\n";
constexpr char kCalendarEnd[] = "END:VCALENDAR\r\n";
constexpr int kLatestYear = 3000;  // libical writes no date after this year

// A DATE value: icaltime_null_date marks it as date-only, so only year, month and day are written.
icaltimetype dateValue(const QDate& date) {
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

// Without a zone: the same hour wherever the file is read, as on the task list.
icaltimetype floatingValue(const QDate& date, const QTime& time) {
    // Seconds stay at zero from the null time and no zone is set, so no TZID or Z is written.
    icaltimetype value = icaltime_null_time();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    value.hour = time.hour();
    value.minute = time.minute();
    return value;
}

// For DTSTAMP, which RFC 5545 wants in UTC: the moment is converted, its seconds kept, and the UTC
// zone attached so that libical writes it with a trailing Z.
icaltimetype utcValue(const QDateTime& moment) {
    const QDateTime utc = moment.toUTC();
    icaltimetype value = floatingValue(utc.date(), utc.time());
    value.second = utc.time().second();
    value.zone = icaltimezone_get_utc_timezone();
    return value;
}

// An X- property under the writer's own name, holding the text as UTF-8, for what iCalendar has no
// standard place for.
void addOwnProperty(icalcomponent* todo, const char* name, const QString& value) {
    icalproperty* property = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(todo, property);
}

}  // namespace

IcsWriter::IcsWriter(QIODevice& out, const QDateTime& stamp) : out_(out), stamp_(stamp) { out_.write(kCalendarStart); }

QString IcsWriter::uidFor(const TaskRecord& task) {
    // The fields are joined by the unit separator 0x1F, so moving text from one field to the next
    // changes the hash; done becomes T or F.
    const QByteArray contents = QStringList{task.date, task.time, task.description, task.notes,
                                            task.done ? "T" : "F", task.keys}
                                    .join(QChar(0x1F))
                                    .toUtf8();
    // The first 32 hex digits of the SHA-256 make the base. The nth equal task seen by this writer
    // gets -n appended, so the first gives hash@quillet and the second gives hash-2@quillet.
    const QByteArray hash = QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex().left(32);
    const int place = ++seen_[hash];
    return QString::fromLatin1(hash) + (place > 1 ? QString("-%1").arg(place) : QString()) + "@quillet";
}

void IcsWriter::add(const TaskRecord& task) {
    ical::Component todo(icalcomponent_new_vtodo());
    icalcomponent* c = todo.get();
    icalcomponent_add_property(c, icalproperty_new_uid(uidFor(task).toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcValue(stamp_)));
    // libical reads a value with nothing but blanks as no value, and refuses it: such
    // texts are left out, the blanks being all they held.
    if (!task.description.trimmed().isEmpty())
        icalcomponent_add_property(c, icalproperty_new_summary(task.description.toUtf8().constData()));
    const auto date = dateOfStored(task.date);
    const auto time = timeOfStored(task.time);
    // A date past kLatestYear cannot be a DUE, and a time without a date has nothing to attach to,
    // so both go into own properties. For example, 3001-05-02 at 09:00 becomes X-QUILLET-DATE and
    // X-QUILLET-TIME holding the stored texts.
    if (date && date->year() <= kLatestYear) {
        icalcomponent_add_property(c, icalproperty_new_due(time ? floatingValue(*date, *time) : dateValue(*date)));
    } else {
        if (date) addOwnProperty(c, DateProperty, storedDate(*date));
        if (time) addOwnProperty(c, TimeProperty, storedTime(*time));
    }
    // Notes made of blanks alone are left out, unless they hold a line break; then they are
    // written as a DESCRIPTION.
    if (!task.notes.trimmed().isEmpty() || task.notes.contains('\n')) icalcomponent_add_property(c, icalproperty_new_description(task.notes.toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_status(task.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    const QStringList words = KeyWordsOf(task.keys);
    // One CATEGORIES holding them all, the form every reader takes (some read no other).
    if (!words.isEmpty()) icalcomponent_add_property(c, icalproperty_new_categories(words.join(',').toUtf8().constData()));
    // The keys as typed are kept only when the categories would not give them back. For example,
    // "home,work" differs from "home, work" and is kept, while "home, work" is not.
    if (task.keys != words.join(", ") && !task.keys.trimmed().isEmpty()) addOwnProperty(c, KeysProperty, task.keys);
    // ical::Buffer holds the string libical allocated; the VTODO's text is written at once.
    const ical::Buffer text(icalcomponent_as_ical_string_r(c));
    out_.write(text.get());
}

// Without this closing line the file would end inside VCALENDAR.
void IcsWriter::finish() { out_.write(kCalendarEnd); }

}  // namespace tasks
