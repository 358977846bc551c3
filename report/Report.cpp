/*
 * Runs the Print Report dialog. It builds the dialog's controls, loads the saved list title and,
 * on Print Now or Preview, hands the title, options and page settings to a TReportPrint status
 * window, which runs the report engine. Print Now first sends the shared system printer through
 * the system print dialog and copies the copies, collation and page range it returns into the
 * dialog's fields; DoPrint then passes them to the device and to both reports. Preview writes the
 * run into an in-memory buffer and shows it in a TPreviewForm, but only when the run was not
 * aborted. Cancel, Esc and the window's close button all go through CancelButtonClick, which saves
 * the title before the dialog closes.
 */
#include "Report.h"

#include "DialogParts.h"
#include "Preview.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "Profile.h"
#include "RepDevice.h"
#include "Repdoit.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"
#include "TableWalk.h"
#include "TTable.h"
#include "WhatsThis.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace report;

namespace {

// Shown when no title has been saved, and used as the PDF name when nothing of the title is left
// after trimming.
const QString DefaultTitle = "Quillet";

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The file the list's PDF goes to unless the user names another: the title, without the
// characters a file name cannot hold, in the user's Documents folder.
QString pdfNameFor(const QString& title) {
    QString name = title.trimmed();
    name.replace(QRegularExpression("[/\\\\:*?\"<>|]"), "_");
    // A title of spaces alone trims to nothing, which without this would give a file called
    // ".pdf".
    if (name.isEmpty()) name = DefaultTitle;
    return QDir(documentsFolder()).filePath(name + ".pdf");
}

}  // namespace

TReportSetup::TReportSetup(dataset::TTable& table, TStoreBridge& store, QWidget* parent)
    : QDialog(parent), table_(table), store_(store) {
    tasks::setUpDialog(*this, "Print Report", 490, 366);
    ReportContentsPanel = new QWidget(this);
    ReportContentsPanel->setGeometry(7, 9, 291, 264);
    ReportContentsPanel->setObjectName("ReportContentsPanel");
    ReportContentsPanel->setStyleSheet("QWidget#ReportContentsPanel { border: 1px solid gray; }");
    ReportContentsLabel = tasks::placeLabel(ReportContentsPanel, "List Contents", 9, 10);
    QFont bold = font();
    bold.setBold(true);
    ReportContentsLabel->setFont(bold);
    ReportContentsLabel->adjustSize();
    PrintMemoBox = new QCheckBox("Print Notes", ReportContentsPanel);
    PrintMemoBox->move(9, 36);
    PrintCheckBox = new QCheckBox("Print Checkbox", ReportContentsPanel);
    PrintCheckBox->move(93, 36);
    DoubleSpace = new QCheckBox("Double Spaced", ReportContentsPanel);
    DoubleSpace->move(193, 36);
    TitleFieldLabel = tasks::placeLabel(ReportContentsPanel, "List Title", 7, 66);
    TitleField = new QLineEdit(ReportContentsPanel);
    TitleField->setGeometry(7, 83, 273, 21);

    PrintNow = tasks::placeButton(this, "Print Now", {20, 322, 75, 33});
    PreviewButton = tasks::placeButton(this, "Preview", {113, 322, 75, 33});
    PrintSetup = tasks::placeButton(this, "Printer Setup", {207, 322, 82, 33});
    HelpButton = tasks::placeButton(this, "Help", {297, 322, 63, 33});
    MouseHelpButton = tasks::placeButton(this, "", {365, 322, 31, 33}, QStyle::SP_TitleBarContextHelpButton);
    CancelButton = tasks::placeButton(this, "Cancel", {402, 322, 72, 33});
    // Buttons come first in the Tab order, so Tab from Print Now goes along the button row before
    // the options and the title. StrongFocus lets buttons take focus by Tab as well as by click.
    QWidget* const order[] = {PrintNow,     PreviewButton, PrintSetup,  HelpButton, MouseHelpButton,
                                    PrintMemoBox, PrintCheckBox, DoubleSpace, TitleField, CancelButton};
    // Each entry is chained to the one before it: ten controls give nine setTabOrder calls.
    for (size_t i = 0; i < std::size(order); ++i) {
        order[i]->setFocusPolicy(Qt::StrongFocus);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }
    tasks::nameControls({{ReportContentsLabel, "ReportContentsLabel"}, {PrintMemoBox, "PrintMemoBox"},
                         {PrintCheckBox, "PrintCheckBox"}, {DoubleSpace, "DoubleSpace"},
                         {TitleFieldLabel, "TitleFieldLabel"}, {TitleField, "TitleField"}, {PrintNow, "PrintNow"},
                         {PreviewButton, "PreviewButton"}, {PrintSetup, "PrintSetup"}, {HelpButton, "HelpButton"},
                         {MouseHelpButton, "MouseHelpButton"}, {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TReportSetup");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {ReportContentsLabel, PrintMemoBox, PrintCheckBox, DoubleSpace, TitleFieldLabel,
                                         TitleField, PrintNow, PreviewButton, PrintSetup, HelpButton, MouseHelpButton,
                                         CancelButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);
    connect(PrintNow, &QPushButton::clicked, this, &TReportSetup::PrintNowClick);
    connect(PreviewButton, &QPushButton::clicked, this, &TReportSetup::PreviewButtonClick);
    connect(PrintSetup, &QPushButton::clicked, this, &TReportSetup::PrintSetupClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(1007); });
    connect(CancelButton, &QPushButton::clicked, this, &TReportSetup::CancelButtonClick);
    // The saved title replaces whatever the title box held before the dialog is shown.
    LoadPreferences();
    // The pages go the way the printer was last set up, for the preview as for the print.
    readOrientation(ui::systemPrinter());
    PrintNow->setFocus();
}

TReportSetup::~TReportSetup() = default;

// The title is read from and written to this same path, so a title saved on leaving is the one
// loaded next time.
QString TReportSetup::SettingsFile() { return ProgramDirectory() + "QUILL.INI"; }

void TReportSetup::LoadPreferences() {
    TitleField->setText(ui::readProfileString(SettingsFile(), "Report", "ReportTitle", DefaultTitle));
}

// On failure the user is told why, and false lets CancelButtonClick keep the dialog open once.
bool TReportSetup::SavePreferences() {
    QString reason;
    if (ui::writeProfileString(SettingsFile(), "Report", "ReportTitle", TitleField->text(), &reason)) return true;
    ShowInformation(QString("The list title could not be saved in %1:\n%2\nCancel again closes the window without "
                            "saving it.")
                        .arg(SettingsFile(), reason));
    return false;
}

// saveFailed_ is never cleared, so after one failed save any later Cancel closes the dialog, even
// if saving fails again.
void TReportSetup::CancelButtonClick() {
    // A title that could not be saved stays in its box until the user leaves a second time.
    if (SavePreferences() || saveFailed_) {
        reject();
        return;
    }
    saveFailed_ = true;
}

// Without this, QDialog's own Esc handling would reject the dialog without saving the title.
void TReportSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close button a window manager puts on the dialog does what Esc does: the title is kept.
void TReportSetup::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; it closes only if CancelButtonClick calls
    // reject().
    event->ignore();
    CancelButton->click();
}

// Checked before printing, previewing and printer setup, since each of them needs a printer.
bool TReportSetup::printersInstalled() {
    if (!ui::printerList().isEmpty()) return true;
    ShowInformation("There are no printers installed");
    return false;
}

bool TReportSetup::titleStorable() {
    return tasks::isStorableText(*TitleField, TitleField->text(),
                                 "The list title holds a character the printed list cannot show:");
}

void TReportSetup::readOrientation(const QPrinter& printer) {
    // Any orientation other than landscape counts as portrait.
    PageOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? TOrientation::poLandScape
                                                                                    : TOrientation::poPortrait;
}

void TReportSetup::PrintNowClick() {
    if (!printersInstalled() || !titleStorable()) return;
    ToPrinter = true;
    QPrinter& printer = ui::systemPrinter();
    // Each print starts with every page and one copy; the printer, its paper and the
    // orientation stay as they were chosen.
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    // Clears a range left over from the last print, so the dialog does not offer it again.
    printer.setFromTo(0, 0);
    const std::unique_ptr<QPrintDialog> dialog = ui::makePrintDialog(printer, this);
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                       QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    // Pages 1 to 9999 are the same bounds DoPrint uses for all pages when no range is given.
    dialog->setMinMax(1, 9999);
    // The Documents folder the list is offered to is made if the user has none yet: the
    // dialog takes only a file it can write.
    QDir().mkpath(documentsFolder());
    ui::proposeOutputFile(*dialog, pdfNameFor(TitleField->text()));
    // Cancelling the system dialog leaves the printer with the reset copies and range, and nothing
    // is printed.
    if (dialog->exec() != QDialog::Accepted) return;
    ui::selectPrinterOf(printer);
    readOrientation(printer);
    // Copies are at least 1, even if the printer reports 0.
    Copies = std::max(1, printer.copyCount());
    Collate = printer.collateCopies();
    // The from and to pages count only when the user chose a range; otherwise both are 0, which
    // means every page.
    const bool range = printer.printRange() == QPrinter::PageRange;
    FromPage = range ? printer.fromPage() : 0;
    ToPage = range ? printer.toPage() : 0;
    DoPrint();
}

void TReportSetup::PreviewButtonClick() {
    if (!printersInstalled() || !titleStorable()) return;
    ToPrinter = false;
    DoPrint();
}

void TReportSetup::PrintSetupClick() {
    if (!printersInstalled()) return;
    ui::PrinterSetupDialog dialog(ui::systemPrinter(), this);
    dialog.exec();
    // Re-reading keeps the preview's and the print's page direction in step with what was just
    // chosen.
    readOrientation(ui::systemPrinter());
}

// The table walk and the status window live only for this call; the status window owns both
// reports, and the one it picks does the run.
void TReportSetup::DoPrint() {
    tasks::TableWalk walk(table_, store_);
    TReportPrint status(table_, parentWidget());
    CenterOnMainWindow(status);

    // The engine prints on the printer the system's dialogs chose: the same name first,
    // else the first whose name holds it, from the printers there are now (a queue added
    // since the last list is found too).
    TRepDevice& device = TRepDevice::instance();
    device.Refresh();
    const QString name = PrinterDisplayName();
    if (!status.TestPrinterReport->SelectPrinterByName(name, true)) status.TestPrinterReport->SelectPrinterByName(name);
    const QPrinter& printer = ui::systemPrinter();
    // The engine's paper follows the system printer's page size, for the preview as well as for
    // the print.
    device.SetPaper(printer.pageLayout().pageSize());
    if (device.IsPdfDevice()) device.SetOutputFile(printer.outputFileName());

    // The status window receives the options as they stand now, so changes made after a run apply
    // to the next run.
    status.ListTitle = TitleField->text();
    status.PrintNotes = PrintMemoBox->isChecked();
    status.PrintCheckboxes = PrintCheckBox->isChecked();
    status.DoubleSpaced = DoubleSpace->isChecked();
    status.PageOrientation = PageOrientation;
    status.ToPrinter = ToPrinter;

    // Declared before the branch so that the buffer outlives status.exec() and still holds the run
    // when the preview form reads it.
    QBuffer PreviewStream;
    if (ToPrinter) {
        status.setWindowTitle("Print Status");
        status.CancelButton->setText("Cancel");
        device.SetCopies(Copies);
        device.SetCollate(Collate);
        if (device.IsPdfDevice()) status.PdfCopies = Copies;
        for (TBaseReport* report : {static_cast<TBaseReport*>(status.TestPrinterReport),
                                    static_cast<TBaseReport*>(status.TestStreamReport)}) {
            // Both reports get the same page range, so it holds whichever one ChosenReport
            // returns. With no range, 0 becomes pages 1 to 9999; a range of 3 to 5 stays 3 and 5.
            report->setFirstPage(FromPage > 0 ? FromPage : 1);
            report->setLastPage(ToPage > 0 ? ToPage : 9999);
        }
    } else {
        // The buffer is opened for reading and writing before the stream report gets it: the run
        // writes into it and the preview reads it back.
        PreviewStream.open(QIODevice::ReadWrite);
        status.TestStreamReport->setStream(&PreviewStream);
        status.setWindowTitle("Preview Status");
        status.CancelButton->setText("Stop");
    }
    TBaseReport& chosen = status.ChosenReport();
    // With OnPrint set, RunReport calls PrintReport1 and never uses OnPrintPage. The lambdas
    // capture status by reference, which is valid because status outlives the run.
    chosen.OnPrint = [&status](TBaseReport& r) { status.PrintReport1(r); };
    chosen.OnBeforePrint = [&status](TBaseReport& r) { status.BeforePrintReport(r); };
    // Every handler this dialog does not use is cleared, so none left from an earlier run can
    // fire.
    chosen.OnPrintPage = nullptr;
    chosen.OnAfterPrint = chosen.OnNewPage = chosen.OnNewColumn = nullptr;
    chosen.OnPrintHeader = chosen.OnPrintFooter = nullptr;
    status.exec();
    // Whether the run was aborted is read only after the status window has closed.
    const bool aborted = status.RunAborted();

    // An aborted or stopped preview shows nothing, and the partly filled buffer is discarded when
    // DoPrint returns.
    if (!ToPrinter && !aborted) {
        TPreviewForm preview(parentWidget());
        CenterOnMainWindow(preview);
        preview.setWindowTitle("Preview Report");
        preview.setStream(&PreviewStream);
        preview.exec();
    }
}
