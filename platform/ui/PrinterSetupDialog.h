#pragma once

#include <QDialog>
#include <QPageSize>
#include <QStringList>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace ui {

// The printer setup dialog: which printer, which paper and which way up the pages go,
// for a print queue and for the PDF printer alike. It starts from the printer object's
// settings; OK puts the choice into the object and makes that printer the selected one,
// Cancel changes nothing.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    QComboBox* Printer;  // the printers by name, in the order of the printer list
    QComboBox* Paper;    // the papers the chosen printer takes
    QRadioButton *Portrait, *Landscape;

    void accept() override;
    // The paper chosen now.
    QPageSize chosenPaper() const;

private:
    void printerChosen(int index);
    void listPapers(const QString& entry, const QPageSize& wanted);

    QPrinter& printer_;
    QStringList entries_;
};

}  // namespace ui
