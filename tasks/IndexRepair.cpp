#include "IndexRepair.h"

#include "Irebuild.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"

#include <QDir>
#include <QFile>

namespace tasks {

namespace {

const QString kIndexFile = "QUILL.CDX";

}  // namespace

QString IndexProblem(TaskStore& store) {
    TStoreBridge& bridge = store.TodoStore;
    for (const char* tag : {"DATETIME", "DESCRIPT", "DONE", "KEYS"})
        if (bridge.TagArea(tag) == 0) return QString("The tag %1 is missing from %2").arg(tag, kIndexFile);
    for (int order = 1; !bridge.TagName(order).isEmpty(); ++order)
        if (const QString problem = bridge.OrderProblem(order); !problem.isEmpty()) return problem;
    return {};
}

bool SetIndexAsideAndRebuild(TaskStore& store) {
    store.TodoStore.CloseIndexes();
    const QString index = ProgramDirectory() + kIndexFile;
    QFile::remove(index + ".bad");
    QDir().rename(index, index + ".bad");
    return RunIndexRebuild(store, false);
}

QString IndexRebuiltBecause(const QString& why) {
    return kIndexFile + " was set aside as " + kIndexFile + ".bad and the index rebuilt: " + why;
}

QString WithoutProgramDirectory(const QString& text) { return QString(text).replace(ProgramDirectory(), QString()); }

}  // namespace tasks
