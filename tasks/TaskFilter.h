#pragma once

#include <QDate>
#include <QString>

// The task filter: a date window, whether done tasks show, and key words of which a
// task's KEYS must hold at least one. It becomes one engine filter expression.
namespace tasks {

// The date windows in the order of the filter dialog's items.
enum DateWindow { AllDates, Today, Tomorrow, Next7Days, Next30Days, Next365Days, BeforeToday };

struct TaskFilterChoice {
    int dateChoice = AllDates;
    bool includeDone = true;
    QString keyWords;  // separated by commas
};

// The filter expression for the choice on the given day; empty when every task shows.
// Each key word is matched literally, whatever characters it holds.
QString filterExpression(const TaskFilterChoice& choice, const QDate& today);

// A text literal of the engine's expressions whose value is exactly text: one quoted
// piece when a delimiter fits, else quoted pieces joined by "+".
QString textLiteral(const QString& text);

}  // namespace tasks
