/*
 * Runs pointer-help mode on a form. Start saves the form's focused control, sets the help cursor
 * and grabs the mouse and keyboard. The first left click, Esc or loss of focus goes through
 * release, which sets Done and drops the grabs and the cursor, so the other handlers ignore later
 * events. finish then restores the saved focus and deletes the mask.
 */
#include "PopupHelpMask.h"

#include "HelpCursor.h"
#include "PopupHelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace help {

bool OpenToInput(const QWidget* window) {
    if (!window || !window->isEnabled()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    // Walks from the window up through its parents: the window is open when it is the active modal
    // widget or lies inside it. With no modal widget the loop never runs and the answer is true.
    for (const QWidget* w = window; modal && w; w = w->parentWidget())
        if (w == modal) return true;
    return !modal;
}

TPopupHelpMask::TPopupHelpMask(QWidget& form) : QWidget(&form) {
    setObjectName("PopupHelpMask");
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPopupHelpMask::Start() {
    raise();
    show();
    // Saved before setFocus moves the focus to the mask, so finish can give it back.
    SavedActiveControl = window()->focusWidget();
    setFocus(Qt::OtherFocusReason);
    // Pushed once here and popped once in release; mouseMoveEvent only replaces the top entry.
    QGuiApplication::setOverrideCursor(HelpCursor());
    grabMouse();
    grabKeyboard();
}

// The help cursor over the program's windows that take input, the arrow elsewhere.
void TPopupHelpMask::mouseMoveEvent(QMouseEvent* event) {
    const QWidget* under = QApplication::widgetAt(event->globalPosition().toPoint());
    QGuiApplication::changeOverrideCursor(under && OpenToInput(under->window()) ? HelpCursor()
                                                                                 : QCursor(Qt::ArrowCursor));
}

void TPopupHelpMask::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Done) return;
    release();
    Pick(event->globalPosition().toPoint());
}

void TPopupHelpMask::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || Done) return;
    release();
    finish(false);
}

void TPopupHelpMask::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (Done) return;
    release();
    finish(false);
}

// Ends the grabs and gives the cursor back.
void TPopupHelpMask::release() {
    Done = true;
    releaseMouse();
    releaseKeyboard();
    QGuiApplication::restoreOverrideCursor();
}

// The innermost control under the pointer, if its window takes input; the mask itself
// has no size, so it is never found.
void TPopupHelpMask::Pick(const QPoint& globalPos) {
    QWidget* control = QApplication::widgetAt(globalPos);
    const bool shown = control && OpenToInput(control->window()) && PopupControlHelp(control);
    finish(shown);
}

void TPopupHelpMask::finish(bool helpShown) {
    // A popup that was shown raises the handler itself when it hides, so it is raised here only
    // when nothing was shown.
    if (!helpShown && SharedSettings().onHelpDone) SharedSettings().onHelpDone(this);
    if (SavedActiveControl) SavedActiveControl->setFocus(Qt::OtherFocusReason);
    // Deferred because finish runs inside one of the mask's own event handlers.
    deleteLater();
}

}  // namespace help
