#pragma once

#include "GaugeDialog.h"
#include "TaskTable.h"

namespace tasks {

// Rebuilds the four tags of the task table from scratch (packing first when asked),
// inside a small dialog with a gauge the engine's progress drives. Answers whether it
// finished; after an error it puts back what it changed, closes and shows the error.
bool RunIndexRebuild(TaskStore& store, bool packFirst);

// The progress dialog; the whole rebuild runs when it first appears.
class TRebuildInd : public TGaugeDialog {
    Q_OBJECT
public:
    TRebuildInd(TaskStore& store, QWidget* parent = nullptr);

    bool PackFirst = false;

protected:
    void work() override { rebuild(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();

    TaskStore& store_;
    bool Packing = false;
    int ProgressTotal = 0;
    int LastProgress = 0;
};

}  // namespace tasks
