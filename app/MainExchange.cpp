// The main window's commands that take tasks to and from other programs' files.

#include "Exportf.h"
#include "Importf.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "TaskExchange.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

// The wait cursor is shown only around ExportTasks itself. An error text in the outcome goes to an
// error box. Otherwise the message gives the count, with "1 task" in the singular, and the file
// path in native separators.
void TMainScreen::ExportTasks1Click() {
    tasks::TExportForm form(this);
    CenterOnMainWindow(form);
    const bool chosen = form.exec() == QDialog::Accepted;
    update();
    if (!chosen) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const tasks::ExportOutcome outcome = tasks::ExportTasks(Store, form.fileName(), form.allTasks());
    QGuiApplication::restoreOverrideCursor();
    SetButtons();
    if (!outcome.error.isEmpty()) return ShowErrorBox(outcome.error);
    ui::showMessage({"Export Tasks",
                     QString("%1 exported to\n%2").arg(outcome.count == 1 ? "1 task" : QString("%1 tasks").arg(outcome.count),
                                                       QDir::toNativeSeparators(form.fileName())),
                     QMessageBox::Ok, QMessageBox::Information});
}

// The open dialog starts in the home folder, and an empty name means it was cancelled. The table
// is refreshed after the import so that it reflects what RunTaskImport put into Store.
void TMainScreen::ImportTasks1Click() {
    const QString file =
        QFileDialog::getOpenFileName(this, "Import Tasks", QDir::homePath(),
                                     "iCalendar files (*.ics *.ical *.icalendar);;All files (*)");
    update();
    if (file.isEmpty()) return;
    tasks::RunTaskImport(Store, file);
    TodoTable.Refresh();
    SetButtons();
}
