/*
 * Builds, finds and expands macros. A macro is an eight-character run of character 253, "$RMAC"
 * and two digits, embedded in a text and replaced at replay with a page, device, date or report
 * value.
 */
#include "TextMacros.h"

#include "Formats.h"
#include "StreamLayout.h"

namespace report {

namespace {

const QChar Lead = QChar(0xFD);  // character 253 of Windows-1252
const QString Tag = "$RMAC";

QString macroValue(int number, const MacroValues& values) {
    static const char* const dateTimePatterns[] = {"ddddd", "dddddd", "mm/dd/yy", "dd/mm/yy",
                                                   "t",     "tt",     "hh:nn ampm", "hh:nn"};
    // Numbers 0-7 format the start time with these patterns.
    if (number < 8) return ui::FormatDateTime(dateTimePatterns[number], values.start);
    switch (number) {
        case 8: return QString::number(values.firstPage);
        case 9: return QString::number(values.lastPage);
        case 10: return QString::number(values.pageCount);
        case 11: return QString::number(values.currentPage);
        case 12: return values.device;
        case 13: return values.driver;
        case 14: return values.port;
        // Numbers from 15 on index the report's lines, and one past the end of the list gives an
        // empty text.
        default: return number - 15 < values.lines.size() ? values.lines[number - 15] : QString();
    }
}

// The macro number at i, or -1 when the text there is not a macro.
int macroAt(const QString& text, qsizetype i) {
    // Rejects a lead character too close to the end to hold a whole macro.
    if (text[i] != Lead || i + stream::MacroLength > text.size()) return -1;
    if (text.mid(i + 1, Tag.size()) != Tag) return -1;
    const QChar tens = text[i + 6], ones = text[i + 7];
    // The range check drops digits outside ASCII that isDigit accepts.
    if (!tens.isDigit() || !ones.isDigit() || tens.unicode() > '9' || ones.unicode() > '9') return -1;
    return tens.digitValue() * 10 + ones.digitValue();
}

}  // namespace

QString MacroText(int number) {
    // For example, 7 becomes the lead character followed by "$RMAC07".
    return Lead + Tag + QString::number(number).rightJustified(2, '0');
}

bool HasMacro(const QString& text) {
    for (qsizetype i = text.indexOf(Lead); i >= 0; i = text.indexOf(Lead, i + 1))
        if (macroAt(text, i) >= 0) return true;
    return false;
}

QString ExpandMacros(const QString& text, const MacroValues& values) {
    // A text without the lead character is returned unchanged.
    if (!text.contains(Lead)) return text;
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const int number = macroAt(text, i);
        if (number < 0) {
            // A lead character that starts no macro is copied as an ordinary character.
            out += text[i++];
            continue;
        }
        out += macroValue(number, values);
        i += stream::MacroLength;
    }
    return out;
}

}  // namespace report
