#include "WhatsThis.h"

#include "FormHelp.h"
#include "Popuphlp.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>

namespace help {

namespace {

// Where a context menu request's position is counted from: a scrolling control counts
// from its viewport.
QPoint toGlobal(QWidget* control, const QPoint& pos) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) return area->viewport()->mapToGlobal(pos);
    return control->mapToGlobal(pos);
}

}  // namespace

TWhatsThisMenu::TWhatsThisMenu(QWidget& form, TPopupHelp& help) : QMenu(&form) {
    setObjectName("WhatsThisMenu");
    Whatsthis = addAction("What's this?");
    Whatsthis->setObjectName("Whatsthis");
    connect(Whatsthis, &QAction::triggered, &help, [this, &help] { help.ShowHelpFor(PopupComponent); });
}

void TWhatsThisMenu::PopupFor(QWidget* control, const QPoint& globalPos) {
    PopupComponent = control;
    popup(globalPos);
}

TPopupHelp* CreateFormHelp(QWidget& form, const QString& windowClass) {
    auto* help = new TPopupHelp(&form);
    help->setObjectName("PopupHelp1");
    LoadFormHelp(*help, windowClass);
    return help;
}

TWhatsThisMenu* BindWhatsThis(QWidget& form, TPopupHelp& help, std::initializer_list<QWidget*> controls) {
    auto* menu = new TWhatsThisMenu(form, help);
    for (QWidget* control : controls) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                         [menu, control](const QPoint& pos) { menu->PopupFor(control, toGlobal(control, pos)); });
    }
    return menu;
}

void BindHelpButton(QAbstractButton& button, TPopupHelp& help) {
    QObject::connect(&button, &QAbstractButton::clicked, &help, [&help] { help.EnterHelpMode(); });
}

}  // namespace help
