/*
 * Builds a dialog for choosing a printer, a paper size and an orientation, starting from a
 * QPrinter's current settings. The printer combo is filled from printerList in order, so a combo
 * index is also an index into entries_ and into the program's printer selection. Choosing another
 * printer relists the papers through listPapers, and the paper already chosen is kept when the new
 * printer takes it. accept writes the printer, paper and orientation into the QPrinter and makes
 * that printer the selected one.
 */
#include "PrinterSetupDialog.h"

#include "Printers.h"
#include "WindowButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The papers a file can be made on.
QList<QPageSize> pdfPapers() {
    // This fixed list serves the PDF device, and any queue that reports no sizes.
    QList<QPageSize> papers;
    for (const QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                           QPageSize::Tabloid, QPageSize::A3, QPageSize::A4, QPageSize::A5,
                                           QPageSize::B5})
        papers << QPageSize(id);
    return papers;
}

// The papers the entry's printer takes, and the one it starts with.
QList<QPageSize> papersOf(const QString& entry, QPageSize* standard) {
    if (isPdfEntry(entry)) {
        *standard = pdfPaper();
        return pdfPapers();
    }
    // deviceOf strips the " on port" suffix, leaving the queue name that QPrinterInfo looks up.
    const QPrinterInfo queue = QPrinterInfo::printerInfo(deviceOf(entry));
    *standard = queue.defaultPageSize().isValid() ? queue.defaultPageSize() : pdfPaper();
    const QList<QPageSize> papers = queue.supportedPageSizes();
    // A queue that reports no sizes still gets a usable list.
    return papers.isEmpty() ? pdfPapers() : papers;
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printer_(printer), entries_(printerList()) {
    setWindowTitle("Printer Setup");
    askForWindowButtons(*this, true);
    Printer = new QComboBox(this);
    Printer->setObjectName("Printer");
    for (const QString& entry : entries_) Printer->addItem(deviceOf(entry));
    Paper = new QComboBox(this);
    Paper->setObjectName("Paper");
    auto* orientation = new QGroupBox("Orientation", this);
    Portrait = new QRadioButton("&Portrait", orientation);
    Landscape = new QRadioButton("&Landscape", orientation);
    auto* ways = new QHBoxLayout(orientation);
    ways->addWidget(Portrait);
    ways->addWidget(Landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout;
    form->addRow("P&rinter:", Printer);
    form->addRow("P&aper:", Paper);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QString current = entryOf(printer);
    // An entry missing from the list (indexOf gives -1) falls back to the first printer.
    Printer->setCurrentIndex(std::max(0, static_cast<int>(entries_.indexOf(current))));
    listPapers(entries_.value(Printer->currentIndex()), printer.pageLayout().pageSize());
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait)->setChecked(true);
    // This is connected only after the initial fill. Otherwise setting the start index would
    // relist the papers using chosenPaper of a still-empty paper combo.
    connect(Printer, &QComboBox::currentIndexChanged, this, &PrinterSetupDialog::printerChosen);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Passing the paper shown now keeps that size chosen when the new printer also takes it.
void PrinterSetupDialog::printerChosen(int index) { listPapers(entries_.value(index), chosenPaper()); }

// Lists the printer's papers with the wanted one chosen when the printer takes it, else
// the printer's own.
void PrinterSetupDialog::listPapers(const QString& entry, const QPageSize& wanted) {
    QPageSize standard;
    const QList<QPageSize> papers = papersOf(entry, &standard);
    Paper->clear();
    // chosen is the wanted paper's row, and fallback is the standard paper's row, or row 0 when
    // the list lacks it. Example: wanted A4 with the list Letter, A4 gives row 1. Wanted A3 on a
    // printer listing Letter and Legal, with Letter as standard, gives row 0.
    int chosen = -1, fallback = 0;
    for (const QPageSize& paper : papers) {
        if (wanted.isValid() && paper.isEquivalentTo(wanted)) chosen = Paper->count();
        if (paper.isEquivalentTo(standard)) fallback = Paper->count();
        Paper->addItem(paper.name(), QVariant::fromValue(paper));
    }
    Paper->setCurrentIndex(chosen >= 0 ? chosen : fallback);
}

QPageSize PrinterSetupDialog::chosenPaper() const { return Paper->currentData().value<QPageSize>(); }

void PrinterSetupDialog::accept() {
    const int index = Printer->currentIndex();
    // When no printer is listed or selected, the dialog closes as Cancel and the printer object is
    // left untouched.
    if (index < 0 || index >= entries_.size()) return QDialog::reject();
    const QPageSize paper = chosenPaper();
    pointPrinterAt(printer_, entries_[index]);
    // An invalid paper, which an empty paper combo gives, leaves the object's page size as it was.
    if (paper.isValid()) printer_.setPageSize(paper);
    printer_.setPageOrientation(Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The combo index equals the printer list index, so this makes the chosen printer the
    // program's selected one.
    selectPrinter(index);
    QDialog::accept();
}

}  // namespace ui
