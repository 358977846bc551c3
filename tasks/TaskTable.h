#pragma once

namespace dataset {
class TTable;
}
class TStoreBridge;
class TStoreEnv;

// The task table "QUILL.DBF" with its memo file and its compound index "QUILL.CDX", in
// the program's directory, opened exclusively on the main window's components.
namespace tasks {

// The main window's data components that the table routines work on.
struct TaskStore {
    dataset::TTable& TodoTable;
    TStoreBridge& TodoStore;
    TStoreEnv& StoreEnv1;
};

// Creates an empty task table; true when it now exists.
bool CreateTaskTable(TStoreBridge& store);
// Opens the table, creating it and its index when missing; false (after telling the
// user) when it cannot.
bool OpenTaskTable(TaskStore& store);

}  // namespace tasks
