#pragma once

#include "Printers.h"
#include "RepDevice.h"

// While it lives, the program sees the printers given instead of the system's.
class PrinterSeam {
public:
    explicit PrinterSeam(ui::PrinterCatalog catalog) {
        ui::setPrinterCatalog([catalog] { return catalog; });
        report::TRepDevice::instance().Refresh();
    }
    ~PrinterSeam() {
        ui::setPrinterCatalog({});
        report::TRepDevice::instance().Refresh();
    }
    PrinterSeam(const PrinterSeam&) = delete;
    PrinterSeam& operator=(const PrinterSeam&) = delete;

    static ui::PrinterCatalog none() { return {}; }
    static ui::PrinterCatalog pdfOnly() {
        return {{{ui::PdfDeviceName, ui::PdfDriverName, {ui::PdfPort}}}, {}};
    }
};
