#include "DisplayFields.h"

#include "DateTimeTexts.h"
#include "TTable.h"

namespace tasks {

namespace {

struct Shape {
    const char* name;
    const char* label;
    int width;
    bool visible;
};

// In the order of the grid's columns, hidden fields among them.
const Shape kFields[] = {
    {"ShowDate", "Date", 11, true},    {"ShowTime", "Time", 8, true},   {"ShowDesc", "Task", 51, true},
    {"DESCRIPT", "Task Description", 70, false}, {"NOTE", "Note", 10, false}, {"IsDone", "Done?", 4, true},
    {"DONE", " ", 1, false},           {"TIME", "TIME", 5, false},      {"DATE", "DATE", 8, false},
    {"KEYS", "Key words", 15, true},
};

}  // namespace

void defineDisplayFields(dataset::TTable& table) {
    table.addCalculatedField("ShowDate", dataset::TField::Kind::Text, 30);
    table.addCalculatedField("ShowTime", dataset::TField::Kind::Text, 8);
    table.addCalculatedField("ShowDesc", dataset::TField::Kind::Text, 51);
    table.addCalculatedField("IsDone", dataset::TField::Kind::Text, 8);
    // Cleared first, so that running this again rebuilds the column list rather than adding a
    // second copy of every shape.
    table.FieldShapes.clear();
    for (const Shape& s : kFields) table.FieldShapes.push_back({s.name, s.label, s.width, s.visible});
    table.OnCalcFields = TodoTableCalcFields;
}

void TodoTableCalcFields(dataset::TTable& table) {
    if (table.Tag == -1) return;  // the table is being opened
    // A stored date or time that does not convert leaves its shown field empty rather than showing
    // the raw text.
    const auto date = dateOfStored(table.FieldByName("DATE").AsString());
    table.FieldByName("ShowDate").SetAsString(date ? shownDate(*date) : QString());
    table.FieldByName("IsDone").SetAsString(table.FieldByName("DONE").AsBoolean() ? "Y" : "N");
    const auto time = timeOfStored(table.FieldByName("TIME").AsString());
    table.FieldByName("ShowTime").SetAsString(time ? shownTime(*time) : QString());
    table.FieldByName("ShowDesc").SetAsString(" " + table.FieldByName("DESCRIPT").AsString());
}

}  // namespace tasks
