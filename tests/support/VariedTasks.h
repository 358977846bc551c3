#pragma once

#include "TaskRecord.h"

#include <ostream>
#include <vector>

// Sixty tasks unlike each other in every way a task can be: without a date, with a date
// only, with a time only, done, with long notes holding blank lines, with key words
// typed in several ways, one without a description, one dated after the year 3000, with accented letters and the Windows-1252 signs beyond Latin-1,
// and two that are equal in everything.
std::vector<tasks::TaskRecord> VariedTasks();

namespace tasks {
// A task as a test failure shows it.
void PrintTo(const TaskRecord& task, std::ostream* out);
}  // namespace tasks
