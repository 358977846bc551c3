#include "TaskTable.h"

#include "IndexRepair.h"
#include "Irebuild.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"
#include "ResultCode.h"
#include "TTable.h"

#include <QFileInfo>
#include <QStringList>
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

namespace {

// Makes DATETIME the order and goes to the first task. Damage the engine meets in the
// index on the way is answered once by setting the index aside and building it anew.
bool positionAtFirst(TaskStore& store, QStringList& notices) {
    for (bool repaired = false;; repaired = true) {
        try {
            store.TodoStore.SetOrder(store.TodoStore.TagArea("DATETIME"));
            store.TodoStore.SysProp(1303, 3);
            store.TodoTable.First();
            return true;
        } catch (const std::exception&) {
            const std::string damage = storage::TakeIndexDamage();
            if (damage.empty() || repaired) throw;
            QString aside;
            if (!SetIndexAsideAndRebuild(store, aside)) return false;
            notices << IndexRebuiltBecause(WithoutProgramDirectory(QString::fromStdString(damage)), aside);
        }
    }
}

}  // namespace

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
        storage::TakeIndexDamage();
        table.Open();
        // What the engine had to tell (records left out or taken back, an index it could
        // not trust and set aside), and what the index needed, is told once at the end.
        QStringList notices;
        if (const std::string notice = storage::TakeOpenNotice(); !notice.empty())
            notices << WithoutProgramDirectory(QString::fromStdString(notice));
        if (!QFileInfo::exists(dir + "QUILL.CDX")) {
            if (!RunIndexRebuild(store, false)) return false;
            if (!notices.isEmpty()) notices << "The index QUILL.CDX was rebuilt.";
        } else if (const QString problem = IndexProblem(store); !problem.isEmpty()) {
            QString aside;
            if (!SetIndexAsideAndRebuild(store, aside)) return false;
            notices << IndexRebuiltBecause(WithoutProgramDirectory(problem), aside);
        }
        if (!positionAtFirst(store, notices)) return false;
        if (!notices.isEmpty()) ShowInformation(notices.join('\n'));
        return true;
    } catch (const std::exception&) {
        const std::string& reason = storage::EngineReason();
        ShowInformation("We were unable to open the Todo file: QUILL.DBF" +
                        (reason.empty() ? QString() : "\n" + WithoutProgramDirectory(QString::fromStdString(reason))));
        return false;
    }
}

}  // namespace tasks
