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

// The engine's UPPER changes the letters a to z only; the key words must change alike.
QString upperAscii(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return text;
}

QString keyClause(const QString& keyWords) {
    QStringList pieces;
    SplitText(keyWords, ',', pieces);
    QString clause = "(", separator;
    for (const QString& piece : pieces) {
        clause += separator + textLiteral(upperAscii(TrimSpaces(piece))) + "$UPPER(KEYS)";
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
