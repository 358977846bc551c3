#pragma once

#include "TaskTable.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <vector>

namespace ui {
class NotificationSender;
}

namespace tasks {

// The wall clock; tests put one of their own in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

// Reminders of due tasks while the program runs: a desktop notification at the minute a
// task that is not done falls due (one with a date and no time at the start of its day).
// The next due task is found by a seek in the DATETIME tag, never by reading every task.
//
// How far the announcements got is kept in the settings file as the minute up to which
// every due task was told: no task is announced twice for the same date and time, across
// runs and crashes alike, and what fell due while the program was closed is told at the
// start, in one notification when there are several. The clock is read at every check
// (each minute), so a changed time, time zone or a resume from sleep is followed.
class TReminders : public QObject {
    Q_OBJECT
public:
    TReminders(TaskStore& store, ui::NotificationSender& sender, const Clock& clock, const QString& settingsFile,
               QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    // Kept in the settings file. Off, nothing is announced: what falls due meanwhile is
    // passed over, not told later.
    void setEnabled(bool on);

    // Tells what fell due since the last run and follows the clock from here on; the task
    // table must be open.
    void Start();
    // Keeps how far the announcements got; the table may close after it.
    void Stop();
    // Tasks were added, changed or deleted: a notification on the screen whose task is
    // no longer due then goes, and the next due task is sought again.
    void TasksChanged();
    // Compares the clock with what was announced and tells what fell due since.
    void Check();

    // A due task as a notification tells it.
    struct DueTask {
        long recno = 0;
        QString key;  // as the DATETIME tag has it: DATE then TIME
        QDate date;
        QString time;  // "hh:nn", or empty for a task of the whole day
        QString description;
        QString firstNoteLine;
    };

signals:
    // The user asked to see the task of a notification.
    void ShowTask(long recno);

private:
    struct Shown {
        long recno;
        QString key;
    };

    void check(bool atStart);
    bool tableReady() const;
    // Each answers false, having found nothing, while the DATETIME tag is not there.
    bool collectDue(const QString& after, const QString& upTo, std::vector<DueTask>& listed, long& total);
    bool nextDueAfter(const QString& key, QString& next);
    bool stillDue(const Shown& shown);
    void announce(const std::vector<DueTask>& listed, long total, bool atStart);
    void send(const QString& body, long recno, const QString& key);
    void keepAnnouncedUpTo(const QString& key);
    void schedule();
    void actionChosen(uint32_t id, const QString& key);

    TaskStore& store_;
    ui::NotificationSender& sender_;
    const Clock& clock_;
    QString settingsFile_;
    bool enabled_ = true;
    bool running_ = false;
    QString upTo_;     // every task due at or before this minute key was dealt with
    QString kept_;     // the key the settings file holds
    QString nextDue_;  // the first due key after upTo_, empty when none
    bool nextKnown_ = false;
    std::map<uint32_t, Shown> shown_;
    QTimer timer_;
};

// The minute of a wall-clock time as the DATETIME tag orders it: "yyyymmddhh:nn".
QString minuteKey(const QDateTime& time);

}  // namespace tasks
