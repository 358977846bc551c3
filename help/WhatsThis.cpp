#include "WhatsThis.h"

#include "FormHelp.h"
#include "Popuphlp.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>

namespace help {

namespace {

// Where a context menu request's position is counted from: a scrolling control counts
// from its viewport.
QPoint toGlobal(QWidget* control, const QPoint& pos) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) return area->viewport()->mapToGlobal(pos);
    return control->mapToGlobal(pos);
}

// The pointer went from the control to the menu without the control hearing of it: a
// flat button would stay raised after the menu. Those parts of the control the pointer
// is no longer over are told it left.
void pointerLeftUnheard(QWidget* control) {
    if (!control) return;
    QList<QWidget*> parts = control->findChildren<QWidget*>();
    parts.prepend(control);
    for (QWidget* part : parts) {
        if (!part->testAttribute(Qt::WA_UnderMouse) || part->rect().contains(part->mapFromGlobal(QCursor::pos())))
            continue;
        part->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(part, &leave);
        part->update();
    }
}

}  // namespace

TWhatsThisMenu::TWhatsThisMenu(QWidget& form, TPopupHelp& help) : QMenu(&form) {
    setObjectName("WhatsThisMenu");
    Whatsthis = addAction("What's this?");
    Whatsthis->setObjectName("Whatsthis");
    connect(Whatsthis, &QAction::triggered, &help, [this, &help] { help.ShowHelpFor(PopupComponent); });
    connect(this, &QMenu::aboutToHide, this, [this] { pointerLeftUnheard(PopupComponent); });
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
