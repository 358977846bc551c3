#pragma once

#include "TaskTable.h"

#include <QString>

// The task table's own index when it cannot serve the list: one the engine found damaged,
// or one whose tags the program cannot use, is set aside as QUILL.CDX.bad (where whoever
// wants to can see what went wrong) and built anew, and the user is told once, and why.
namespace tasks {

// Why the open table's index cannot serve the task list (one of its four tags missing,
// or a tag that cannot be made the controlling order); empty when it can.
QString IndexProblem(TaskStore& store);

// Closes the index, renames it QUILL.CDX.bad (in place of one set aside before; the next
// free of QUILL.CDX.bad2, .bad3 ... when a directory has that name) and builds it anew
// with the progress dialog; false (after the rebuild told the user why) when the rebuild
// failed. `aside` takes the name the index got, empty when it could not be set aside
// (the rebuild then replaced it).
bool SetIndexAsideAndRebuild(TaskStore& store, QString& aside);

// The line that tells the user the index was rebuilt, and why: set aside under `aside`.
QString IndexRebuiltBecause(const QString& why, const QString& aside);

// An engine's text with the program's directory taken out of the paths it names: the
// files are the program's own, and a message box holds a short text.
QString WithoutProgramDirectory(const QString& text);

}  // namespace tasks
