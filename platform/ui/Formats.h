#pragma once

#include <QDateTime>
#include <QString>

namespace ui {

// The process's date settings that texts are written and read with, and the user's
// locale values for the rest.
class Formats {
public:
    static QString shortDateFormat();
    static void setShortDateFormat(const QString& format);
    static QChar dateSeparator();
    static void setDateSeparator(QChar separator);

    // From the user's locale.
    static QString shortTimeForm();  // as the format patterns below spell it, e.g. "h:nn AM/PM"
    static QString longTimeForm();
    static QString longDateForm();
    static QString morningWord();
    static QString afternoonWord();
};

// Formats with the patterns the program uses: d dd ddd dddd (day, names), ddddd (short
// date form), dddddd (long date form), m mm mmm mmmm (month, names), yy yyyy, h hh, n nn
// (minutes; m right after an hour means minutes too), s ss, am/pm (lower-case words as
// written), AM/PM and ampm (the locale's words), t (short time form), tt (long time
// form); other text stands as it is.
QString FormatDateTime(const QString& pattern, const QDateTime& when);

}  // namespace ui
