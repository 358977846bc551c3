#pragma once

#include <QString>
#include <QStringList>

namespace report {

// The values a status template refers to.
struct StatusValues {
    QStringList lines;  // %0 … %9
    int currentPage = 0, firstPage = 1, lastPage = 9999;
    QString device, driver, port;  // %d %r %t
};

// Replaces each "%" and the character after it (compared without case): %% a percent
// sign, %0-%9 a line, %p %f %l page numbers, %d %r %t the printer; any other character
// gives "<ERROR-%c>". A "%" at the very end stays.
QString ExpandStatus(const QString& format, const StatusValues& values);

}  // namespace report
