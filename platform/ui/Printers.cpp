#include "Printers.h"

#include <QLocale>
#include <QPrinter>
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

QPrinter& systemPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    static bool made = false;
    if (!made) {
        made = true;
        const QStringList list = printerList();
        const int selected = selectedPrinter();
        if (selected >= 0 && list[selected] == PdfDeviceName + " on " + PdfPort) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // A file has no paper of its own: the one the user's country uses.
            const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
            printer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
        }
        else if (selected >= 0) printer.setPrinterName(list[selected].chopped(QString(" on " + QueuePort).size()));
    }
    return printer;
}

void selectPrinterOf(const QPrinter& printer) {
    const QStringList list = printerList();
    const QString entry = printer.outputFormat() == QPrinter::PdfFormat ? PdfDeviceName + " on " + PdfPort
                                                                         : printer.printerName() + " on " + QueuePort;
    const qsizetype index = list.indexOf(entry);
    if (index >= 0) selectPrinter(static_cast<int>(index));
}

}  // namespace ui
