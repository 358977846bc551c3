#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tasks {

// A small window with a gauge and a line saying what is being done, for work that runs
// while it shows: the work starts once the window is on screen, inside its own message
// loop, and the window closes when the work ends. Esc and the window's close button do
// nothing meanwhile.
class TGaugeDialog : public QDialog {
    Q_OBJECT
public:
    TGaugeDialog(const QString& caption, QSize size, QWidget* parent = nullptr);

    QProgressBar* Gauge1;
    QLabel* WhatAmIDoing;
    // The error that ended the work; empty when it finished.
    const QString& error() const { return error_; }

protected:
    // The work; an exception ends it with its text as the error.
    virtual void work() = 0;
    void showEvent(QShowEvent* event) override;
    void reject() override {}

private:
    void FormActivate();

    bool started_ = false;
    QString error_;
};

}  // namespace tasks
