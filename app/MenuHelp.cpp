#include "MenuHelp.h"

#include "ControlHelp.h"
#include "Popuphlp.h"
#include "WhatsThis.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Stands for the menu's items among the window's controls: a hidden control named as
// the item, placed where the item was last shown, through which the window's help
// component finds and places the item's text.
class MenuItemHelp : public QObject {
public:
    MenuItemHelp(QMenu& menu, TPopupHelp& help, help::TWhatsThisMenu& whatsThis)
        : QObject(&menu), menu_(menu), help_(help), whatsThis_(whatsThis), standIn_(new QWidget(whatsThis.parentWidget())) {
        standIn_->hide();
        menu_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F1) return false;
            return showHelp(menu_.activeAction());
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (click->button() != Qt::RightButton) return false;
            QAction* item = menu_.actionAt(click->position().toPoint());
            if (!hasHelp(item)) return false;
            if (event->type() == QEvent::MouseButtonRelease) offerWhatsThis(item, click->globalPosition().toPoint());
            return true;  // a right click never chooses the item
        }
        case QEvent::ContextMenu: {
            QAction* item = menu_.activeAction();
            if (!hasHelp(item)) return false;
            offerWhatsThis(item, menu_.mapToGlobal(menu_.actionGeometry(item).center()));
            return true;
        }
        default: return false;
        }
    }

private:
    bool hasHelp(QAction* item) {
        if (!item || item->objectName().isEmpty()) return false;
        standIn_->setObjectName(item->objectName());
        return help::HelpRecordFor(standIn_) != nullptr;
    }

    // The stand-in takes the item's name and place; the menu closes.
    void standFor(QAction* item) {
        const QRect place = menu_.actionGeometry(item);
        QWidget* window = standIn_->parentWidget();
        standIn_->setGeometry(QRect(window->mapFromGlobal(menu_.mapToGlobal(place.topLeft())), place.size()));
        menu_.hide();
    }

    bool showHelp(QAction* item) {
        if (!hasHelp(item)) return false;
        standFor(item);
        help_.ShowHelpFor(standIn_);
        return true;
    }

    void offerWhatsThis(QAction* item, const QPoint& at) {
        standFor(item);
        whatsThis_.PopupFor(standIn_, at);
    }

    QMenu& menu_;
    TPopupHelp& help_;
    help::TWhatsThisMenu& whatsThis_;
    QWidget* standIn_;
};

}  // namespace

void BindMenuHelp(QMenu& menu, TPopupHelp& help, help::TWhatsThisMenu& whatsThis) {
    new MenuItemHelp(menu, help, whatsThis);
}
