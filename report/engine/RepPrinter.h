/*
 * Declares the report that prints straight to the selected printer, overriding the canvas report's
 * output hooks to open, page and close one printer job.
 */
#pragma once

#include "RepCanvas.h"
#include "RepDevice.h"

namespace report {

// A report drawn directly on the selected printer.
class TPrinterReport : public TCanvasReport {
public:
    using TCanvasReport::TCanvasReport;

    DeviceKind deviceKind() const override { return DeviceKind::Printer; }
    bool SelectPrinterByName(const QString& text, bool exact = false);
    void setCopies(int copies) override;

protected:
    bool mayBegin() override;
    void openOutput() override;
    void startPage() override;
    void endPage() override;
    void closeOutput() override;
    void deviceOrientationChanged() override;
    StatusValues deviceTexts() const override;

private:
    // Set when output opens so that the first startPage skips the device's new-page call.
    bool firstPage_ = true;
    bool previousSuppressed_ = false;
};

}  // namespace report
