#include "Formats.h"

namespace ui {

namespace {

struct DateSettings {
    QString shortDate = "mm/dd/yy";
    QChar separator = '/';
};

DateSettings& settings() {
    static DateSettings instance;
    return instance;
}

}  // namespace

QString Formats::shortDateFormat() { return settings().shortDate; }
void Formats::setShortDateFormat(const QString& format) { settings().shortDate = format; }
QChar Formats::dateSeparator() { return settings().separator; }
void Formats::setDateSeparator(QChar separator) { settings().separator = separator; }

}  // namespace ui
