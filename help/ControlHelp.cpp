/*
 * Maps a widget to its popup help. It takes the last direct TPopupHelp child of the widget's
 * window, looks up the widget's object name converted to Windows-1252, and walks up parents until
 * one has a record, stopping before the window.
 */
#include "ControlHelp.h"

#include "Cp1252.h"
#include "Popuphlp.h"

#include <QWidget>

namespace help {

TPopupHelp* HelpComponentOf(const QWidget* control) {
    if (!control || control->isWindow()) return nullptr;
    const auto components = control->window()->findChildren<TPopupHelp*>(Qt::FindDirectChildrenOnly);
    return components.isEmpty() ? nullptr : components.last();
}

TPopupHelpData* HelpRecordFor(const QWidget* control) {
    const TPopupHelp* component = HelpComponentOf(control);
    if (!component) return nullptr;
    // A name that Windows-1252 cannot hold gives no record, rather than a lookup by a changed
    // name.
    const auto name = dataset::toCp1252(control->objectName());
    return name ? component->HelpText().HelpFor(*name) : nullptr;
}

ControlHelp FindControlHelp(QWidget* control) {
    for (QWidget* c = control; c && !c->isWindow(); c = c->parentWidget()) {
        if (TPopupHelpData* record = HelpRecordFor(c)) return {record, c};
    }
    return {};
}

}  // namespace help
