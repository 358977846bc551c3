/*
 * Runs a task import inside a gauge dialog. The dialog's work() calls ImportTasks with the dialog
 * itself as the ImportProgress, which hears the reading as a fraction and the adding task by task.
 * RunTaskImport shows the dialog modally, then a summary box naming at most ten passed-over tasks.
 */
#include "Importf.h"

#include "DialogParts.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tasks {

namespace {

constexpr int kListedInTheBox = 10;  // tasks passed over that the summary names
constexpr int kTasksBetweenLabels = 100;

}  // namespace

TImportTasks::TImportTasks(TaskStore& store, const QString& fileName, QWidget* parent)
    : TGaugeDialog("Import Tasks", {288, 175}, parent), store_(store), fileName_(fileName) {
    WhatAmIDoing->show();
    StopButton = placeButton(this, "&Stop", {106, 126, 76, 30});
    nameControls({{Gauge1, "Gauge1"}, {WhatAmIDoing, "WhatAmIDoing"}, {StopButton, "StopButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TImportTasks");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1, {Gauge1, WhatAmIDoing, StopButton});
    // Stop only sets the flag that adding() returns; the button is disabled so that it is pressed
    // once.
    connect(StopButton, &QPushButton::clicked, this, [this] {
        stopAsked_ = true;
        StopButton->setEnabled(false);
    });
}

void TImportTasks::work() { outcome_ = ImportTasks(store_, fileName_, *this); }

void TImportTasks::reading(double fraction) {
    WhatAmIDoing->setText("Reading " + QFileInfo(fileName_).fileName());
    Gauge1->setValue(static_cast<int>(fraction * 100));
    QApplication::processEvents();
}

bool TImportTasks::adding(int done, int total) {
    // The label and gauge change only on every hundredth task, but events are processed on each
    // task so that Stop is heard. For example, done 200 of 1000 shows "Adding task 201 of 1000" at
    // 20.
    if (done % kTasksBetweenLabels == 0) {
        WhatAmIDoing->setText(QString("Adding task %1 of %2").arg(done + 1).arg(total));
        // A total of zero would divide by zero; the gauge then shows full.
        Gauge1->setValue(total == 0 ? 100 : done * 100 / total);
    }
    QApplication::processEvents();
    return !stopAsked_;
}

ImportOutcome RunTaskImport(TaskStore& store, const QString& fileName) {
    TImportTasks dialog(store, fileName);
    CenterOnMainWindow(dialog);
    dialog.exec();
    const ImportOutcome& outcome = dialog.outcome();
    // The box uses the warning icon when the import did not succeed.
    ui::showMessage({"Import Tasks", ImportSummary(outcome, kListedInTheBox), QMessageBox::Ok,
                     outcome.succeeded() ? QMessageBox::Information : QMessageBox::Warning});
    return outcome;
}

}  // namespace tasks
