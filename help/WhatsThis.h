#pragma once

#include <QMenu>
#include <QPointer>
#include <initializer_list>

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

// Gives each of the controls the form's "What's this?" menu in place of its own context
// menu; a control's unnamed parts open the menu for the control. Only the controls a
// user asks about carry it: panels and the like that hold other controls do not.
TWhatsThisMenu* BindWhatsThis(QWidget& form, TPopupHelp& help, std::initializer_list<QWidget*> controls);

// Makes the button start pointer-help mode.
void BindHelpButton(QAbstractButton& button, TPopupHelp& help);

}  // namespace help
