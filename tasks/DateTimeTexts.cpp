/*
 * Converts task dates and times among the typed, stored and shown texts. The typed forms are
 * parsed by a small Reader that walks the text once, skipping blanks before each part. The stored
 * forms are read back by turning them into typed text and reusing the same parsers, so one set of
 * range checks covers both.
 */
#include "DateTimeTexts.h"

#include "Formats.h"

#include <QLocale>

namespace tasks {

namespace {

// Reads the text from its start, part by part.
class Reader {
public:
    // The Reader keeps a reference, so the text must outlive it; every use here is a local inside
    // one call.
    explicit Reader(const QString& text) : text_(text) {}

    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    bool accept(QChar c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A run of digits, read while the value so far is below 1000: at most four digits
    // after any leading zeros.
    std::optional<int> number() {
        skipBlanks();
        int value = 0;
        const qsizetype start = at_;
        while (at_ < text_.size() && text_[at_].isDigit() && value < 1000) value = value * 10 + text_[at_++].digitValue();
        if (at_ == start) return std::nullopt;
        return value;
    }
    bool acceptWord(const QString& word) {
        skipBlanks();
        // An empty word is refused, since an empty locale text would otherwise match anywhere and
        // consume nothing.
        if (word.isEmpty() || text_.mid(at_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        at_ += word.size();
        return true;
    }
    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

private:
    const QString& text_;
    qsizetype at_ = 0;
};

}  // namespace

std::optional<QDate> readDateText(const QString& text, int currentYear) {
    Reader r(text);
    const auto month = r.number();
    if (!month || !r.accept('/')) return std::nullopt;
    const auto day = r.number();
    if (!day) return std::nullopt;
    int year = currentYear;
    if (r.accept('/')) {
        if (const auto typed = r.number()) {
            // A typed year below kEarliestYear gets the current century added: 5 typed in 2031
            // gives 2035. The slash after the year is optional.
            year = *typed < kEarliestYear ? *typed + currentYear / 100 * 100 : *typed;
            r.accept('/');
        }
    }
    if (!r.atEnd()) return std::nullopt;
    const QDate date(year, *month, *day);
    // QDate's validity check turns away impossible days, such as day 31 of a 30-day month.
    if (year < 1 || year > 9999 || !date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> readDateTextNow(const QString& text) { return readDateText(text, QDate::currentDate().year()); }

bool IsValidDateText(const QString& text) { return readDateTextNow(text).has_value(); }

std::optional<QTime> readTimeText(const QString& text) {
    Reader r(text);
    const auto hour = r.number();
    if (!hour) return std::nullopt;
    int minute = 0, second = 0;
    if (r.accept(':')) {
        const auto m = r.number();
        if (!m) return std::nullopt;
        minute = *m;
        if (r.accept(':')) {
            const auto s = r.number();
            if (!s) return std::nullopt;
            second = *s;
        }
    }
    const QLocale locale;
    int h = *hour;
    const bool morning = r.acceptWord("AM") || r.acceptWord(locale.amText());
    const bool afternoon = !morning && (r.acceptWord("PM") || r.acceptWord(locale.pmText()));
    // Minutes and seconds are range-checked only here, after the whole text has been read.
    if (!r.atEnd() || minute > 59 || second > 59) return std::nullopt;
    if (morning || afternoon) {
        if (h < 1 || h > 12) return std::nullopt;
        // With a morning or afternoon word, 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes
        // 13.
        h = h % 12 + (afternoon ? 12 : 0);
    } else if (h > 23) {
        return std::nullopt;
    }
    return QTime(h, minute, second);
}

bool IsValidTimeText(const QString& text) { return readTimeText(text).has_value(); }

QString storedDate(const QDate& date) { return date.toString("yyyyMMdd"); }

QString storedTime(const QTime& time) { return time.toString("HH:mm"); }

// Characters 5-6, 7-8 and 1-4 of the stored date, joined month first.
std::optional<QDate> dateOfStored(const QString& stored) {
    // Padding to eight characters keeps the mid calls in range for a short or blank value; a blank
    // one yields no month number, so nothing comes back.
    const QString padded = stored.leftJustified(8, ' ');
    return readDateText(padded.mid(4, 2) + "/" + padded.mid(6, 2) + "/" + padded.left(4), QDate::currentDate().year());
}

std::optional<QTime> timeOfStored(const QString& stored) { return readTimeText(stored); }

QString entryDate(const QDate& date) { return date.toString("MM/dd/yyyy"); }

// Today's date only carries the time into the formatter.
QString entryTime(const QTime& time) { return ui::FormatDateTime("t", QDateTime(QDate::currentDate(), time)); }

QString shownDate(const QDate& date) {
    return QString("%1 %2, %3")
        .arg(date.day())
        .arg(QLocale().monthName(date.month(), QLocale::ShortFormat))
        .arg(date.year() % 100, 2, 10, QChar('0'));
}

QString shownTime(const QTime& time) {
    // Hours 0 and 12 both show as 12.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString(" %1:%2%3").arg(hour, 2, 10, QChar('0')).arg(time.minute(), 2, 10, QChar('0')).arg(time.hour() < 12 ? "am" : "pm");
}

}  // namespace tasks
