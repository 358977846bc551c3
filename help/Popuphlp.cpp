/*
 * Copies this component's look into the shared popup settings before each request, then either
 * shows one control's help or starts a pointer-help mask on the owner form.
 */
#include "Popuphlp.h"

#include "PopupHelpMask.h"
#include "PopupHelpWindow.h"

#include <QWidget>

TPopupHelp::TPopupHelp(QObject* owner) : QObject(owner) {
    font_.setFamily(QStringLiteral("MS Sans Serif"));
    font_.setPixelSize(11);
}

QWidget* TPopupHelp::form() const { return qobject_cast<QWidget*>(parent()); }

// The shared popup takes this component's look and its help-done handler.
void TPopupHelp::ApplySettings() {
    help::PopupSettings& shared = help::SharedSettings();
    shared.onHelpDone = OnHelpDone;
    shared.colour = ui::toQColor(color_);
    shared.moreText = moreText_;
    // The form's font is used only when parentFont_ is on and the owner is a widget; otherwise the
    // component's own font is used.
    shared.font = parentFont_ && form() ? form()->font() : font_;
    shared.wrapWidth = maxWidth_;
}

void TPopupHelp::ShowHelpFor(QWidget* control) {
    ApplySettings();
    if (!control) {
        if (OnHelpDone) OnHelpDone(this);
        return;
    }
    help::PopupControlHelp(control);
}

void TPopupHelp::EnterHelpMode() {
    QWidget* owner = form();
    // mask_ is a QPointer, so it becomes null once the mask deletes itself, and a new mode can
    // then start.
    if (!owner || mask_) return;
    ApplySettings();
    mask_ = new help::TPopupHelpMask(*owner);
    mask_->Start();
}
