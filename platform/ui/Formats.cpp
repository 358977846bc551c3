/*
 * Holds the process's short date format and separator in one shared instance, rewrites the
 * locale's time and date patterns in the program's pattern letters, and expands such patterns for
 * a date and time. FormatDateTime reads the pattern as runs of one letter, each run's length
 * choosing a number width or a name form, and calls itself for the runs that stand for whole
 * short-date, long-date or time patterns.
 */
#include "Formats.h"

#include <QLocale>

namespace ui {

namespace {

struct DateSettings {
    QString shortDate = "mm/dd/yy";
    QChar separator = '/';
};

// A function-local static, built on first use, so every caller shares the same settings.
DateSettings& settings() {
    static DateSettings instance;
    return instance;
}

// A locale pattern (Qt's letters) spelled with the letters of the patterns here.
QString fromLocalePattern(QString pattern) {
    // Qt writes minutes as mm and months with M; minutes become nn before the month letters take
    // the freed lower-case m.
    pattern.replace("mm", "nn").replace("MMMM", "mmmm").replace("MMM", "mmm").replace("MM", "mm");
    pattern.replace("M", "m").replace("AP", "AM/PM").replace("ap", "am/pm").replace("H", "h");
    pattern.replace("dddd", "dddd").replace("t", "");
    return pattern.trimmed();
}

// Counts the characters from at that equal c ignoring case, e.g. "dd/mm" at 0 with 'd' gives 2; c
// must already be lower case.
int run(const QString& pattern, qsizetype at, QChar c) {
    int n = 0;
    while (at + n < pattern.size() && pattern[at + n].toLower() == c) ++n;
    return n;
}

}  // namespace

QString Formats::shortDateFormat() { return settings().shortDate; }
void Formats::setShortDateFormat(const QString& format) { settings().shortDate = format; }
QChar Formats::dateSeparator() { return settings().separator; }
void Formats::setDateSeparator(QChar separator) { settings().separator = separator; }

QString Formats::shortTimeForm() { return fromLocalePattern(QLocale().timeFormat(QLocale::ShortFormat)); }
QString Formats::longTimeForm() { return fromLocalePattern(QLocale().timeFormat(QLocale::LongFormat)); }
QString Formats::longDateForm() { return fromLocalePattern(QLocale().dateFormat(QLocale::LongFormat)); }
QString Formats::morningWord() { return QLocale().amText(); }
QString Formats::afternoonWord() { return QLocale().pmText(); }

QString FormatDateTime(const QString& pattern, const QDateTime& when) {
    const QLocale locale;
    const QDate date = when.date();
    const QTime time = when.time();
    // am/pm or ampm anywhere makes every hour twelve-hour, e.g. 13:05 shows hour 1 and 0:05 shows
    // 12.
    const bool twelveHour =
        pattern.contains("am/pm", Qt::CaseInsensitive) || pattern.contains("ampm", Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        // The word forms are matched before letter runs, so their m is never read as a month or
        // minutes.
        if (pattern.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0) {
            const bool upper = pattern[i].isUpper();
            out += upper ? (time.hour() < 12 ? locale.amText() : locale.pmText()) : (time.hour() < 12 ? "am" : "pm");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 4).compare("ampm", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        // Every branch consumes the whole run, e.g. yyy is one year field giving the full year
        // since its length exceeds 2.
        const int n = run(pattern, i, c);
        switch (c.unicode()) {
        case 'd':
            // Runs of five and six d's expand through the short date and long date patterns
            // recursively.
            if (n >= 6) out += FormatDateTime(Formats::longDateForm(), when);
            else if (n == 5) out += FormatDateTime(Formats::shortDateFormat(), when);
            else if (n == 4) out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += QString::number(date.day()).rightJustified(n, '0');
            break;
        case 'm':
            // m after an hour means minutes only for one or two m's, e.g. h:mm gives 9:05; three
            // or more m's always give a month name.
            if (afterHour && n <= 2) out += QString::number(time.minute()).rightJustified(n, '0');
            else if (n >= 4) out += locale.monthName(date.month(), QLocale::LongFormat);
            else if (n == 3) out += locale.monthName(date.month(), QLocale::ShortFormat);
            else out += QString::number(date.month()).rightJustified(n, '0');
            break;
        // y and yy both give the last two digits, zero-padded; three or more give the whole year.
        case 'y': out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, '0') : QString::number(date.year()); break;
        case 'h': {
            const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
            out += QString::number(hour).rightJustified(n, '0');
            break;
        }
        case 'n': out += QString::number(time.minute()).rightJustified(n, '0'); break;
        case 's': out += QString::number(time.second()).rightJustified(n, '0'); break;
        case 't': out += FormatDateTime(n >= 2 ? Formats::longTimeForm() : Formats::shortTimeForm(), when); break;
        // Any other character is copied a run at a time, so separators and unknown letters pass
        // through unchanged.
        default: out += pattern.mid(i, n ? n : 1); break;
        }
        // Only ':', ' ' and m keep afterHour set, so in h:mm the m's read as minutes while any
        // other character in between makes a later m a month again.
        if (c == 'h') afterHour = true;
        else if (c != ':' && c != ' ' && c != 'm') afterHour = false;
        i += n ? n : 1;
    }
    return out;
}

}  // namespace ui
