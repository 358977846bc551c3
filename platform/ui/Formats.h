#pragma once

#include <QString>

namespace ui {

// The process's date settings that texts are written and read with.
class Formats {
public:
    static QString shortDateFormat();
    static void setShortDateFormat(const QString& format);
    static QChar dateSeparator();
    static void setDateSeparator(QChar separator);
};

}  // namespace ui
