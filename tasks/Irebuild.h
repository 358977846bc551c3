#pragma once

#include "TaskTable.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tasks {

// Rebuilds the four tags of the task table from scratch (packing first when asked),
// inside a small dialog with a gauge the engine's progress drives. Answers whether it
// finished; after an error it puts back what it changed, closes and shows the error.
bool RunIndexRebuild(TaskStore& store, bool packFirst);

// The progress dialog; the whole rebuild runs when it first appears.
class TRebuildInd : public QDialog {
    Q_OBJECT
public:
    TRebuildInd(TaskStore& store, QWidget* parent = nullptr);

    bool PackFirst = false;
    QProgressBar* Gauge1;
    QLabel* WhatAmIDoing;
    const QString& error() const { return error_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}  // no way to close it but the end of the work

private:
    void FormActivate();
    void rebuild();

    TaskStore& store_;
    bool started_ = false;
    bool Packing = false;
    int ProgressTotal = 0;
    int LastProgress = 0;
    QString error_;
};

}  // namespace tasks
