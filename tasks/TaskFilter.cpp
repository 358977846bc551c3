#include "TaskFilter.h"

#include "DateTimeTexts.h"
#include "SharedRoutines.h"

#include <QStringList>
#include <utility>

namespace tasks {

namespace {

// The engine's text delimiters, opening and closing, in order of preference.
constexpr std::pair<QChar, QChar> delimiters[] = {{u'"', u'"'}, {u'\'', u'\''}, {u'[', u']'}};

// The first delimiter whose closing character the text does not hold.
const std::pair<QChar, QChar>* delimiterFor(const QString& text) {
    for (const auto& d : delimiters)
        if (!text.contains(d.second)) return &d;
    return nullptr;
}

QString quoted(const QString& text, const std::pair<QChar, QChar>& d) { return d.first + text + d.second; }

std::pair<QDate, QDate> dateBounds(int choice, const QDate& today) {
    switch (choice) {
    case Today: return {today, today};
    case Tomorrow: return {today.addDays(1), today.addDays(1)};
    case Next7Days: return {today, today.addDays(7)};
    case Next30Days: return {today, today.addDays(30)};
    case Next365Days: return {today, today.addDays(365)};
    case BeforeToday: return {QDate(1900, 1, 1), today.addDays(-1)};
    default: return {};
    }
}

// The key words change as the engine's UPPER changes the stored key words of a
// Windows-1252 table: the letters that have both cases in that code page, no others.
QString upperInTableCodePage(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = QChar(u - 32);
        else if (u == 0x161 || u == 0x153 || u == 0x17E) c = QChar(u - 1);  // š œ ž
        else if (u == 0xFF) c = QChar(0x178);                                // ÿ
    }
    return text;
}

QString keyClause(const QString& keyWords) {
    QStringList pieces;
    SplitText(keyWords, ',', pieces);
    QString clause = "(", separator;
    for (const QString& piece : pieces) {
        clause += separator + textLiteral(upperInTableCodePage(TrimSpaces(piece))) + "$UPPER(KEYS)";
        separator = ".or.";
    }
    return clause + ")";
}

}  // namespace

QString textLiteral(const QString& text) {
    if (const auto* d = delimiterFor(text)) return quoted(text, *d);
    // Every delimiter occurs: cut the text into the longest runs one delimiter can hold.
    QString literal, run;
    for (const QChar c : text) {
        if (!delimiterFor(run + c)) {
            literal += quoted(run, *delimiterFor(run)) + "+";
            run.clear();
        }
        run += c;
    }
    return literal + quoted(run, *delimiterFor(run));
}

QString filterExpression(const TaskFilterChoice& choice, const QDate& today) {
    QString expression, conjunction;
    if (choice.dateChoice != AllDates) {
        const auto [low, high] = dateBounds(choice.dateChoice, today);
        expression += "(DATE >=\"" + storedDate(low) + "\" and DATE <=\"" + storedDate(high) + "\")";
        conjunction = ".and.";
    }
    if (!choice.includeDone) {
        expression += conjunction + "(.not.DONE)";
        conjunction = ".and.";
    }
    if (!TrimSpaces(choice.keyWords).isEmpty()) expression += conjunction + keyClause(choice.keyWords);
    return expression;
}

}  // namespace tasks
