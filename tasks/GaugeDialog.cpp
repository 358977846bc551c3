/*
 * Runs a subclass's work() once the gauge window is shown. The window then closes as accepted, or
 * as rejected when work() threw.
 */
#include "GaugeDialog.h"

#include "DialogParts.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace tasks {

TGaugeDialog::TGaugeDialog(const QString& caption, QSize size, QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, caption, size.width(), size.height());
    Gauge1 = new QProgressBar(this);
    Gauge1->setGeometry(17, 32, 258, 43);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    WhatAmIDoing = new QLabel(this);
    WhatAmIDoing->setGeometry(22, 91, 250, 16);
    WhatAmIDoing->hide();
}

void TGaugeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again whenever the window is shown again; the flag limits work() to one run.
    if (started_) return;
    started_ = true;
    // A zero-delay timer lets the show finish before work() begins.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TGaugeDialog::FormActivate() {
    try {
        work();
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    // Closing through the queue lets the activation finish first.
    QMetaObject::invokeMethod(this, [this] { done(error_.isEmpty() ? Accepted : Rejected); }, Qt::QueuedConnection);
}

}  // namespace tasks
