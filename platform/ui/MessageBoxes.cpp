/*
 * Shows modal message boxes, or hands each request to an installed handler, which answers in place
 * of a person. informationBox and errorBox build their request with the application's display name
 * as the caption.
 */
#include "MessageBoxes.h"

#include <QApplication>

namespace ui {

namespace {

MessageHandler& handler() {
    static MessageHandler installed;
    return installed;
}

}  // namespace

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }

QMessageBox::StandardButton showMessage(const MessageRequest& request) {
    if (handler()) return handler()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void informationBox(const QString& text) {
    showMessage({QApplication::applicationDisplayName(), text, QMessageBox::Ok, QMessageBox::Information});
}

void errorBox(const QString& text) {
    showMessage({QApplication::applicationDisplayName(), text, QMessageBox::Ok, QMessageBox::Critical});
}

}  // namespace ui
