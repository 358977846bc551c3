#pragma once

class QWidget;

namespace ui {

// Asks the window manager to give the window a title bar without minimize and maximize
// buttons, and with a close button only when `closeButton` is true. The request is the
// Motif window manager hints, the functions and the decorations both: some window
// managers read the one, some the other. It is made each time the window is shown,
// before the window manager sees it; without an X display nothing is asked.
void askForWindowButtons(QWidget& window, bool closeButton);

}  // namespace ui
