#pragma once

#include <QString>
#include <QStringList>

namespace tasks {

// The key words of a task's KEYS: the pieces between commas, without the blanks around
// them; empty pieces are left out.
QStringList KeyWordsOf(const QString& keys);

}  // namespace tasks
