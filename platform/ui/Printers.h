#pragma once

#include <QString>

class QPrinter;
#include <QStringList>
#include <functional>
#include <vector>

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
int selectedPrinter();  // index into the list, -1 for none
void selectPrinter(int index);

}  // namespace ui
