#pragma once

#include <QMenu>
#include <QPointer>

class QAbstractButton;
class TPopupHelp;

namespace help {

// A window's "What's this?" menu: one item, "What's this?", that shows the help of the
// control on which the menu was opened.
class TWhatsThisMenu : public QMenu {
    Q_OBJECT
public:
    TWhatsThisMenu(QWidget& form, TPopupHelp& help);

    // Opens the menu at `globalPos` for `control`.
    void PopupFor(QWidget* control, const QPoint& globalPos);

    QAction* Whatsthis;                   // the item
    QPointer<QWidget> PopupComponent;     // the control the menu was last opened on
};

// Makes the window's help component "PopupHelp1", holding the texts the program carries
// for the window's class ("TTaskEditor").
TPopupHelp* CreateFormHelp(QWidget& form, const QString& windowClass);

// Gives every named control of the form (not those of other windows it owns) the
// "What's this?" menu in place of its own context menu. Call it once the controls are
// made and named; a control's unnamed parts open the menu for the control.
TWhatsThisMenu* BindWhatsThis(QWidget& form, TPopupHelp& help);

// Makes the button start pointer-help mode.
void BindHelpButton(QAbstractButton& button, TPopupHelp& help);

}  // namespace help
