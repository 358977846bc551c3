#include "Printers.h"

#include <QPrinterInfo>

namespace ui {

namespace {

int& selection() {
    static int selected = -2;  // not chosen yet: the system's default, or the first printer
    return selected;
}

std::function<PrinterCatalog()>& catalogSeam() {
    static std::function<PrinterCatalog()> seam;
    return seam;
}

PrinterCatalog systemCatalog() {
    PrinterCatalog catalog;
    for (const QPrinterInfo& queue : QPrinterInfo::availablePrinters())
        catalog.printers.push_back({queue.printerName(), queue.makeAndModel(), {QueuePort}});
    catalog.printers.push_back({PdfDeviceName, PdfDriverName, {PdfPort}});
    catalog.defaultDevice = QPrinterInfo::defaultPrinterName();
    return catalog;
}

}  // namespace

PrinterCatalog installedPrinters() { return catalogSeam() ? catalogSeam()() : systemCatalog(); }

void setPrinterCatalog(std::function<PrinterCatalog()> catalog) {
    catalogSeam() = std::move(catalog);
    selection() = -2;
}

QStringList printerList() {
    QStringList list;
    for (const InstalledPrinter& printer : installedPrinters().printers)
        for (const QString& port : printer.ports) list << printer.device + " on " + port;
    return list;
}

int selectedPrinter() {
    if (selection() == -2) {
        const PrinterCatalog catalog = installedPrinters();
        const QStringList list = printerList();
        const qsizetype standard = list.indexOf(catalog.defaultDevice + " on " + QueuePort);
        selection() = standard >= 0 ? static_cast<int>(standard) : list.isEmpty() ? -1 : 0;
    }
    return selection();
}

void selectPrinter(int index) { selection() = index; }

}  // namespace ui
