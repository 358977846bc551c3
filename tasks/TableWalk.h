#pragma once

namespace dataset {
class TTable;
}
class TStoreBridge;

namespace tasks {

// Walks the table from its first task in the order and under the filter in force: the
// data-aware controls wait meanwhile, and the table goes back to the task that was
// current, whatever happens.
class TableWalk {
public:
    TableWalk(dataset::TTable& table, TStoreBridge& store);
    ~TableWalk();
    TableWalk(const TableWalk&) = delete;
    TableWalk& operator=(const TableWalk&) = delete;

private:
    dataset::TTable& table_;
    TStoreBridge& store_;
    long recno_ = 0;
};

}  // namespace tasks
