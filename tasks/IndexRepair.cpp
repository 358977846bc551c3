/*
 * Checks whether the task table's index can serve the list. When it cannot, the index file is
 * renamed aside and rebuilt, and this file gives the texts that tell the user.
 */
#include "IndexRepair.h"

#include "Irebuild.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tasks {

namespace {

const QString kIndexFile = "QUILL.CDX";

// The index is closed first so that its file can be renamed. An earlier QUILL.CDX.bad is removed
// unless it is a directory; while the name is taken, .bad2 up to .bad99 are tried. Returns the new
// name, or empty when there was no index or the rename failed.
QString setIndexAside(TaskStore& store) {
    store.TodoStore.CloseIndexes();
    const QString index = ProgramDirectory() + kIndexFile;
    if (!QFileInfo::exists(index)) return {};
    QString aside = index + ".bad";
    if (!QFileInfo(aside).isDir()) QFile::remove(aside);
    for (int n = 2; QFileInfo::exists(aside) && n < 100; ++n) aside = index + ".bad" + QString::number(n);
    return QDir().rename(index, aside) ? QFileInfo(aside).fileName() : QString();
}


}  // namespace

QString IndexProblem(TaskStore& store) {
    TStoreBridge& bridge = store.TodoStore;
    for (const char* tag : {"DATETIME", "DESCRIPT", "DONE", "KEYS"})
        if (bridge.TagArea(tag) == 0) return QString("The tag %1 is missing from %2").arg(tag, kIndexFile);
    // Each order from 1 on, until TagName gives an empty name, must be usable; the first problem
    // found is returned.
    for (int order = 1; !bridge.TagName(order).isEmpty(); ++order)
        if (const QString problem = bridge.OrderProblem(order); !problem.isEmpty()) return problem;
    return {};
}


bool SetIndexAsideAndRebuild(TaskStore& store, QString& aside) {
    aside = setIndexAside(store);
    // The rebuild runs whether or not the rename worked, without packing.
    return RunIndexRebuild(store, false);
}

QString IndexRebuiltBecause(const QString& why, const QString& aside) {
    const QString kept = aside.isEmpty() ? "it could not be set aside, so it was replaced"
                                         : kIndexFile + " was set aside as " + aside;
    return "The index was rebuilt (" + kept + "): " + why;
}

// Every occurrence of the directory is taken out.
QString WithoutProgramDirectory(const QString& text) { return QString(text).replace(ProgramDirectory(), QString()); }

}  // namespace tasks
