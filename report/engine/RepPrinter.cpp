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
    ui::errorBox(msg::NoPrinters);
    return false;
}

void TPrinterReport::openOutput() {
    TRepDevice& device = TRepDevice::instance();
    if (device.Printing()) throw EReportError(msg::DeviceAlreadyPrinting);
    device.SetDocumentName(Title());
    if (Orientation() != TOrientation::poDefault) device.SetOrientation(Orientation());
    device.BeginJob();
    setSurface(&device.Canvas());
    surfaceReplaced();
    applyGeometry(device.Geometry());
    firstPage_ = true;
}

void TPrinterReport::endPage() { previousSuppressed_ = pageSuppressed(); }

void TPrinterReport::startPage() {
    if (firstPage_) {
        firstPage_ = false;
        return;
    }
    if (previousSuppressed_ || pageSuppressed()) return;
    TRepDevice::instance().NewPage();
    surfaceReplaced();
}

void TPrinterReport::closeOutput() {
    TRepDevice& device = TRepDevice::instance();
    setSurface(nullptr);
    if (Aborted()) device.AbortJob();
    else device.EndJob();
}

void TPrinterReport::deviceOrientationChanged() {
    TRepDevice& device = TRepDevice::instance();
    if (device.NoPrinters()) return;
    device.SetOrientation(Orientation());
    if (Printing()) applyGeometry(device.Geometry());
}

StatusValues TPrinterReport::deviceTexts() const {
    StatusValues values;
    if (const TRepDeviceItem* item = TRepDevice::instance().Item()) {
        values.device = item->device;
        values.driver = item->driver;
        values.port = item->port;
    }
    return values;
}

}  // namespace report
