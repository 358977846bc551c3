#pragma once

#include "GaugeDialog.h"
#include "TaskExchange.h"

class QPushButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Import Tasks": the gauge while a file is read and its tasks are added, with Stop,
// which ends the import after the task being added (those added stay).
class TImportTasks : public TGaugeDialog, private ImportProgress {
    Q_OBJECT
public:
    TImportTasks(TaskStore& store, const QString& fileName, QWidget* parent = nullptr);

    QPushButton* StopButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    const ImportOutcome& outcome() const { return outcome_; }

protected:
    void work() override;

private:
    void reading(double fraction) override;
    bool adding(int done, int total) override;

    TaskStore& store_;
    QString fileName_;
    ImportOutcome outcome_;
    bool stopAsked_ = false;
};

// Imports the file with the progress window, then tells what it did.
ImportOutcome RunTaskImport(TaskStore& store, const QString& fileName);

}  // namespace tasks
