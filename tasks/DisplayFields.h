#pragma once

namespace dataset {
class TTable;
}

// The grid does not show the stored texts of a task but four calculated fields: a short
// date, a 12-hour time, the description after a blank and a Y/N done mark.
namespace tasks {

// Adds the calculated fields and sets every field's order, label, width and visibility;
// run before the table opens.
void defineDisplayFields(dataset::TTable& table);

// The table's calculated-field event.
void TodoTableCalcFields(dataset::TTable& table);

}  // namespace tasks
