#include "TaskTable.h"

#include "Irebuild.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"
#include "ResultCode.h"
#include "TTable.h"

#include <QFileInfo>
#include <exception>

namespace tasks {

bool CreateTaskTable(TStoreBridge& store) {
    const QString path = ProgramDirectory() + "QUILL.DBF";
    if (!store.CreateNew(path, 2, 6)) return false;
    store.CreateField("DATE", "C", 8, 0);
    store.CreateField("TIME", "C", 5, 0);
    store.CreateField("DESCRIPT", "C", 50, 0);
    store.CreateField("NOTE", "M", 10, 0);
    store.CreateField("DONE", "L", 1, 0);
    store.CreateField("KEYS", "C", 60, 0);
    return store.CreateExec() && QFileInfo::exists(path);
}

bool OpenTaskTable(TaskStore& store) {
    const QString dir = ProgramDirectory();
    if (!QFileInfo::exists(dir + "QUILL.DBF") && !CreateTaskTable(store.TodoStore)) {
        ShowPlainMessage("Unable to open or create QUILL.DBF");
        return false;
    }
    dataset::TTable& table = store.TodoTable;
    table.Close();
    table.Exclusive = true;
    table.DatabaseName = dir;
    table.TableName = "QUILL.DBF";
    try {
        storage::KeepEngineReason({});
        table.Open();
        // Records a torn table could not hold are told of; an index the engine could not
        // trust it has set aside, and it is built anew here like a missing one.
        if (const std::string notice = storage::TakeOpenNotice(); !notice.empty())
            ShowInformation(QString::fromStdString(notice));
        if (!QFileInfo::exists(dir + "QUILL.CDX") && !RunIndexRebuild(store, false)) return false;
        store.TodoStore.SetOrder(store.TodoStore.TagArea("DATETIME"));
        store.TodoStore.SysProp(1303, 3);
        table.First();
        return true;
    } catch (const std::exception&) {
        const std::string& reason = storage::EngineReason();
        ShowInformation("We were unable to open the Todo file: QUILL.DBF" +
                        (reason.empty() ? QString() : "\n" + QString::fromStdString(reason)));
        return false;
    }
}

}  // namespace tasks
