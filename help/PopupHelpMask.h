#pragma once

#include <QPointer>
#include <QWidget>

namespace help {

// Pointer-help mode on one form: an invisible window that holds the mouse and the
// keyboard of the whole screen while the pointer is the help cursor (the arrow over
// anything that is not a window of the program open to input). A left click picks the
// innermost control under the pointer, disabled ones included, and shows its help or
// its nearest parent's; Esc or the loss of the keyboard focus end the mode without help.
// Either way the cursor and the form's active control are given back and the mask
// destroys itself. The shared settings' help-done handler is raised (sender: the mask)
// when the mode ends without a popup.
class TPopupHelpMask : public QWidget {
    Q_OBJECT
public:
    explicit TPopupHelpMask(QWidget& form);

    // Shows the mask, makes it the form's active control and takes the grabs.
    void Start();

    bool Done = false;                      // the request has finished
    QPointer<QWidget> SavedActiveControl;   // the form's active control before the mode

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void release();
    void finish(bool helpShown);
    void Pick(const QPoint& globalPos);
};

// Whether a window of the program takes input now: enabled and not shut out by a modal
// dialog over it.
bool OpenToInput(const QWidget* window);

}  // namespace help
