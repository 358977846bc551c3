#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The texts of task dates and times: the stored forms ("yyyymmdd", "hh:nn"), the entry
// forms the user types (month first, "mm/dd/yyyy"; the short time form) and the forms
// the grid shows.
namespace tasks {

// The earliest year a task's date can have: a year typed below it is taken in the
// current century, and so is one stored below it when it is read back.
constexpr int kEarliestYear = 100;

// A typed date, month first: month/day (this year), or month/day/year, with blanks
// allowed before each part and one more "/" and blanks at the end. A year below
// kEarliestYear is taken in the current century. Nothing when the text is not a real day.
std::optional<QDate> readDateText(const QString& text, int currentYear);
std::optional<QDate> readDateTextNow(const QString& text);  // with this year as the current one
bool IsValidDateText(const QString& text);

// A typed time: hour, optionally ":" minutes and ":" seconds, optionally followed by the
// morning or afternoon word (any case; then the hour is 1 to 12).
std::optional<QTime> readTimeText(const QString& text);
bool IsValidTimeText(const QString& text);

QString storedDate(const QDate& date);  // "yyyymmdd"
QString storedTime(const QTime& time);  // "hh:nn", 24-hour
// The stored forms read back; nothing for a blank or impossible value.
std::optional<QDate> dateOfStored(const QString& stored);
std::optional<QTime> timeOfStored(const QString& stored);

QString entryDate(const QDate& date);  // "mm/dd/yyyy"
QString entryTime(const QTime& time);  // the user's short time form
QString shownDate(const QDate& date);  // "d mmm, yy": 5 Jan, 98
QString shownTime(const QTime& time);  // " hh:mmam/pm": a blank, then 04:40pm

}  // namespace tasks
