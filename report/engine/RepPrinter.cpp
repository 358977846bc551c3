/*
 * Drives the shared printer device for a report drawn straight onto it. Opening output starts one
 * printer job, later pages ask the device for a new page unless the page just ended or the current
 * one is suppressed, and orientation and copies are passed on to the device.
 */
#include "RepPrinter.h"

#include "MessageBoxes.h"

namespace report {

bool TPrinterReport::SelectPrinterByName(const QString& text, bool exact) {
    requireStopped();
    return TRepDevice::instance().SelectPrinterByName(text, exact);
}

void TPrinterReport::setCopies(int copies) {
    TCanvasReport::setCopies(copies);
    TRepDevice::instance().SetCopies(copies);
}

bool TPrinterReport::mayBegin() {
    if (!TRepDevice::instance().NoPrinters()) return true;
    // Refuses to start, after an error box, when the device reports no printers installed.
    ui::errorBox(msg::NoPrinters);
    return false;
}

void TPrinterReport::openOutput() {
    if (Orientation() != TOrientation::poDefault) TRepDevice::instance().SetOrientation(Orientation());
    beginPrinterJob();
    firstPage_ = true;
}

void TPrinterReport::endPage() { previousSuppressed_ = pageSuppressed(); }

void TPrinterReport::startPage() {
    // The job's opening supplies the first page, so only later pages ask the device for a new one.
    if (firstPage_) {
        firstPage_ = false;
        return;
    }
    if (previousSuppressed_ || pageSuppressed()) return;
    TRepDevice::instance().NewPage();
    surfaceReplaced();
}

void TPrinterReport::closeOutput() { endPrinterJob(); }

void TPrinterReport::deviceOrientationChanged() {
    TRepDevice& device = TRepDevice::instance();
    if (device.NoPrinters()) return;
    device.SetOrientation(Orientation());
    // Geometry is reapplied only while a job is printing.
    if (Printing()) applyGeometry(device.Geometry());
}

StatusValues TPrinterReport::deviceTexts() const {
    return TRepDevice::instance().StatusTexts();
}

}  // namespace report
