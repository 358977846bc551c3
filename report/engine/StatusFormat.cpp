/*
 * Expands status templates by copying each character and replacing a "%" code with the value it
 * names from StatusValues.
 */
#include "StatusFormat.h"

namespace report {

namespace {

QString codeValue(QChar code, const StatusValues& values) {
    // A digit picks an entry of lines, and a digit past the end of the list gives an empty text.
    if (code.isDigit()) {
        const int line = code.digitValue();
        return line < values.lines.size() ? values.lines[line] : QString();
    }
    switch (code.toLower().unicode()) {
        case '%': return "%";
        case 'p': return QString::number(values.currentPage);
        case 'f': return QString::number(values.firstPage);
        case 'l': return QString::number(values.lastPage);
        case 'd': return values.device;
        case 'r': return values.driver;
        case 't': return values.port;
        default: return QString("<ERROR-%") + code + ">";
    }
}

}  // namespace

QString ExpandStatus(const QString& format, const StatusValues& values) {
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A trailing "%" has no code after it and is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        // Consumes the code character as well; for example "Page %p of %L" with current page 3 and
        // last page 9999 gives "Page 3 of 9999".
        out += codeValue(format[++i], values);
    }
    return out;
}

}  // namespace report
