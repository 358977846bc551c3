/*
 * Reloads the read-only text from the DataField of the current record on every link notice; a
 * closed or empty table, or no such field, leaves it blank.
 */
#include "TDBMemo.h"

#include "TTable.h"

namespace dataset {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) { setReadOnly(true); }

void TDBMemo::reload() {
    TTable* table = DataSet();
    TField* field = table && table->Active() && !table->IsEmpty() ? table->FindField(DataField) : nullptr;
    setPlainText(field ? field->AsString() : QString());
}

}  // namespace dataset
