#pragma once

#include <QStringList>

// The printers the program can print on: the system's print queues, then a built-in
// device that prints to a PDF file. Each is listed as "device on port".
namespace ui {

QStringList printerList();
int selectedPrinter();  // index into the list, -1 for none
void selectPrinter(int index);

}  // namespace ui
