#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace report {

// The values the macros of a stream's texts stand for when it is replayed.
struct MacroValues {
    QDateTime start;  // when the replay started
    int firstPage = 1, lastPage = 9999, pageCount = 0, currentPage = 0;
    QString device, driver, port;
    QStringList lines;  // the report's own macro texts, from number 15 on
};

// The macro of number n (character 253, "$RMAC", two digits).
QString MacroText(int number);
// A text with every macro replaced by its value.
QString ExpandMacros(const QString& text, const MacroValues& values);
bool HasMacro(const QString& text);

}  // namespace report
