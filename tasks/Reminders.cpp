#include "Reminders.h"

#include "DateTimeTexts.h"
#include "DesktopNotifications.h"
#include "Profile.h"
#include "StoreBridge.h"
#include "TTable.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace tasks {

namespace {

const QString kSection = "Reminders";
const QString kEnabledKey = "Enabled";
const QString kAnnouncedKey = "AnnouncedUpTo";
const QString kTag = "DATETIME";
const QString kDesktopId = "org.quillet.Quillet";
constexpr size_t kListed = 5;         // tasks named in a notification of several
constexpr long kOneByOne = 3;         // at most this many due at once get one notification each
constexpr int kLateMs = 50;           // checks come just after the minute turns

bool isMinuteKey(const QString& key) {
    static const QRegularExpression form("^\\d{8}\\d\\d:\\d\\d$");
    return form.match(key).hasMatch();
}

// The least key above the given one: its last character one higher. A walk seeks it so as
// not to pass over the tasks of that very key, however many they are.
QString keyAbove(const QString& key) {
    QString above = key;
    above.back() = QChar(above.back().unicode() + 1);
    return above;
}

// "09:30 am  Call mom", the day first when it is not today, the first line of the
// notes below when asked for.
QString describe(const TReminders::DueTask& task, const QDate& today, bool withNote) {
    QString text = task.description;
    if (!task.time.isEmpty()) text = QTime::fromString(task.time, "hh:mm").toString("hh:mm ap") + "  " + text;
    if (task.date != today) text = shownDate(task.date) + "  " + text;
    if (withNote && !task.firstNoteLine.isEmpty()) text += "\n" + task.firstNoteLine;
    return text;
}

// Whether a record met in the DATETIME tag, of that key, can fall due: not done, on a
// real day, at a real time or none.
bool canFallDue(const TStoreRecord& record, const QString& key) {
    const QString time = key.mid(8).trimmed();
    return !record.Logical("DONE") && dateOfStored(key.left(8)) && (time.isEmpty() || timeOfStored(time));
}

}  // namespace

QString minuteKey(const QDateTime& time) { return time.toString("yyyyMMddhh:mm"); }

TReminders::TReminders(TaskStore& store, ui::NotificationSender& sender, const Clock& clock,
                       const QString& settingsFile, QObject* parent)
    : QObject(parent), store_(store), sender_(sender), clock_(clock), settingsFile_(settingsFile) {
    enabled_ = ui::readProfileString(settingsFile_, kSection, kEnabledKey, "1").trimmed() != "0";
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TReminders::Check);
    connect(&sender_, &ui::NotificationSender::actionInvoked, this, &TReminders::actionChosen);
    connect(&sender_, &ui::NotificationSender::closed, this, [this](uint32_t id) { shown_.erase(id); });
}

void TReminders::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    nextDue_.clear();
    ui::writeProfileString(settingsFile_, kSection, kEnabledKey, on ? "1" : "0");
    if (running_) {
        keepAnnouncedUpTo(upTo_);
        TasksChanged();
    }
}

// Without a record of an earlier run, what fell due today so far is told.
void TReminders::Start() {
    const QDateTime now = clock_.now();
    upTo_ = ui::readProfileString(settingsFile_, kSection, kAnnouncedKey, QString()).trimmed();
    if (!isMinuteKey(upTo_)) upTo_ = minuteKey(QDateTime(now.date().addDays(-1), QTime(23, 59)));
    kept_ = upTo_;
    running_ = true;
    nextDue_.clear();
    nextKnown_ = false;
    check(true);
}

void TReminders::Stop() {
    if (!running_) return;
    running_ = false;
    timer_.stop();
    keepAnnouncedUpTo(upTo_);
}

void TReminders::Check() { check(false); }

void TReminders::check(bool atStart) {
    if (!running_) return;
    const QDateTime now = clock_.now();
    const QString nowKey = minuteKey(now);
    // A clock put back by more than a day was wrong before: the minute kept from then
    // would silence every reminder until the clock got there again.
    if (upTo_ > minuteKey(now.addDays(1))) {
        upTo_ = nowKey;
        nextKnown_ = false;
    }
    if (nowKey > upTo_ && tableReady()) {
        try {
            if (enabled_ && (!nextKnown_ || (!nextDue_.isEmpty() && nextDue_ <= nowKey))) {
                std::vector<DueTask> listed;
                long total = 0;
                if (!collectDue(upTo_, nowKey, listed, total)) return schedule();
                if (total > 0) {
                    // Kept before it is told: a crash then loses a notification, it never repeats one.
                    keepAnnouncedUpTo(nowKey);
                    announce(listed, total, atStart);
                }
                nextKnown_ = false;
            }
            upTo_ = nowKey;
            if (enabled_ && !nextKnown_) nextKnown_ = nextDueAfter(upTo_, nextDue_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quillet: reminders: %s\n", e.what());
        }
    }
    schedule();
}

// No task is being edited: not in the middle of a change. (While the index is being
// built the walks find no tag, and the check waits for the next minute.)
bool TReminders::tableReady() const { return store_.TodoTable.state() == dataset::TTable::State::Browse; }

bool TReminders::collectDue(const QString& after, const QString& upTo, std::vector<DueTask>& listed, long& total) {
    return store_.TodoStore.WalkTag(kTag, keyAbove(after), [&](const TStoreRecord& record) {
        const QString key = record.Key();
        if (key > upTo) return false;
        if (!canFallDue(record, key)) return true;
        ++total;
        if (listed.size() < kListed) {
            const QString notes = record.Memo("NOTE");
            listed.push_back({record.RecNo(), key, *dateOfStored(key.left(8)), key.mid(8).trimmed(),
                              record.Field("DESCRIPT"), notes.section(QRegularExpression("\r?\n"), 0, 0).trimmed()});
        }
        return true;
    });
}

bool TReminders::nextDueAfter(const QString& key, QString& next) {
    next.clear();
    return store_.TodoStore.WalkTag(kTag, keyAbove(key), [&](const TStoreRecord& record) {
        const QString found = record.Key();
        if (!canFallDue(record, found)) return true;
        next = found;
        return false;
    });
}

// Without the index to look in, a notification on the screen stays.
bool TReminders::stillDue(const Shown& shown) {
    bool due = false;
    const bool looked = store_.TodoStore.WalkTag(kTag, shown.key, [&](const TStoreRecord& record) {
        if (record.Key() != shown.key) return false;
        if (record.RecNo() != shown.recno) return true;
        due = !record.Logical("DONE");
        return false;
    });
    return due || !looked;
}

void TReminders::TasksChanged() {
    if (!running_ || !tableReady()) return;
    try {
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (stillDue(it->second)) {
                ++it;
                continue;
            }
            sender_.withdraw(it->first);
            it = shown_.erase(it);
        }
        nextKnown_ = enabled_ && nextDueAfter(upTo_, nextDue_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillet: reminders: %s\n", e.what());
    }
    schedule();
}

void TReminders::announce(const std::vector<DueTask>& listed, long total, bool atStart) {
    const QDate today = clock_.now().date();
    if (total == 1 || (!atStart && total <= kOneByOne)) {
        for (const DueTask& task : listed) send(describe(task, today, true), task.recno, task.key);
        return;
    }
    QStringList lines;
    lines << (atStart ? QString("%1 tasks fell due while Quillet was closed") : QString("%1 tasks are due")).arg(total);
    for (const DueTask& task : listed) lines << describe(task, today, false);
    if (total > static_cast<long>(listed.size())) lines << QString("and %1 more").arg(total - static_cast<long>(listed.size()));
    send(lines.join('\n'), listed.front().recno, listed.front().key);
}

void TReminders::send(const QString& body, long recno, const QString& key) {
    // "default" is what clicking the notification does; "show" is offered as a button. The
    // icon and the desktop entry go by the program's desktop id.
    const uint32_t id = sender_.send({"Quillet", body, kDesktopId, kDesktopId, {"default", "Show", "show", "Show"}});
    if (id) shown_[id] = {recno, key};
}

void TReminders::keepAnnouncedUpTo(const QString& key) {
    if (key == kept_) return;
    QString error;
    if (!ui::writeProfileString(settingsFile_, kSection, kAnnouncedKey, key, &error))
        std::fprintf(stderr, "quillet: reminders: %s\n", error.toLocal8Bit().constData());
    else
        kept_ = key;
}

void TReminders::schedule() {
    if (!running_) return;
    const QDateTime now = clock_.now();
    const QDateTime nextMinute(now.date(), QTime(now.time().hour(), now.time().minute()));
    timer_.start(static_cast<int>(std::clamp<qint64>(now.msecsTo(nextMinute.addSecs(60)) + kLateMs, kLateMs, 60000 + kLateMs)));
}

void TReminders::actionChosen(uint32_t id, const QString& key) {
    const auto shown = shown_.find(id);
    if ((key == "show" || key == "default") && shown != shown_.end()) emit ShowTask(shown->second.recno);
}

}  // namespace tasks
