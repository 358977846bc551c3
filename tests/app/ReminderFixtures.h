#pragma once

#include "DesktopNotifications.h"
#include "Reminders.h"
#include "TaskRecord.h"

#include <QDateTime>
#include <QString>
#include <vector>

// What the reminder tests share: a clock the test sets, a sender that records what it
// was given, and task tables seeded before the run that reminds of them.

class SetClock : public tasks::Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time;
};

class RecordingSender : public ui::NotificationSender {
public:
    uint32_t send(const ui::Notification& n) override;
    void withdraw(uint32_t id) override { withdrawn.push_back(id); }
    void choose(uint32_t id, const QString& key) { emit actionInvoked(id, key); }

    std::vector<ui::Notification> sent;
    std::vector<uint32_t> withdrawn;
};

// The tasks added, through the main window as New adds them, to the table in the
// program's directory; `announcedUpTo` is the minute the settings file then says was
// announced (empty: none, as before a first run). Nothing is sent meanwhile.
void seedTasks(const std::vector<tasks::TaskRecord>& tasks, const QString& announcedUpTo);
