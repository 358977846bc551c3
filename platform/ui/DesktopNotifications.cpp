#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>
#include <cstdio>

namespace ui {

namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
// A service that does not answer soon is taken as absent: the program must not wait on it.
constexpr int kTimeoutMs = 2000;

}  // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : NotificationSender(parent) {}

DesktopNotifications::~DesktopNotifications() = default;

// The service is asked what it can do the first time it is needed; one that cannot be
// reached is said once and not asked again.
bool DesktopNotifications::reachable() {
    if (tried_) return connected_;
    tried_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "quillet: no session bus, so no desktop notifications\n");
        return false;
    }
    service_ = std::make_unique<QDBusInterface>(kService, kPath, kService, bus);
    service_->setTimeout(kTimeoutMs);
    const QDBusReply<QStringList> capabilities = service_->call("GetCapabilities");
    if (!capabilities.isValid()) {
        std::fprintf(stderr, "quillet: no desktop notification service (%s)\n",
                     capabilities.error().message().toLocal8Bit().constData());
        return false;
    }
    actions_ = capabilities.value().contains("actions");
    markup_ = capabilities.value().contains("body-markup");
    bus.connect(kService, kPath, kService, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, "NotificationClosed", this, SLOT(onClosed(uint, uint)));
    connected_ = true;
    return true;
}

uint32_t DesktopNotifications::send(const Notification& n) {
    if (!reachable()) return 0;
    const QString body = markup_ ? n.body.toHtmlEscaped() : n.body;
    QVariantMap hints;
    if (!n.desktopEntry.isEmpty()) hints["desktop-entry"] = n.desktopEntry;
    const QDBusReply<uint> id = service_->call("Notify", QString("Quillet"), 0u, n.icon, n.summary, body,
                                                   actions_ ? n.actions : QStringList(), hints, -1);
    return id.isValid() ? id.value() : 0;
}

void DesktopNotifications::withdraw(uint32_t id) {
    if (id && connected_) service_->call(QDBus::NoBlock, "CloseNotification", id);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& key) { emit actionInvoked(id, key); }

void DesktopNotifications::onClosed(uint id, uint) { emit closed(id); }

}  // namespace ui
