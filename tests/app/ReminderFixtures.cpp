/*
 * Implements the reminder fixtures: the recording sender numbers what it is given, and seedTasks
 * fills the table through a main window, then writes the announced minute.
 */
#include "ReminderFixtures.h"

#include "Main.h"
#include "Profile.h"
#include "SharedRoutines.h"

#include <QTest>

uint32_t RecordingSender::send(const ui::Notification& n) {
    sent.push_back(n);
    // The id is the count after adding, so the first is 1.
    return static_cast<uint32_t>(sent.size());
}

void seedTasks(const std::vector<tasks::TaskRecord>& tasks, const QString& announcedUpTo) {
    {
        TMainScreen w;
        w.Notifications = std::make_unique<RecordingSender>();
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
        for (const auto& t : tasks) tasks::AppendTask(w.TodoTable, t);
    }
    ui::writeProfileString(ProgramDirectory() + "QUILL.INI", "Reminders", "AnnouncedUpTo", announcedUpTo);
}
