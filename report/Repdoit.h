#pragma once

#include "NoteLines.h"
#include "RepFPrint.h"
#include "RepFiler.h"
#include "RepPrinter.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace dataset {
class TTable;
}

// The print status window: it runs the task list report once, on the printer or into a
// stream for the preview, shows the page being made, and lets the user cancel a print or
// stop a preview. The report lists the tasks of the table from its current record on.
class TReportPrint : public QDialog {
    Q_OBJECT
public:
    TReportPrint(dataset::TTable& table, QWidget* parent = nullptr);

    QWidget* Panel1;
    QLabel* Label1;
    QPushButton* CancelButton;
    report::TPrinterReport* TestPrinterReport;
    report::TStreamReport* TestStreamReport;
    // Prints a recorded list again with the copies a PDF cannot make by itself.
    report::TFilePrinter* FilePrinter;

    QString ListTitle;
    bool PrintNotes = false, PrintCheckboxes = false, DoubleSpaced = false;
    bool ToPrinter = true;
    report::TOrientation PageOrientation = report::TOrientation::poPortrait;
    bool StopRequested = false;
    report::TBaseReport* ActiveReport = nullptr;
    // Copies the PDF device is to make; more than one records the list and prints that.
    int PdfCopies = 1;

    // The component that runs the report: the printer's, or the recorder for a preview and
    // for PDF copies.
    report::TBaseReport& ChosenReport();
    // Whether the run ended cancelled (or with an error).
    bool RunAborted() const { return runAborted_; }

    void BeforePrintReport(report::TBaseReport& report);
    void PrintReport1(report::TBaseReport& report);
    void HeaderFooter1(report::TBaseReport& report);
    void HandleMemo(report::TBaseReport& report);
    void DoTextRect(report::TBaseReport& report, const QString& text);
    void CancelButtonClick();
    // What the status line says once the run is over (%p: the last page made).
    QString OutcomeText() const;
    static QString OutcomeText(bool toPrinter, bool aborted, bool stopped);
    // The Task column on paper that wide: on paper narrower than Letter the columns after
    // it end as far from the paper's right edge as they do on Letter.
    static double TaskColumnWidth(double pageWidth);

    // How a note breaks into the lines the list prints: as a memo box of that width in
    // pixels, in that font, shows it.
    std::function<QStringList(const QString& note, const QFont& font, int width)> WrapNote = WrapNoteLines;
    // The lines the note shows when wrapped at the memo's width in the window's font.
    QStringList NoteLines(const QString& note) const;
    // The cell texts of the current task.
    static QString DateCell(const QString& stored);
    static QString TimeCell(const QString& stored);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void setUpReport(report::TBaseReport& report, const QString& statusFormat);
    void noteLayout(report::TBaseReport& report);
    void printCopiesOfRecording(QIODevice& stream);

    dataset::TTable& table_;
    int noteWidth_ = 0;  // of the memo the notes are wrapped for, in screen pixels
    bool activated_ = false, runOver_ = false, runAborted_ = false;
};
