#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace ui {

// One message box as the program asks for it: caption, text, buttons and icon.
struct MessageRequest {
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows the box modally and answers the button chosen. While a handler is installed
// (tests do this) the handler sees the request and answers instead of a person.
QMessageBox::StandardButton showMessage(const MessageRequest& request);

using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
void setMessageHandler(MessageHandler handler);  // an empty handler shows real boxes again

// An information box with an OK button, captioned with the application's title.
void informationBox(const QString& text);
// The application's error box: an OK box captioned with its title, with the error icon.
void errorBox(const QString& text);

}  // namespace ui
