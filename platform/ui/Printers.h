#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPageSize;
class QPrintDialog;
class QPrinter;
class QWidget;

// The printers the program can print on: the system's print queues, then a built-in
// device that prints to a PDF file. Each is listed as "device on port".
namespace ui {

struct InstalledPrinter {
    QString device;  // the queue's name
    QString driver;  // its make and model
    QStringList ports;
};

struct PrinterCatalog {
    std::vector<InstalledPrinter> printers;
    QString defaultDevice;  // empty when the system names none
};

// The built-in device that writes PDF files.
inline const QString PdfDeviceName = "Print to PDF";
inline const QString PdfDriverName = "PDF";
inline const QString PdfPort = "FILE:";
inline const QString QueuePort = "CUPS";

// The system's print queues followed by the PDF device.
PrinterCatalog installedPrinters();
// Tests list printers of their own; an empty function gives the system's back.
void setPrinterCatalog(std::function<PrinterCatalog()> catalog);

QStringList printerList();

// The program's printer object: the one the print dialogs show and change. Made for the
// selected printer on first use; selectPrinterOf() makes the selection follow it after a
// dialog changed it.
QPrinter& systemPrinter();
void selectPrinterOf(const QPrinter& printer);

// The printer list's entry that the printer object prints on ("device on port").
QString entryOf(const QPrinter& printer);
bool isPdfEntry(const QString& entry);
// The device part of an entry: what a user calls the printer.
QString deviceOf(const QString& entry);
// Makes the printer object print on the entry's printer: the PDF device or a queue.
void pointPrinterAt(QPrinter& printer, const QString& entry);
// The paper a PDF is made on unless the user chooses another: the country's usual one.
QPageSize pdfPaper();

// Qt's print dialog on the printer object, opening on the printer the object has: making
// the dialog points the object at a print queue (the PDF printer too), and the object is
// pointed back before the dialog opens.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer, QWidget* parent);
// The file a print dialog offers to write: the PDF printer's output file, and for a
// print queue the file it offers when the user chooses printing to a file instead.
void proposeOutputFile(QPrintDialog& dialog, const QString& file);
int selectedPrinter();  // index into the list, -1 for none
void selectPrinter(int index);

}  // namespace ui
