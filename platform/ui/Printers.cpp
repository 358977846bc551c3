#include "Printers.h"

#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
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

QPageSize pdfPaper() {
    // A file has no paper of its own: the one the user's country uses.
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

bool isPdfEntry(const QString& entry) { return entry == PdfDeviceName + " on " + PdfPort; }

QString deviceOf(const QString& entry) { return entry.left(entry.lastIndexOf(" on ")); }

void pointPrinterAt(QPrinter& printer, const QString& entry) {
    if (isPdfEntry(entry)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        return;
    }
    // A queue prints to itself, not to the file a PDF went to before.
    printer.setOutputFileName(QString());
    printer.setPrinterName(deviceOf(entry));
}

QPrinter& systemPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    static bool made = false;
    if (!made) {
        made = true;
        const QStringList list = printerList();
        const int selected = selectedPrinter();
        if (selected >= 0) {
            pointPrinterAt(printer, list[selected]);
            if (isPdfEntry(list[selected])) printer.setPageSize(pdfPaper());
        }
    }
    return printer;
}

QString entryOf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? PdfDeviceName + " on " + PdfPort
                                                         : printer.printerName() + " on " + QueuePort;
}

void selectPrinterOf(const QPrinter& printer) {
    const qsizetype index = printerList().indexOf(entryOf(printer));
    if (index >= 0) selectPrinter(static_cast<int>(index));
}

std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer, QWidget* parent) {
    const QString entry = entryOf(printer);
    const QString file = printer.outputFileName();
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    pointPrinterAt(printer, entry);
    // (An empty file name would point the object at a queue again.)
    if (isPdfEntry(entry) && !file.isEmpty()) printer.setOutputFileName(file);
    return dialog;
}

void proposeOutputFile(QPrintDialog& dialog, const QString& file) {
    QPrinter& printer = *dialog.printer();
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setOutputFileName(file);
    // For a print queue the dialog offers its own file, should the user print to one
    // instead: its file box is the one the dialog names "filename".
    if (auto* box = dialog.findChild<QLineEdit*>("filename")) box->setText(file);
}

}  // namespace ui
