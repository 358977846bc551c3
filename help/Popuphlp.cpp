#include "Popuphlp.h"

TPopupHelp::TPopupHelp(QObject* owner) : QObject(owner) {
    font_.setFamily(QStringLiteral("MS Sans Serif"));
    font_.setPixelSize(11);
}
