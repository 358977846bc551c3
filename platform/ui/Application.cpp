/*
 * Turns a C++ exception escaping any event handler into an error box and treats the event as
 * unhandled, so the program keeps running.
 */
#include "Application.h"

#include "MessageBoxes.h"

#include <exception>

namespace ui {

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        errorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        errorBox("An unexpected error occurred.");
    }
    return false;
}

}  // namespace ui
