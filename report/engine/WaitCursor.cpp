/*
 * Overrides the cursor for the object's lifetime only under a QApplication; shown_ limits
 * restoring to that case.
 */
#include "WaitCursor.h"

#include <QApplication>

namespace report {

WaitCursor::WaitCursor() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
}

WaitCursor::~WaitCursor() {
    if (shown_) QApplication::restoreOverrideCursor();
}

}  // namespace report
