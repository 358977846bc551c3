// The main window's reminders of due tasks: the File menu's switch and a notification's
// "Show".

#include "Main.h"

#include "SharedRoutines.h"

// Only the first call creates the reminders; later calls return at once. The settings come from
// QUILL.INI in the program directory. ShowTask brings the window forward and then defers the task
// through whenFree and runCommand, so it gets the same error handling as the other commands.
void TMainScreen::startReminders() {
    if (Reminders) return;
    Reminders = new tasks::TReminders(Store, *Notifications, *ReminderClock, ProgramDirectory() + "QUILL.INI", this);
    connect(Reminders, &tasks::TReminders::ShowTask, this, [this](long recno) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        whenFree([=, this] { runCommand([=, this] { ShowReminderTask(recno); }); });
    });
    RemindMe1->setChecked(Reminders->Enabled());
    RemindMe1->setEnabled(true);
    Reminders->Start();
}

void TMainScreen::RemindMe1Click(bool on) {
    if (Reminders) Reminders->setEnabled(on);
}

// Does nothing while the table is closed. A task that the filter hides gets a message instead, and
// the cursor stays where it is.
void TMainScreen::ShowReminderTask(long recno) {
    if (!TodoTable.Active()) return;
    if (!TodoStore.Shows(recno)) {
        ShowInformation("The task of this reminder is not in the list: the filter in force hides it.");
        return;
    }
    TodoStore.Go(recno);
    SetButtons();
}
