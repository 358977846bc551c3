/*
 * Runs the task list report once, after the status dialog is first on screen, and shows the
 * running page in the label. `ChosenReport` picks the printer report when printing at most one PDF
 * copy, and the stream report otherwise. For several copies the run is recorded into a buffer and
 * then printed again through `FilePrinter` with the requested number of copies. `PrintReport1`
 * sets up tab-stop columns, prints a header through `HeaderFooter1` and then one row per table
 * record until the end or a stop request, with notes under each row through `HandleMemo`. When the
 * run ends, Cancel turns into OK and the status label shows the outcome. Cancel, Esc and the
 * window's close button all go through `CancelButtonClick`.
 */
#include "Repdoit.h"

#include "DateTimeTexts.h"
#include "DialogParts.h"
#include "Formats.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "TTable.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace report;

namespace {

QFont arialBold13() {
    QFont font("Arial");
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// A cell's text may reach this close to the end of its column.
constexpr double CellGap = 0.02;
// On Letter paper the Task column is this wide; on narrower paper it gives up the
// difference, but never gets narrower than the least width.
constexpr double LetterWidth = 8.5, TaskWidthOnLetter = 3.25, LeastTaskWidth = 0.5;

}  // namespace

// The table is held by reference, so it must outlive the dialog. The report reads it from its
// current record on and moves it forward.
TReportPrint::TReportPrint(dataset::TTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    tasks::setUpDialog(*this, "Print Status Screen", 364, 130);
    QFont system("System");
    system.setPixelSize(13);
    setFont(system);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(2, 7, 361, 78);
    Panel1->setStyleSheet("QWidget#Panel1 { border: 1px solid black; }");
    Label1 = new QLabel(Panel1);
    Label1->setGeometry(1, 1, 359, 76);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arialBold13());
    Label1->setStyleSheet("color: black;");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setGeometry(137, 90, 90, 34);
    CancelButton->setFont(arialBold13());
    CancelButton->setAutoDefault(false);
    tasks::nameControls({{Panel1, "Panel1"}, {Label1, "Label1"}, {CancelButton, "CancelButton"}});

    TestPrinterReport = new TPrinterReport(this);
    TestStreamReport = new TStreamReport(this);
    FilePrinter = new TFilePrinter(this);
    // The two status formats differ only in the case of "page".
    setUpReport(*TestPrinterReport, "Printing Page %p");
    setUpReport(*TestStreamReport, "Printing page %p");
    TestStreamReport->setAccuracyMethod(TAccuracyMethod::amPositioning);
    TestStreamReport->setStreamMode(TStreamMode::smUser);
    connect(CancelButton, &QPushButton::clicked, this, &TReportPrint::CancelButtonClick);
}

// Settings shared by both report components. Sizes are in inches, with units factor 1 and
// half-inch margins on every side.
void TReportPrint::setUpReport(TBaseReport& report, const QString& statusFormat) {
    report.setStatusLabel(Label1);
    report.setStatusFormat(statusFormat);
    report.setLineHeightMethod(TLineHeightMethod::lhmFont);
    report.setUnitsFactor(1.0);
    report.setMarginLeft(0.5);
    report.setMarginRight(0.5);
    report.setMarginTop(0.5);
    report.setMarginBottom(0.5);
    report.setTitle("Test Report");
    report.setOrientation(TOrientation::poPortrait);
    report.setScaleX(100);
    report.setScaleY(100);
}

// --- The run ---------------------------------------------------------------------------------

void TReportPrint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

TBaseReport& TReportPrint::ChosenReport() {
    // Printing with one copy uses the printer report. A preview (`ToPrinter` false) uses the
    // stream report, and so does printing with, for example, `PdfCopies` 3, where the stream
    // report records the list.
    if (ToPrinter && PdfCopies <= 1) return *TestPrinterReport;
    return *TestStreamReport;
}

void TReportPrint::FormActivate() {
    ActiveReport = &ChosenReport();
    // The recording lives only as long as this call, so the copies are printed from it here,
    // before it goes out of scope.
    QBuffer recording;
    const bool recordCopies = ToPrinter && PdfCopies > 1;
    if (recordCopies) TestStreamReport->setStream(&recording);
    try {
        ActiveReport->RunReport();
        // Copies are printed only when the recorded run was not aborted.
        if (recordCopies && !ActiveReport->Aborted()) printCopiesOfRecording(recording);
    } catch (const std::exception& error) {
        // The run ended with an error: the device gave up what was made, and the outcome
        // says the list was not printed.
        ActiveReport->AbortReport();
        ui::errorBox(QString::fromUtf8(error.what()));
    }
    // A run that made no page counts as aborted even if nobody cancelled it.
    runAborted_ = ActiveReport->Aborted() || ActiveReport->CurrentPage() == 0;
    runOver_ = true;
    CancelButton->setText("OK");
    CancelButton->setDefault(true);
    // The outcome text replaces the status format, and `UpdateStatus` shows it in the label.
    ActiveReport->setStatusFormat(OutcomeText());
    ActiveReport->UpdateStatus();
}

QString TReportPrint::OutcomeText() const { return OutcomeText(ToPrinter, runAborted_, StopRequested); }

// The outcome is told on a line of its own below the status text.
QString TReportPrint::OutcomeText(bool toPrinter, bool aborted, bool stopped) {
    // A carriage return starts a new line in the status format, as in `BeforePrintReport`.
    const QString line = QString('\r');
    // Aborted takes precedence over stopped. For example, a preview that is not aborted but
    // stopped gives "\rPreview Stopped at page %p!", while a run with neither gives "Print
    // Completed!" or "Preview Ready!".
    if (aborted) return line + (toPrinter ? "Print Canceled!" : "Preview Canceled!");
    if (stopped) return line + "Preview Stopped at page %p!";
    return line + (toPrinter ? "Print Completed!" : "Preview Ready!");
}

void TReportPrint::printCopiesOfRecording(QIODevice& stream) {
    // From here Cancel stops the printing of the copies.
    ActiveReport = FilePrinter;
    FilePrinter->setStatusLabel(Label1);
    FilePrinter->setStatusFormat("Printing Page %p");
    FilePrinter->setStreamMode(TStreamMode::smUser);
    FilePrinter->setStream(&stream);
    FilePrinter->setTitle(TestPrinterReport->Title());
    FilePrinter->setCopiesRequested(PdfCopies);
    FilePrinter->Print();
}

void TReportPrint::CancelButtonClick() {
    // Once the run is over the button reads OK, and a click closes the dialog with accept.
    if (runOver_) {
        accept();
        return;
    }
    // A preview is stopped without a question. The row loop in `PrintReport1` checks the flag
    // before each record, so the preview ends at a record boundary.
    if (!ToPrinter) {
        StopRequested = true;
        return;
    }
    const ui::MessageRequest question{"Information", "Cancel Printing?", QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::Information};
    // A print is aborted only when the user answers Yes and there is a running report to abort.
    if (ui::showMessage(question) == QMessageBox::Yes && ActiveReport) ActiveReport->AbortReport();
}

void TReportPrint::keyPressEvent(QKeyEvent* event) {
    // Esc means the Cancel button, not closing the window under a running report.
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through the Cancel button, so it cancels, stops or closes just as a click
        // would.
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close button a window manager puts on the window does what Esc does: what the button
// says, Cancel, Stop or OK.
void TReportPrint::closeEvent(QCloseEvent* event) {
    // The close is always ignored. The click decides what happens, and after the run that means
    // accept.
    event->ignore();
    CancelButton->click();
}

// --- The report ------------------------------------------------------------------------------

void TReportPrint::BeforePrintReport(TBaseReport& report) {
    report.setOrientation(PageOrientation);
    // The format holds two numbered fields after the page line, and `StatusText` is given two
    // empty strings.
    report.setStatusFormat("Printing Page %p\r%0\r%1");
    report.StatusText() << "" << "";
}

void TReportPrint::PrintReport1(TBaseReport& r) {
    r.setMarginLeft(1.0);
    r.SelectFont("Arial", 9);
    r.SetBold(false);
    r.SetItalic(false);
    // These area settings are replaced by the ones `HeaderFooter1` sets before any row is printed.
    r.setAreaTop(r.MarginTop() + 1.0);
    r.setAreaBottom(r.PageHeight() - r.MarginBottom() - 1.0);
    r.setAreaLeft(r.MarginLeft());
    r.setAreaRight(r.PageWidth() - r.MarginLeft());
    // Without a screen the dialog assumes 96 dots per inch.
    const double screenDpi = screen() ? screen()->logicalDotsPerInchX() : 96;
    // The note width is the area width less a quarter inch, in screen pixels. On Letter paper the
    // area runs from 1.0 to 7.5 inches, and (6.5 - 0.25) × 96 gives 600 pixels.
    noteWidth_ = Trunc((r.AreaRight() - r.AreaLeft() - 0.25) * screenDpi);
    r.GoToAreaTop();
    r.ClearTabStops();
    // The columns are an optional 0.125-inch checkbox, then Date 1.25, Time 0.75, Task, Key words
    // 1.5 and Done 0.5. A position of -1 places a column right after the previous one.
    if (PrintCheckboxes) r.AddTabStop(r.MarginLeft(), TextJustify::Left, 0.125, 2, 0, 0);
    r.AddTabStop(PrintCheckboxes ? -1 : r.MarginLeft(), TextJustify::Left, 1.25, 2, 0, 0);
    for (const double width : {0.75, TaskColumnWidth(r.PageWidth()), 1.5, 0.5})
        r.AddTabStop(-1, TextJustify::Left, width, 2, 0, 0);
    HeaderFooter1(r);
    r.GoToAreaTop();
    while (!table_.Eof() && !StopRequested) {
        // A new page, with its header, is started before a row when no line is left on the current
        // page.
        if (r.RemainingLines() == 0) {
            r.StartNewPage();
            HeaderFooter1(r);
        }
        r.SetBold(false);
        if (PrintCheckboxes) {
            r.NextTabStop();
            // The checkbox is a 0.125-inch square set 0.02 inch below the top of the line.
            r.DrawRectangle(r.CursorX(), r.LineTop() + 0.02, r.CursorX() + 0.125, r.LineTop() + 0.02 + 0.125);
        }
        r.NextTabStop();
        DoTextRect(r, DateCell(table_.FieldByName("DATE").AsString()));
        r.NextTabStop();
        DoTextRect(r, TimeCell(table_.FieldByName("TIME").AsString()));
        r.NextTabStop();
        DoTextRect(r, table_.FieldByName("DESCRIPT").AsString());
        r.NextTabStop();
        DoTextRect(r, table_.FieldByName("KEYS").AsString());
        r.NextTabStop();
        DoTextRect(r, table_.FieldByName("DONE").AsBoolean() ? "Yes" : "No");
        r.AdvanceLine();
        // Notes are printed on the lines after the row, and double spacing adds its blank line
        // after them.
        HandleMemo(r);
        if (DoubleSpaced) r.AdvanceLine();
        table_.Next();
    }
}

QString TReportPrint::DateCell(const QString& stored) {
    // The stored text keeps the year in its first four characters, the month in the next two and
    // the day in the two after that. It is rearranged into month/day/year for the date reader. A
    // date that cannot be read leaves the cell empty.
    const QString entry = stored.mid(4, 2) + "/" + stored.mid(6, 2) + "/" + stored.left(4);
    const std::optional<QDate> date = tasks::readDateTextNow(entry);
    return date ? ui::FormatDateTime("dd mmm, yyyy (ddd)", QDateTime(*date, QTime())) : QString();
}

QString TReportPrint::TimeCell(const QString& stored) {
    const std::optional<QTime> time = tasks::readTimeText(stored);
    // Today's date is paired with the time only so that it can be formatted.
    return time ? ui::FormatDateTime("hh:nn am/pm", QDateTime(QDate::currentDate(), *time)) : QString();
}

double TReportPrint::TaskColumnWidth(double pageWidth) {
    // At width 8.5 the column is 3.25 inches. Narrower paper at 8.27 gives 3.02, and paper 5 wide
    // would give -0.25 but is held at 0.5. Paper wider than Letter adds nothing, so 11 gives 3.25.
    return std::max(LeastTaskWidth, TaskWidthOnLetter - std::max(0.0, LetterWidth - pageWidth));
}

// The cell's text starts at its column's margin and is cut where the column ends, less a
// small gap, so that a text the column has room for shows whole on paper and on screen.
void TReportPrint::DoTextRect(TBaseReport& r, const QString& text) {
    const TabStop* stop = r.CurrentTab();
    // Without a current tab stop the cell prints nothing.
    if (!stop) return;
    r.MoveCursor(stop->position + stop->margin, r.CursorY());
    // Font points divided by 72 give inches. The clip reaches one font height above and below the
    // baseline.
    const double fontHeight = r.Font().size / 72;
    const QRect clip = r.MakeDeviceRect(r.CursorX(), r.CursorY() - fontHeight, stop->position + stop->width - CellGap,
                                        r.CursorY() + fontHeight);
    r.PrintClipped(clip, r.CursorX(), r.CursorY(), text);
}

void TReportPrint::HeaderFooter1(TBaseReport& r) {
    // The header is printed within the full margins. The body area is set only after the column
    // headings.
    r.ResetAreaToMargins();
    r.SelectFont("Times New Roman", 14);
    r.SetBold(true);
    r.GoToAreaTop();
    r.PrintText(ListTitle);
    r.PrintRightAligned("Page " + QString::number(r.CurrentPage()), r.AreaRight());
    r.AdvanceLine();
    r.PrintRightAligned(ui::FormatDateTime("ddddd", QDateTime::currentDateTime()), r.AreaRight());
    r.SelectFont("Arial", 9);
    r.SetBold(true);
    // Column headings start 0.8 inch below the top margin, one line further down after the
    // advance.
    r.MoveCursor(1.0, r.MarginTop() + 0.8);
    r.AdvanceLine();
    // This skips the checkbox column, which has no heading.
    if (PrintCheckboxes) r.NextTabStop();
    for (const char* heading : {"Date", "Time", "Task", "Key words", "Done"}) {
        r.NextTabStop();
        r.PrintText(heading);
    }
    r.SetBold(false);
    r.SetItalic(false);
    r.setAreaTop(r.MarginTop() + 1.0);
    // The body lies 1.0 inch below the top margin and 0.5 inch above the bottom margin, and its
    // right edge is moved out by the right margin. Rules are drawn at its top and bottom.
    r.setAreaBottom(r.PageHeight() - r.MarginBottom() - 0.5);
    r.setAreaLeft(r.MarginLeft());
    r.setAreaRight(r.PageWidth() - r.MarginLeft() + r.MarginRight());
    r.MoveTo(r.AreaLeft(), r.AreaTop());
    r.LineTo(r.AreaRight(), r.AreaTop());
    r.MoveTo(r.AreaLeft(), r.AreaBottom());
    r.LineTo(r.AreaRight(), r.AreaBottom());
    r.GoToAreaTop();
}

void TReportPrint::noteLayout(TBaseReport& r) {
    r.ClearTabStops();
    const double width = r.AreaRight() - r.AreaLeft();
    // A note takes one column spanning the area, less the checkbox column when there is one.
    if (PrintCheckboxes) {
        r.AddTabStop(r.MarginLeft(), TextJustify::Left, 0.125, 2, 0, 0);
        r.AddTabStop(-1, TextJustify::Left, width - 0.125, 2, 0, 10);
    } else {
        r.AddTabStop(r.MarginLeft(), TextJustify::Left, width, 2, 0, 10);
    }
}

void TReportPrint::HandleMemo(TBaseReport& r) {
    if (!PrintNotes) return;
    // The row's tab stops are saved and then restored on every path, including a rethrown
    // exception, so the next row gets its columns back.
    r.SaveTabStops();
    try {
        noteLayout(r);
        const QStringList lines = NoteLines(table_.FieldByName("NOTE").AsString());
        for (const QString& line : lines) {
            // A line with no room left above the bottom rule goes to the next page.
            if (r.RemainingLines() == 0) {
                // The row stops come back before the page break so that `HeaderFooter1` prints the
                // headings in their columns. The note stops are then set up again for the new
                // page.
                r.RestoreTabStops();
                r.StartNewPage();
                HeaderFooter1(r);
                r.SaveTabStops();
                noteLayout(r);
            }
            if (PrintCheckboxes) r.NextTabStop();
            r.NextTabStop();
            r.PrintTextLine(line);
        }
    } catch (...) {
        r.RestoreTabStops();
        throw;
    }
    r.RestoreTabStops();
}

QStringList TReportPrint::NoteLines(const QString& note) const {
    // Notes are wrapped in the dialog's own font at `noteWidth_`. A result of one blank line
    // counts as no note, so that task prints no note line.
    const QStringList lines = WrapNote(note, font(), noteWidth_);
    if (lines.size() == 1 && lines.front().trimmed().isEmpty()) return {};
    return lines;
}
