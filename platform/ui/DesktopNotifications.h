#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QDBusInterface;

// Desktop notifications: the freedesktop notification service on the session bus, or, in
// tests, a stand-in. A sender that finds no bus or no service sends nothing and says so
// once on standard error; the program goes on without notifications.
namespace ui {

struct Notification {
    QString summary;
    QString body;          // plain text; a sender escapes it where the service reads markup
    QString icon;          // an icon name of the desktop's theme
    QString desktopEntry;  // the program's desktop entry, without ".desktop"
    // Actions as key and label pairs, offered where the service shows actions.
    QStringList actions;
};

class NotificationSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Answers the notification's number, 0 when it could not be shown.
    virtual uint32_t send(const Notification& notification) = 0;
    // Takes a notification off the screen, if it is still there.
    virtual void withdraw(uint32_t id) = 0;

signals:
    // The user chose one of the notification's actions.
    void actionInvoked(uint32_t id, const QString& key);
    // The notification left the screen, however it went.
    void closed(uint32_t id);
};

// The sender that talks to org.freedesktop.Notifications.
class DesktopNotifications : public NotificationSender {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;
    uint32_t send(const Notification& notification) override;
    void withdraw(uint32_t id) override;

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    bool reachable();
    std::unique_ptr<QDBusInterface> service_;
    bool connected_ = false;
    bool tried_ = false;
    bool actions_ = false;
    bool markup_ = false;
};

}  // namespace ui
