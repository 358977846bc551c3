/*
 * Builds a fixed list of tasks whose description, date, time, notes, done state and key words are
 * chosen by the index from small lists, then appends hand-made edge cases. PrintTo renders one
 * task on a single line for test failure messages.
 */
#include "VariedTasks.h"

#include <QStringList>

std::vector<tasks::TaskRecord> VariedTasks() {
    const QStringList words = {"Buy milk", "Caf\u00E9 cr\u00E8me", "Pay \u20AC 40 \u2013 rent", "\u201CQuoted\u201D, with; signs",
                               "Na\u00EFve r\u00E9sum\u00E9 \u00FC\u00DF\u00F1", "Line \\ backslash", "Tab\there", "Two  blanks  inside"};
    const QStringList keys = {"", "home", "home, school", "Joe,Betty", "spaced ,  words,x", "a,,b", "caf\u00E9",
                              QString(60, 'k'), "semi;colon, back\\slash"};
    const QStringList notes = {"", "One line", "First\n\nThird after a blank\n\n", QString("long ").repeated(300).trimmed(),
                               "\u00C0 bient\u00F4t\nSecond line, with a comma; and a semicolon", "\n\nstarts with blanks"};
    std::vector<tasks::TaskRecord> all;
    // Each field cycles with its own list length or modulus: 8 words, 9 key forms, 6 notes, no
    // date on every fifth, a time on every third. This mixes the combinations. The 57 made here
    // plus the 3 below give 60.
    for (int i = 0; i < 57; ++i) {
        tasks::TaskRecord t;
        // The number is appended before cutting to 50 characters, so a long word form loses its
        // tail rather than overflowing the field.
        t.description = i == 10 ? QString() : QString("%1 %2").arg(words[i % words.size()]).arg(i).left(50);
        // The day is capped at 28 so every month yields a real date. For example, i = 13 gives
        // month 2 and day 14, which is 20270214.
        if (i % 5 != 0) t.date = QString("2027%1%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
        if (i % 3 == 0) t.time = QString("%1:%2").arg(i % 24, 2, 10, QChar('0')).arg((i * 7) % 60, 2, 10, QChar('0'));
        t.notes = notes[i % notes.size()];
        t.done = i % 4 == 1;
        t.keys = keys[i % keys.size()];
        all.push_back(t);
    }
    all.push_back({"Far ahead", "40480630", "08:15", "", false, ""});
    all.push_back({QString(50, 'W'), "19991231", "23:59", "Fifty wide letters", true, "edge"});
    // Copies the last task, so two tasks are equal in every field.
    all.push_back(all.back());
    return all;
}

// Newlines are escaped so a task with multi-line notes stays on one output line.
void tasks::PrintTo(const TaskRecord& task, std::ostream* out) {
    *out << QStringList{task.description, task.date, task.time, task.notes, task.done ? "done" : "open", task.keys}
                .join(" | ")
                .replace("\n", "\\n")
                .toStdString();
}
