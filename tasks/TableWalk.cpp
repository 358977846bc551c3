#include "TableWalk.h"

#include "StoreBridge.h"
#include "TTable.h"

namespace tasks {

TableWalk::TableWalk(dataset::TTable& table, TStoreBridge& store) : table_(table), store_(store) {
    table_.DisableControls();
    recno_ = store_.RecNo();
    table_.First();
}

TableWalk::~TableWalk() {
    if (recno_ > 0) {
        try {
            store_.Go(recno_);
        } catch (...) {
            // The task may be gone; the list then stays where the walk left it.
        }
    }
    table_.EnableControls();
}

}  // namespace tasks
