#include "Printers.h"

#include <QPrinterInfo>

namespace ui {

namespace {

int& selection() {
    static int selected = -2;  // not chosen yet: the system's default, or the PDF device
    return selected;
}

}  // namespace

QStringList printerList() {
    QStringList list;
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters()) list << printer.printerName() + " on CUPS";
    list << "Print to PDF on FILE:";
    return list;
}

int selectedPrinter() {
    if (selection() == -2) {
        const QString standard = QPrinterInfo::defaultPrinterName();
        const QStringList list = printerList();
        selection() = standard.isEmpty() ? static_cast<int>(list.size()) - 1 : static_cast<int>(list.indexOf(standard + " on CUPS"));
    }
    return selection();
}

void selectPrinter(int index) { selection() = index; }

}  // namespace ui
