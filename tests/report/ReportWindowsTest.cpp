// Printing the task list end to end: the main window on real task files, its Print
// command, the Print Report dialog, the status window and the preview window, with the
// recorded pages replayed and the PDFs read back.

#include "Formats.h"
#include "ImageReport.h"
#include "Main.h"
#include "MemoBoxLines.h"
#include "MessageBoxes.h"
#include "PdfText.h"
#include "Preview.h"
#include "PrinterSeam.h"
#include "PrinterSetupDialog.h"
#include "Profile.h"
#include "Report.h"
#include "Repdoit.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "../support/NextDialog.h"
#include "../support/PrintDialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

using namespace report;

namespace {

// One row for the table: add() writes each field into the column of the same meaning. Dates are
// yyyymmdd strings and times hh:mm, both as the table stores them.
struct Task {
    QString description, date, time, keys, note;
    bool done = false;
};

// What one pass through the Print Report dialog gave.
struct Outcome {
    QString status;     // the status window's last text
    QByteArray stream;  // the preview's pages, when a preview opened
    QString pageLabel;  // the preview's page counter
    // Set only by keepPreview, so it stays false when a run opened no preview.
    bool previewShown = false;
};

// Once the status window's run has ended, notes its text and presses OK.
void closeStatusWhenDone(Outcome& outcome) {
    // The status window's Cancel button reads "OK" only once its run is over, so this waits for
    // the end and not for the window to appear.
    when([] { return modal<TReportPrint>() && modal<TReportPrint>()->CancelButton->text() == "OK"; },
         [&outcome] {
             outcome.status = modal<TReportPrint>()->Label1->text();
             modal<TReportPrint>()->CancelButton->click();
         });
}

// Once the status window shows page 2 or a later one, acts on it while the run goes on.
void atPageTwo(std::function<void(TReportPrint&)> action) {
    when([] {
             const TReportPrint* status = modal<TReportPrint>();
             if (!status || !status->Label1->text().startsWith("Printing Page ")) return false;
             // For "Printing Page 12\n…", section(' ', 2) gives "12\n…" and the part before the
             // newline gives "12", so 12 >= 2 holds.
             return status->Label1->text().section(' ', 2).section('\n', 0, 0).toInt() >= 2;
         },
         [action] { action(*modal<TReportPrint>()); });
}

// Once the preview shows its first page, acts on it.
void onPreview(std::function<void(TPreviewForm&)> action) {
    // Waits until the preview has finished its first activation, so its page, zoom and label are
    // set before the action reads them.
    when([] { return modal<TPreviewForm>() && modal<TPreviewForm>()->FirstActivationDone(); },
         [action] { action(*modal<TPreviewForm>()); });
}

// What the user chooses in the print dialog: the file a PDF goes to, the copies, the
// pages (0 to 0 is every page) and whether copies are collated.
struct PrintChoice {
    QString file;
    int copies = 1;
    int from = 0, to = 0;
    bool collate = true;
};
// What the print dialog showed when it opened.
struct PrintDialogShown {
    QString file;
    int copies = 0;
    bool allPages = false, collate = false;
    QString printer;
};

// Answers the next print dialog as a user does, in its boxes, and notes what it showed.
void answerPrintDialog(const PrintChoice& choice, PrintDialogShown* shown = nullptr) {
    onNext<QPrintDialog>([choice, shown](QPrintDialog& dialog) {
        auto* file = dialog.findChild<QLineEdit*>("filename");
        auto* copies = dialog.findChild<QSpinBox*>("copies");
        auto* all = dialog.findChild<QRadioButton*>("printAll");
        auto* range = dialog.findChild<QRadioButton*>("printRange");
        auto* collate = dialog.findChild<QCheckBox*>("collate");
        auto* printers = dialog.findChild<QComboBox*>("printers");
        // The object names are those of Qt's widget print dialog. If any is missing, the dialog is
        // rejected rather than printed with choices the test could not set.
        if (!file || !copies || !all || !range || !collate || !printers) {
            qWarning("the print dialog has not the boxes this test knows");
            return dialog.reject();
        }
        // Read before anything is changed, so `shown` holds what the dialog opened with.
        if (shown)
            *shown = {file->text(), copies->value(), all->isChecked(), collate->isChecked(), printers->currentText()};
        // An empty file name leaves the name the dialog offered, which
        // thePdfIsOfferedAsTheTitleInDocuments relies on.
        if (!choice.file.isEmpty()) file->setText(choice.file);
        copies->setValue(choice.copies);
        collate->setChecked(choice.collate);
        // A `from` of 0 means every page. Any other value picks the range box and its two spin
        // boxes.
        if (choice.from > 0) {
            range->setChecked(true);
            dialog.findChild<QSpinBox*>("from")->setValue(choice.from);
            dialog.findChild<QSpinBox*>("to")->setValue(choice.to);
        } else {
            all->setChecked(true);
        }
        pressPrint(dialog);
    });
}

// The "Page n" texts of a PDF in the order they come.
QStringList pageNumbersIn(const QString& pdf) {
    QStringList order;
    for (const QString& line : readPdfText(pdf).split('\n'))
        if (line.contains(QRegularExpression("Page \\d+$"))) order << line.trimmed().section(' ', -2);
    return order;
}

// The blank runs between the ink of the band, left to right: the gaps between its words
// and letters, in pixels.
QList<int> blankRuns(const QImage& image, const QRect& band) {
    QList<int> runs;
    // Starting at -1 keeps the blank before the first ink out of the list. A trailing blank is
    // never added, because a run is pushed only when ink follows it. Columns ink, blank, blank,
    // ink give [2].
    int blank = -1;  // not yet in the ink
    for (int x = band.left(); x <= band.right(); ++x) {
        const bool ink = countInk(image, QRect(x, band.top(), 1, band.height())) > 0;
        if (ink && blank > 0) runs << blank;
        if (ink) blank = 0;
        else if (blank >= 0) ++blank;
    }
    return runs;
}

// The widest `count` runs, in their order.
QList<int> widest(QList<int> runs, int count) {
    while (runs.size() > count) runs.removeAt(std::min_element(runs.begin(), runs.end()) - runs.begin());
    return runs;
}

void keepPreview(Outcome& outcome) {
    onPreview([&outcome](TPreviewForm& preview) {
        outcome.previewShown = true;
        // The preview's stream is taken as a QBuffer and its bytes are copied out, so they outlive
        // the preview once it is closed.
        outcome.stream = static_cast<QBuffer*>(preview.FilePreview1->Stream())->data();
        outcome.pageLabel = preview.PageLabel->text();
        preview.CloseButton->click();
    });
}

}  // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Replaced with a PDF-only set in each init(). withoutPrintersNothingStarts swaps in one with
    // no printers at all.
    std::unique_ptr<PrinterSeam> printers;
    QStringList boxes;
    // What the message handler answers every box with. init() sets it back to Yes.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // FirstActivation turns false once the window has finished its first activation. Tasks added
    // before that could meet a table that is not ready yet.
    static void start(TMainScreen& w) {
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
    }
    static void add(TMainScreen& w, const Task& task) {
        w.TodoTable.Append();
        w.TodoTable.FieldByName("DESCRIPT").SetAsString(task.description);
        w.TodoTable.FieldByName("DATE").SetAsString(task.date);
        w.TodoTable.FieldByName("TIME").SetAsString(task.time);
        w.TodoTable.FieldByName("KEYS").SetAsString(task.keys);
        w.TodoTable.FieldByName("NOTE").SetAsString(task.note);
        w.TodoTable.FieldByName("DONE").SetAsBoolean(task.done);
        w.TodoTable.Post();
    }
    // One pass through the dialog: set it up, press the button, leave with Cancel.
    Outcome printList(TMainScreen& w, std::function<void(TReportSetup&)> setUp, bool preview = true,
                      std::function<void(TReportPrint&)> duringRun = {}) {
        // The status and preview handlers are registered before the button is pressed, because the
        // press runs those windows to their end before it returns. Cancel then leaves the setup
        // dialog, so PrintButton's click returns.
        Outcome outcome;
        onNext<TReportSetup>([&](TReportSetup& setup) {
            if (setUp) setUp(setup);
            closeStatusWhenDone(outcome);
            if (duringRun) atPageTwo(duringRun);
            if (preview) {
                keepPreview(outcome);
                setup.PreviewButton->click();
            } else {
                setup.PrintNow->click();
            }
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        return outcome;
    }
    // The stream is taken by value because QBuffer needs a non-const QByteArray. The page is
    // replayed at 96 dpi, and the probe's texts carry positions in inches.
    static std::vector<ReplayProbe::Text> texts(QByteArray stream, int page, QImage* image = nullptr) {
        QBuffer buffer(&stream);
        ReplayProbe probe;
        const QImage picture = probe.replay(&buffer, page, 96);
        if (image) *image = picture;
        return probe.texts;
    }
    static const ReplayProbe::Text* find(const std::vector<ReplayProbe::Text>& all, const QString& text) {
        for (const auto& t : all)
            if (t.text == text) return &t;
        return nullptr;
    }
    static QStringList textsOf(const std::vector<ReplayProbe::Text>& all) {
        QStringList list;
        for (const auto& t : all) list << t.text;
        return list;
    }
    // The page count sits in bytes 1 and 2, low byte first. Bytes 0x24, 0x00 give 36.
    static int pageCount(const QByteArray& stream) { return uint8_t(stream[1]) | uint8_t(stream[2]) << 8; }
    // The list recorded for the preview by a status window on the main window's tasks,
    // its notes broken into lines by `wrap`.
    static QByteArray recordList(TMainScreen& w, decltype(TReportPrint::WrapNote) wrap) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // The run starts from the current record, so it is moved to the first before the window is
        // made.
        w.TodoTable.First();
        TReportPrint status(w.TodoTable);
        status.ListTitle = "Notes";
        status.PrintNotes = status.PrintCheckboxes = status.DoubleSpaced = true;
        status.ToPrinter = false;
        status.WrapNote = std::move(wrap);
        status.TestStreamReport->setStream(&stream);
        status.TestStreamReport->OnPrint = [&status](TBaseReport& r) { status.PrintReport1(r); };
        status.TestStreamReport->OnBeforePrint = [&status](TBaseReport& r) { status.BeforePrintReport(r); };
        Outcome ignored;
        // Registered before exec(), which blocks until the window is closed. The handler presses
        // OK once the recording is done.
        closeStatusWhenDone(ignored);
        status.exec();
        return stream.data();
    }

private slots:
    void initTestCase() {
        storage::EngineStart();
        // Fixes the locale, so that dates and times print in the English forms the checks expect.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QApplication::setApplicationName("Quillet");
        QFont::insertSubstitution("System", "Liberation Sans");
    }
    void init() {
        // A fresh folder per test keeps one test's INI file and PDFs from reaching the next.
        dir = std::make_unique<QTemporaryDir>();
        setProgramDirectory(dir->path());
        printers = std::make_unique<PrinterSeam>(PrinterSeam::pdfOnly());
        // Tests change the chosen printer, its paper and its orientation. Each test starts from
        // the first printer, Letter, portrait.
        ui::selectPrinter(0);
        ui::systemPrinter().setPageSize(QPageSize(QPageSize::Letter));
        ui::systemPrinter().setPageOrientation(QPageLayout::Portrait);
        boxes.clear();
        answer = QMessageBox::Yes;
        // Every message box is recorded and answered with `answer`, so no box waits for a user.
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return answer;
        });
    }
    void cleanup() {
        ui::setMessageHandler({});
        // The handler is cleared before the printer set goes away.
        printers.reset();
    }

    void thePageAsLaidOut() {
        TMainScreen w;
        start(w);
        // A valid leap day, a task with no date or time, and a date and time that cannot exist.
        add(w, {"Leap day", "20240229", "14:30", "home,car", "", true});
        add(w, {"No date", "", "", "", "", false});
        add(w, {"Impossible", "20241399", "25:99", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) { s.TitleField->setText("My week"); });
        QCOMPARE(outcome.status, QString("\nPreview Ready!"));
        QVERIFY(outcome.previewShown);
        QCOMPARE(outcome.pageLabel, QString("Page 1 of 1"));
        QImage page;
        const auto all = texts(outcome.stream, 1, &page);
        const auto* title = find(all, "My week");
        QVERIFY(title);
        // Positions are in inches from the page's left edge. The title starts at the 1.0 in
        // margin.
        QCOMPARE(title->x, 1.0);
        const auto* number = find(all, "Page 1");
        QVERIFY(number);
        // The page number is right-aligned, so its start plus its width must land on 8.0 in.
        QVERIFY(qAbs(number->x + number->width - 8.0) < 1e-4);  // ends at the area's right edge
        // The heading prints today's date as mm/dd/yyyy, so the expected text is formatted the
        // same way.
        const QString today = ui::FormatDateTime("mm/dd/yyyy", QDateTime::currentDateTime());
        QVERIFY(find(all, today));
        // The left edges of the five columns in inches. Each heading starts 0.02 in inside its
        // column.
        const double columns[] = {1.0, 2.25, 3.0, 6.25, 7.75};
        const char* headings[] = {"Date", "Time", "Task", "Key words", "Done"};
        for (int i = 0; i < 5; ++i) {
            const auto* heading = find(all, headings[i]);
            QVERIFY2(heading, headings[i]);
            QVERIFY(qAbs(heading->x - (columns[i] + 0.02)) < 1e-4);
        }
        // The valid date prints as day, short month, year and weekday, and 14:30 prints on a
        // 12-hour clock.
        QVERIFY(find(all, "29 Feb, 2024 (Thu)"));
        QVERIFY(find(all, "02:30 pm"));
        QVERIFY(find(all, "Yes"));
        const QStringList shown = textsOf(all);
        // The impossible date and time print neither as stored nor as anything read from them.
        QVERIFY(!shown.contains("13/99/2024") && !shown.contains("25:99"));
        // Two of the three tasks are not done, so "No" appears twice.
        QCOMPARE(shown.count("No"), 2);
        // The rules: 1.5 in from the top and 1.0 in from the bottom, from 1.0 in to 8.0 in.
        QCOMPARE(countInk(page, QRect(100, 144, 660, 1)), 660);
        QCOMPARE(countInk(page, QRect(100, 960, 660, 1)), 660);
        // Three tasks fill only the top of the page, so the band from about 5.2 in to 9.4 in holds
        // no ink.
        QCOMPARE(countInk(page, QRect(100, 500, 660, 400)), 0);
    }

    void checkBoxesNotesAndDoubleSpacing() {
        TMainScreen w;
        start(w);
        add(w, {"First", "20270101", "", "", "one line of notes\r\nand a second paragraph", false});
        add(w, {"Second", "20270102", "", "", "   ", false});
        add(w, {"Third", "20270103", "", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) {
            s.PrintMemoBox->setChecked(true);
            s.PrintCheckBox->setChecked(true);
            s.DoubleSpace->setChecked(true);
        });
        QImage page;
        const auto all = texts(outcome.stream, 1, &page);
        const auto* first = find(all, "First");
        const auto* note = find(all, "one line of notes");
        const auto* second = find(all, "Second");
        const auto* third = find(all, "Third");
        QVERIFY(first && note && second && third && find(all, "and a second paragraph"));
        // With check boxes on, every cell moves 0.125 in to the right, the check-box column's
        // width.
        QVERIFY(qAbs(note->x - (1.125 + 0.02)) < 1e-4);   // in the note cell, after the check-box column
        const auto* date = find(all, "01 Jan, 2027 (Fri)");
        QVERIFY(date);
        QVERIFY(qAbs(date->x - (1.125 + 0.02)) < 1e-4);  // the date column moved right of the check boxes
        // Lines are 0.15 in apart, so the gaps are counted in whole lines.
        QVERIFY(qAbs(second->y - first->y - 4 * 0.15) < 1e-4);  // two note lines and an empty line
        QVERIFY(qAbs(third->y - second->y - 2 * 0.15) < 1e-4);  // a blank note prints no lines
        // The note's band is light grey; the check box is an empty square of 0.125 in.
        const int noteY = qRound((note->y - 0.05) * 96);
        QCOMPARE(QColor(page.pixel(500, noteY)), QColor(229, 229, 229));
        // Saves the page for a person to look at when QUILLET_SHOTS names a folder.
        if (!qEnvironmentVariableIsEmpty("QUILLET_SHOTS")) page.save(qEnvironmentVariable("QUILLET_SHOTS") + "/list-options.png");
        // The ink is searched in a small window around the check box's place, left of the 1.125 in
        // cell start. At 96 dpi, 0.125 in is 12 px.
        const int boxTop = qRound((first->y - 0.15) * 96);
        const QRect box = inkBounds(page, QRect(90, boxTop - 4, 19, 20));
        QVERIFY(qAbs(box.width() - 12) <= 1 && qAbs(box.height() - 12) <= 1);
        // A white centre shows the square is drawn as an outline and not filled.
        QCOMPARE(QColor(page.pixel(box.center())), QColor(Qt::white));
    }

    void aNoteCrossesThePageBoundary() {
        TMainScreen w;
        start(w);
        QStringList lines;
        // Eighty one-line paragraphs make a note taller than the rest of the first page.
        for (int i = 1; i <= 80; ++i) lines << QString("note line %1").arg(i);
        add(w, {"Long note", "20270101", "", "", lines.join("\r\n"), false});
        add(w, {"After", "20270102", "", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) {
            s.PrintMemoBox->setChecked(true);
            s.PrintCheckBox->setChecked(true);
        });
        // The note runs onto a second page, and the page label counts both pages.
        QCOMPARE(pageCount(outcome.stream), 2);
        QCOMPARE(outcome.pageLabel, QString("Page 1 of 2"));
        const auto second = texts(outcome.stream, 2);
        QVERIFY(find(second, "Page 2") && find(second, "Date") && find(second, "After"));
        const auto* continued = find(second, "note line 80");
        QVERIFY(continued);
        // Continued lines on page 2 keep the note's left edge, so they print as part of the note
        // and not as a new row.
        QVERIFY(qAbs(continued->x - (1.125 + 0.02)) < 1e-4);  // the note layout goes on
        const QStringList firstPage = textsOf(texts(outcome.stream, 1));
        QVERIFY(firstPage.contains("note line 1") && !firstPage.contains("note line 80"));
    }

    // The notes' lines are those a memo box of the note column's width shows: the list
    // is recorded byte for byte as with the box's own lines.
    void theNotesPrintAsAMemoBoxWrapsThem() {
        TMainScreen w;
        start(w);
        const QString notes[] = {
            "Ring before ten; ask for the invoice number 4711 and check the delivery date against the order.\r\n"
            "Bring the receipt.",
            "\tA tab, then Supercalifragilisticexpialidocious-and-more-of-it-without-a-break, twice: "
            "Supercalifragilisticexpialidocious-and-more-of-it-without-a-break-and-on-and-on-across-the-page-to-its-end",
            "Paragraphs\r\n\r\nwith empty ones\rand \u201Cquotes\u201D, caf\u00E9s and \u20AC\nthat go on and on and on "
            "and on and on and on and on and on and on and on and on and on and on and on and on and on and on and on",
            "   ",
            ""};
        // Thirty tasks cycle through the five notes, so each kind of note appears six times over
        // at least two pages.
        for (int i = 0; i < 30; ++i)
            add(w, {QString("Task %1").arg(i), "20270101", "", "", notes[i % std::size(notes)], false});
        const QByteArray recorded = recordList(w, WrapNoteLines);
        QVERIFY(pageCount(recorded) >= 2);
        // Byte-for-byte equal recordings mean WrapNoteLines gave the same lines as the edit box
        // for every note at the note column's width.
        QCOMPARE(recorded, recordList(w, MemoBoxLines));
    }

    void anEmptyViewGivesOnePageWithTheHeading() {
        TMainScreen w;
        start(w);
        const Outcome outcome = printList(w, {});
        // Even with no tasks, a page is made with the default title, the headings and the bottom
        // rule.
        QCOMPARE(pageCount(outcome.stream), 1);
        QImage page;
        const auto all = texts(outcome.stream, 1, &page);
        QVERIFY(find(all, "Quillet") && find(all, "Done"));
        QCOMPARE(countInk(page, QRect(100, 960, 660, 1)), 660);
    }

    void onlyTheTasksShownInTheirOrderAndTheCurrentTaskStays() {
        TMainScreen w;
        start(w);
        add(w, {"Late", "20270301", "", "home", "", false});
        add(w, {"Early", "20270101", "", "home", "", false});
        add(w, {"Other", "20270201", "", "work", "", false});
        // Only the two "home" tasks pass the filter. They print in date order, so Early comes
        // before Late although it was added after.
        w.FilterKeyWords = "home";
        QVERIFY(w.SetUpFilter());
        w.TodoTable.Last();
        // The current record is noted before printing. It must be the same afterwards, with the
        // table's controls enabled again.
        const long current = w.TodoStore.RecNo();
        const Outcome outcome = printList(w, {});
        QStringList tasks;
        for (const QString& text : textsOf(texts(outcome.stream, 1)))
            if (text == "Late" || text == "Early" || text == "Other") tasks << text;
        QCOMPARE(tasks, QStringList({"Early", "Late"}));
        QCOMPARE(w.TodoStore.RecNo(), current);
        QCOMPARE(w.TodoTable.FieldByName("DESCRIPT").AsString(), QString("Late"));
        QVERIFY(!w.TodoTable.ControlsDisabled());
    }

    void stopDuringAPreviewKeepsThePagesMade() {
        TMainScreen w;
        start(w);
        // Two thousand tasks make the run long enough to press Stop at page 2, well before its
        // end.
        for (int i = 0; i < 2000; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        QString caption, button;
        const Outcome outcome = printList(w, {}, true, [&](TReportPrint& status) {
            caption = status.windowTitle();
            button = status.CancelButton->text();
            status.CancelButton->click();
        });
        QCOMPARE(caption, QString("Preview Status"));
        QCOMPARE(button, QString("Stop"));
        QVERIFY(outcome.status.startsWith("\nPreview Stopped at page "));
        const int pages = pageCount(outcome.stream);
        // The page named in the stop text equals the pages the preview received.
        QCOMPARE(outcome.status, QString("\nPreview Stopped at page %1!").arg(pages));
        QVERIFY2(pages >= 2 && pages < 30, qPrintable(QString::number(pages)));  // the whole list takes 36
        QVERIFY(outcome.previewShown);
    }

    // With copies the PDF device prints a recording of the list: Cancel stops that too.
    void cancellingAPrintWritesNoPdf() {
        TMainScreen w;
        start(w);
        for (int i = 0; i < 2000; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        const QString pdf = dir->filePath("cancelled.pdf");
        // With one copy the run is cancelled at page 2. With two, Cancel waits until the recorded
        // list is being printed and that pass reaches page 2.
        for (const int copies : {1, 2}) {
            answerPrintDialog({pdf, copies});
            QString caption;
            const Outcome outcome = printList(w, {}, false, [&](TReportPrint& status) {
                caption = status.windowTitle();
                if (copies == 1) return status.CancelButton->click();
                // With copies, Cancel comes once the recorded list is being printed.
                when([&status] { return status.FilePrinter->Printing() && status.FilePrinter->CurrentPage() >= 2; },
                     [&status] { status.CancelButton->click(); });
            });
            QCOMPARE(caption, QString("Print Status"));
            QCOMPARE(outcome.status, QString("\nPrint Canceled!"));
            // Cancel asks "Cancel Printing?", and the handler answers Yes.
            QVERIFY(boxes.contains("Cancel Printing?"));
            QVERIFY(!outcome.previewShown);
            QVERIFY(!QFile::exists(pdf));
            // Neither the PDF nor any hidden .quillet file the run may have made is left in the
            // folder.
            QCOMPARE(QDir(dir->path()).entryList({"*.pdf", ".quillet*"}, QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void printingToPdfHonoursCopiesAndPages() {
        TMainScreen w;
        start(w);
        // 120 tasks make at least three pages, enough for a page range from 2 to 3.
        for (int i = 0; i < 120; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        const QString pdf = dir->filePath("list.pdf");
        answerPrintDialog({pdf});
        const QString status = printList(w, {}, false).status;
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(status, QString("\nPrint Completed!"));
        const int pages = readPdfInfo(pdf).pages;
        QVERIFY(pages >= 3);
        const QString text = readPdfText(pdf);
        QVERIFY(text.contains("Quillet") && text.contains("Page 1") && text.contains("Key words"));
        // 612 by 792 points is 8.5 by 11 in, Letter upright.
        QVERIFY(readPdfInfo(pdf).pageSize.startsWith("612 x 792"));

        // Two collated copies of pages 2 to 3 give four pages, in the order 2, 3, 2, 3.
        answerPrintDialog({pdf, 2, 2, 3, true});
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        QCOMPARE(readPdfInfo(pdf).pages, 4);
        QCOMPARE(pageNumbersIn(pdf), QStringList({"Page 2", "Page 3", "Page 2", "Page 3"}));
    }

    // The print dialog opens with every page and one copy each time, whatever an earlier
    // print asked for; the printer stays the one chosen.
    void eachPrintStartsWithAllPagesAndOneCopy() {
        TMainScreen w;
        start(w);
        for (int i = 0; i < 120; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        const QString pdf = dir->filePath("list.pdf");
        // Two uncollated copies of page 2 alone. The next print must not open with these settings.
        answerPrintDialog({pdf, 2, 2, 2, false});
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        QCOMPARE(pageNumbersIn(pdf), QStringList({"Page 2", "Page 2"}));
        PrintDialogShown shown;
        onNext<QPrintDialog>([this, &shown](QPrintDialog& dialog) {
            shown.copies = dialog.findChild<QSpinBox*>("copies")->value();
            shown.allPages = dialog.findChild<QRadioButton*>("printAll")->isChecked();
            shown.collate = dialog.findChild<QCheckBox*>("collate")->isChecked();
            shown.printer = dialog.findChild<QComboBox*>("printers")->currentText();
            dialog.findChild<QLineEdit*>("filename")->setText(dir->filePath("again.pdf"));
            pressPrint(dialog);  // as it opened
        });
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        QCOMPARE(shown.copies, 1);
        QVERIFY(shown.allPages);
        QVERIFY(shown.collate);
        QVERIFY2(shown.printer.contains("PDF"), qPrintable(shown.printer));
        const QStringList pages = pageNumbersIn(dir->filePath("again.pdf"));
        QVERIFY(pages.size() >= 3);
        QCOMPARE(pages.front(), QString("Page 1"));
        // Only one page 2 shows that neither the copies nor the range carried over.
        QCOMPARE(pages.count("Page 2"), 1);
    }

    void theTitleIsKeptOnlyWhenTheDialogIsLeft() {
        TMainScreen w;
        start(w);
        // The title is kept in QUILL.INI in the program folder, which init() makes fresh.
        const QString ini = dir->filePath("QUILL.INI");
        QString title;
        bool printNowFocused = false;
        onNext<TReportSetup>([&](TReportSetup& setup) {
            title = setup.TitleField->text();
            printNowFocused = setup.focusWidget() == setup.PrintNow;  // whether or not the window is active yet
            setup.TitleField->setText("Not kept");
            setup.reject();  // leaving any other way than Cancel or Esc keeps nothing
        });
        w.PrintButton->click();
        QCOMPARE(title, QString("Quillet"));
        QVERIFY(printNowFocused);
        QVERIFY(!QFile::exists(ini));
        // The titles carry characters an INI line treats specially, quotes and non-ASCII letters.
        // Each must come back unchanged, both from the file and in the dialog the next time.
        const QString titles[] = {"Week = 12; [draft]", "\"Quoted\"", "Café déjà vu"};
        for (const QString& title : titles) {
            onNext<TReportSetup>([title](TReportSetup& setup) {
                setup.TitleField->setText(title);
                // Esc keeps the title just as Cancel does.
                QTest::keyClick(&setup, Qt::Key_Escape);
            });
            w.PrintButton->click();
            QCOMPARE(ui::readProfileString(ini, "Report", "ReportTitle", {}), title);
            QString shown;
            onNext<TReportSetup>([&shown](TReportSetup& setup) {
                shown = setup.TitleField->text();
                setup.CancelButton->click();
            });
            w.PrintButton->click();
            QCOMPARE(shown, title);
        }
    }

    void anUnwritableFolderKeepsTheTitleInTheDialog() {
        TMainScreen w;
        start(w);
        // The INI file cannot be written here, so keeping the title on Cancel fails.
        setProgramDirectory("/nonexistent/folder");
        bool stayed = false;
        onNext<TReportSetup>([&stayed](TReportSetup& setup) {
            setup.TitleField->setText("Unsaved title");
            // The first Cancel must leave the dialog open with the typed title. The pass gives two
            // message boxes in all, and only the first one's text is checked.
            setup.CancelButton->click();
            stayed = setup.isVisible() && setup.TitleField->text() == "Unsaved title";
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        setProgramDirectory(dir->path());
        QVERIFY(stayed);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0].startsWith("The list title could not be saved in /nonexistent/folder/QUILL.INI"));
    }

    void aTitleTheReportCannotHoldIsRefused() {
        TMainScreen w;
        start(w);
        bool kept = false;
        onNext<TReportSetup>([&kept](TReportSetup& setup) {
            // The title holds a CJK character. Preview is refused, and the title and the focus
            // stay in the title field.
            setup.TitleField->setText("Tasks \u6F22");
            setup.PreviewButton->click();
            kept = setup.TitleField->text() == "Tasks \u6F22" && setup.focusWidget() == setup.TitleField;
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QVERIFY(kept);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("The list title holds a character the printed list cannot show:\nTasks \u6F22"),
                 qPrintable(boxes[0]));
        // Only the printed list's limit is reported, not a second complaint about what tasks can
        // store.
        QVERIFY(!boxes[0].contains("tasks cannot store"));
    }

    // A PDF goes by default to the list's title in the user's Documents folder, made if
    // it is missing; the characters a file name cannot hold become "_".
    void thePdfIsOfferedAsTheTitleInDocuments() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        QTemporaryDir home;
        // HOME is pointed at an empty temporary folder, so Documents does not exist yet and must
        // be made. The old HOME is put back at the end.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        for (const QString& title : {QString("Julia's December list"), QString("Week 3/4: plans")}) {
            PrintDialogShown shown;
            answerPrintDialog({}, &shown);
            printList(w, [title](TReportSetup& s) { s.TitleField->setText(title); }, false);
            QString name = title;
            // "Week 3/4: plans" becomes "Week 3_4_ plans.pdf".
            name.replace('/', '_').replace(':', '_');
            const QString expected = home.path() + "/Documents/" + name + ".pdf";
            QCOMPARE(shown.file, expected);
            QCOMPARE(readPdfInfo(expected).pages, 1);
        }
        qputenv("HOME", oldHome);
    }

    // Printer Setup chooses the printer, the paper and the orientation, for the PDF printer
    // too; the preview measures on what it chose and the print dialog starts from it.
    // Cancel changes nothing.
    void printerSetupChoosesPrinterPaperAndOrientation() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        // Static because a captureless lambda is needed for qInstallMessageHandler. The lambda can
        // still reach a static local.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg) warnings << text;
        });
        QStringList offered;
        // The first pass rejects Printer Setup and must leave Letter portrait. The second accepts
        // it and must leave A4 landscape.
        for (const bool confirm : {false, true}) {
            onNext<TReportSetup>([&offered, confirm](TReportSetup& setup) {
                onNext<ui::PrinterSetupDialog>([&offered, confirm](ui::PrinterSetupDialog& dialog) {
                    for (int i = 0; i < dialog.Printer->count(); ++i) offered << dialog.Printer->itemText(i);
                    dialog.Paper->setCurrentIndex(dialog.Paper->findText("A4"));
                    dialog.Landscape->setChecked(true);
                    confirm ? dialog.accept() : dialog.reject();
                });
                setup.PrintSetup->click();
                setup.CancelButton->click();
            });
            w.PrintButton->click();
            const QPageLayout layout = ui::systemPrinter().pageLayout();
            QCOMPARE(layout.pageSize().id(), confirm ? QPageSize::A4 : QPageSize::Letter);
            QCOMPARE(layout.orientation(), confirm ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        qInstallMessageHandler(previous);
        // The PDF-only printer set offers one entry, once in each of the two passes.
        QCOMPARE(offered, QStringList({"Print to PDF", "Print to PDF"}));
        // Choosing the paper must not log a Qt warning that mentions PageSetup.
        QVERIFY2(warnings.filter("PageSetup").isEmpty(), qPrintable(warnings.join('|')));

        // The dialog was left between the setup and the preview: the setup still holds.
        QByteArray stream = printList(w, {}).stream;
        QBuffer buffer(&stream);
        ReplayProbe probe;
        probe.replay(&buffer, 1, 96);
        // The preview's page measures 297 by 210 mm in inches, about 11.69 by 8.27, which is A4
        // turned sideways.
        QVERIFY(qAbs(probe.Header().pageWidth - 297 / 25.4) < 0.01 && qAbs(probe.Header().pageHeight - 210 / 25.4) < 0.01);
        QPageLayout shown;
        onNext<QPrintDialog>([this, &shown](QPrintDialog& dialog) {
            shown = dialog.printer()->pageLayout();
            dialog.findChild<QLineEdit*>("filename")->setText(dir->filePath("a4.pdf"));
            pressPrint(dialog);
        });
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        QCOMPARE(shown.pageSize().id(), QPageSize::A4);
        QCOMPARE(shown.orientation(), QPageLayout::Landscape);
        // 842 by 595 points is A4 landscape.
        QVERIFY2(readPdfInfo(dir->filePath("a4.pdf")).pageSize.startsWith("842 x 595"),
                 qPrintable(readPdfInfo(dir->filePath("a4.pdf")).pageSize));
    }

    // The outcome of a run as the status window shows it.
    void theOutcomeOfARun_data() {
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<bool>("aborted");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("text");
        // The stopped row expects %p as it stands, with no page number put into the text.
        const QString line('\r');  // each outcome starts a line of its own
        QTest::newRow("print cancelled") << true << true << false << line + "Print Canceled!";
        QTest::newRow("preview cancelled") << false << true << false << line + "Preview Canceled!";
        QTest::newRow("preview stopped") << false << false << true << line + "Preview Stopped at page %p!";
        QTest::newRow("print completed") << true << false << false << line + "Print Completed!";
        QTest::newRow("preview ready") << false << false << false << line + "Preview Ready!";
    }
    void theOutcomeOfARun() {
        QFETCH(bool, toPrinter);
        QFETCH(bool, aborted);
        QFETCH(bool, stopped);
        QFETCH(QString, text);
        // OutcomeText picks the text from the three flags alone, with no window or run.
        QCOMPARE(TReportPrint::OutcomeText(toPrinter, aborted, stopped), text);
    }

    // On paper narrower than Letter the Task column gives up the difference, so that the
    // columns after it end where they end on Letter, counted from the paper's right edge.
    void theTaskColumnOnEachPaper_data() {
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("taskWidth");
        QTest::newRow("Letter") << 8.5 << 3.25;
        // Paper as wide as Letter or wider keeps 3.25 in, so the column never grows.
        QTest::newRow("Legal") << 8.5 << 3.25;
        QTest::newRow("Letter turned") << 11.0 << 3.25;
        // A4 is about 8.27 in wide, so the column loses about 0.23 in and comes to about 3.02 in.
        // A5 at about 5.83 in leaves about 0.58 in.
        QTest::newRow("A4") << 210 / 25.4 << 3.25 - (8.5 - 210 / 25.4);
        QTest::newRow("A5") << 148 / 25.4 << 3.25 - (8.5 - 148 / 25.4);
        // At 4.0 in the difference would give -1.25 in. The column stops at 0.5 in instead.
        QTest::newRow("narrower than the columns") << 4.0 << 0.5;
    }
    void theTaskColumnOnEachPaper() {
        QFETCH(double, pageWidth);
        QFETCH(double, taskWidth);
        // TaskColumnWidth is a pure function of the paper's width in inches.
        QVERIFY(qAbs(TReportPrint::TaskColumnWidth(pageWidth) - taskWidth) < 1e-9);
    }

    // The same list on A4 and on Letter: from Key words on, every heading stands as far
    // from the paper's right edge, and the Done column ends inside the paper's margin.
    void theListFitsA4() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", true});
        std::map<QString, double> fromRight[2];
        double pageWidths[2] = {0, 0};
        int i = 0;
        // Letter first, then A4. `i` picks the slot each paper's widths and distances go to.
        for (const QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
            ui::systemPrinter().setPageSize(QPageSize(paper));
            QByteArray stream = printList(w, {}).stream;
            QBuffer buffer(&stream);
            ReplayProbe probe;
            probe.replay(&buffer, 1, 96);
            pageWidths[i] = probe.Header().pageWidth;
            // Each text is keyed by its content, with its start measured from the paper's right
            // edge.
            for (const auto& t : probe.texts) fromRight[i][t.text] = pageWidths[i] - t.x;
            ++i;
        }
        QVERIFY(qAbs(pageWidths[0] - 8.5) < 1e-4);
        QVERIFY(qAbs(pageWidths[1] - 210 / 25.4) < 0.01);
        for (const char* heading : {"Key words", "Done", "Yes"})
            QVERIFY2(qAbs(fromRight[0][heading] - fromRight[1][heading]) < 1e-4, heading);
        QVERIFY(qAbs(fromRight[1]["Done"] - (0.75 - 0.02)) < 1e-4);  // 0.5 in inside the right rule's end
        // On A4 the Task heading still starts 3.0 in from the left, plus the 0.02 in inset, as on
        // Letter.
        QVERIFY(qAbs((pageWidths[1] - fromRight[1]["Task"]) - (3.0 + 0.02)) < 1e-4);
        // The system printer outlives the test, so Letter is restored for the tests after it.
        ui::systemPrinter().setPageSize(QPageSize(QPageSize::Letter));
    }

    // A cell shows the whole text its column has room for, on paper as in the preview:
    // the widest dates end where their text ends.
    void aCellShowsTheTextItHasRoomFor() {
        TMainScreen w;
        start(w);
        const QString dates[] = {"20261130", "20260930", "20261228"};
        for (const QString& date : dates) add(w, {"A task", date, "23:45", "home,work", "", false});
        const QString pdf = dir->filePath("dates.pdf");
        answerPrintDialog({pdf});
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        const Outcome preview = printList(w, {});
        // What each date measures in the list's font on paper.
        std::map<QString, double> widths;
        ImageReport paper(1200);
        paper.run([&](ImageReport& r) {
            r.SelectFont("Arial", 9);
            // Measures each date cell in the list's font, Arial 9, as the report draws it on
            // paper.
            for (const QString& date : dates) widths[date] = r.TextWidth(TReportPrint::DateCell(date));
        });
        const double dpi = 300;
        // Renders the PDF's page at 300 dpi into dates.png.
        QProcess::execute("pdftoppm", {"-r", "300", "-singlefile", "-png", pdf, dir->filePath("dates")});
        const QImage onPaper = QImage(dir->filePath("dates.png")).convertToFormat(QImage::Format_RGB32);
        QImage onScreen;
        const auto shown = texts(preview.stream, 1, &onScreen);
        for (const QString& date : dates) {
            const auto* cell = find(shown, TReportPrint::DateCell(date));
            QVERIFY2(cell, qPrintable(date));
            const double end = cell->x + widths[date];
            // The date column runs from 1.0 in for 1.25 in, less the 0.02 in inset, so the text
            // must end before 2.23 in.
            QVERIFY(end < 1.0 + 1.25 - 0.02);  // the column has room for it
            const int top = qRound((cell->y - 0.15) * dpi), height = qRound(0.2 * dpi);
            const QRect column(qRound(1.0 * dpi), top, qRound(1.25 * dpi), height);
            const QRect ink = inkBounds(onPaper, column);
            // Six pixels at 300 dpi is 0.02 in of slack for glyph edges.
            QVERIFY2(ink.right() >= qRound(end * dpi) - 6,
                     qPrintable(QString("%1 ends at %2 px on paper, its text at %3 px")
                                    .arg(TReportPrint::DateCell(date)).arg(ink.right()).arg(qRound(end * dpi))));
            const QRect screenInk = inkBounds(onScreen, QRect(96, qRound((cell->y - 0.15) * 96), 120, 19));
            // The paper's ink edge, scaled to 96 dpi, must be within 3 px of the preview's.
            QVERIFY(qAbs(screenInk.right() - ink.right() * 96 / dpi) <= 3);
        }
    }

    // A task on the page's last line keeps its note off that page: nothing prints below
    // the bottom rule.
    void nothingPrintsBelowTheBottomRule() {
        TMainScreen w;
        start(w);
        // Fifty-five plain tasks put Task 56 on page 1's last line, so its two note lines have no
        // room left there.
        for (int i = 1; i <= 55; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        add(w, {"Task 56", "20270102", "", "", "note line 1\r\nnote line 2", false});
        add(w, {"Task 57", "20270103", "", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) { s.PrintMemoBox->setChecked(true); });
        QCOMPARE(pageCount(outcome.stream), 2);
        QImage first;
        const QStringList onFirst = textsOf(texts(outcome.stream, 1, &first));
        QVERIFY(onFirst.contains("Task 56"));
        QVERIFY(!onFirst.contains("note line 1"));
        // 962 to 1056 px is just below the rule, down to the 11 in bottom of a Letter page at 96
        // dpi, across its full 816 px width.
        QCOMPARE(countInk(first, QRect(0, 962, 816, 1056 - 962)), 0);  // the rule lies at 10.0 in, 960 px
        const QStringList onSecond = textsOf(texts(outcome.stream, 2));
        QVERIFY(onSecond.contains("note line 1") && onSecond.contains("note line 2") && onSecond.contains("Task 57"));
    }

    void withoutPrintersNothingStarts() {
        TMainScreen w;
        start(w);
        printers.reset();
        // From here on, Print Now, Preview and Printer Setup each meet a printer list with nothing
        // in it.
        printers = std::make_unique<PrinterSeam>(PrinterSeam::none());
        onNext<TReportSetup>([](TReportSetup& setup) {
            setup.PrintNow->click();
            setup.PreviewButton->click();
            setup.PrintSetup->click();
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        // Each of the three buttons must show the same box once, and none of them may start
        // anything.
        QCOMPARE(boxes, QStringList({"There are no printers installed", "There are no printers installed",
                                     "There are no printers installed"}));
    }

    void thePreviewWindow() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        bool checked = false;
        onNext<TReportSetup>([&checked](TReportSetup& setup) {
            // Static so the reference closeStatusWhenDone keeps stays valid however late its
            // action runs.
            static Outcome ignored;
            closeStatusWhenDone(ignored);
            onPreview([&checked](TPreviewForm& preview) {
                QStringList wrong;
                // Failures are collected rather than checked with QVERIFY, which would only return
                // from this lambda and could leave the preview open.
                const auto expect = [&wrong](bool holds, const char* what) {
                    if (!holds) wrong << what;
                };
                expect(preview.windowTitle() == "Preview Report", "caption");
                expect(preview.PageLabel->text() == "Page 1 of 1", "page label");
                expect(preview.sbPrevPage->isHidden() && preview.sbNextPage->isHidden(), "page buttons hidden");
                const double pageWidth = preview.FilePreview1->ZoomFactor();
                expect(qAbs(pageWidth - preview.FilePreview1->ZoomPageWidthFactor()) < 1e-9, "page-width zoom");
                // Thirty clicks each way go past both ends. The zoom must stop at 200 and at 10.
                for (int i = 0; i < 30; ++i) preview.sbZoomIn->click();
                expect(preview.FilePreview1->ZoomFactor() == 200.0, "zoom in stops at 200");
                for (int i = 0; i < 30; ++i) preview.sbZoomOut->click();
                expect(preview.FilePreview1->ZoomFactor() == 10.0, "zoom out stops at 10");
                preview.sbZoomPage->click();
                // The whole-page zoom shows the full page height, so it must be smaller than the
                // page-width zoom.
                expect(preview.FilePreview1->ZoomFactor() < pageWidth, "whole page below page width");
                QTest::keyClick(&preview, Qt::Key_Escape);
                expect(preview.isVisible(), "Esc does nothing");
                QTest::keyClick(&preview, Qt::Key_Return);
                expect(!preview.isVisible(), "Enter closes");
                // Closes the preview if Enter failed to, so the run can end and the test go on.
                if (preview.isVisible()) preview.CloseButton->click();
                checked = wrong.isEmpty();
                if (!wrong.isEmpty()) qWarning() << "preview:" << wrong;
            });
            setup.PreviewButton->click();
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QVERIFY(checked);
    }

    // Up and Down scroll the page by a step, Page Up and Page Down by a screenful, Home and
    // End go to its top and bottom, whichever of the window's buttons has the focus.
    void theKeysScrollThePage() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        QStringList wrong;
        onNext<TReportSetup>([&wrong](TReportSetup& setup) {
            static Outcome ignored;
            closeStatusWhenDone(ignored);
            onPreview([&wrong](TPreviewForm& preview) {
                QScrollBar* bar = preview.ScrollBox1->verticalScrollBar();
                const int step = bar->singleStep(), page = bar->pageStep(), end = bar->maximum();
                // The keys can only be checked if the page is taller than the view by more than
                // two steps.
                if (end <= 2 * step) wrong << "the page does not scroll";
                struct Press {
                    Qt::Key key;
                    int from, to;
                };
                // Each press starts from a set scroll value and must end at the expected one. Up
                // at the top and Down at the bottom must stay put.
                const Press presses[] = {{Qt::Key_Down, 0, step},
                                         {Qt::Key_Up, 2 * step, step},
                                         {Qt::Key_PageDown, 0, std::min(end, page)},
                                         {Qt::Key_PageUp, end, std::max(0, end - page)},
                                         {Qt::Key_End, 0, end},
                                         {Qt::Key_Home, end, 0},
                                         {Qt::Key_Down, end, end},
                                         {Qt::Key_Up, 0, 0}};
                // Each button takes the focus in turn. The keys must scroll the page without
                // moving the focus off that button.
                for (QPushButton* button : {preview.HelpButton, preview.MouseHelpButton, preview.CloseButton}) {
                    button->setFocus();
                    for (const Press& press : presses) {
                        bar->setValue(press.from);
                        QTest::keyClick(button, press.key);
                        if (bar->value() != press.to || preview.focusWidget() != button)
                            wrong << QString("%1 on %2: %3 (focus on %4)")
                                         .arg(QKeySequence(press.key).toString(), button->objectName())
                                         .arg(bar->value())
                                         .arg(preview.focusWidget() ? preview.focusWidget()->objectName() : "none");
                    }
                }
                preview.CloseButton->click();
            });
            setup.PreviewButton->click();
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // At the page-width zoom the preview's text reads as evenly spaced as the font sets
    // it: the title's word gaps are those of the same words drawn in a font of that size.
    void theTextReadsEvenlyAtThePageWidthZoom() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        const QString title = "Julia's December list";
        QImage page;
        double zoom = 0;
        QByteArray stream;
        onNext<TReportSetup>([&](TReportSetup& setup) {
            setup.TitleField->setText(title);
            static Outcome ignored;
            closeStatusWhenDone(ignored);
            onPreview([&](TPreviewForm& preview) {
                page = preview.FilePreview1->PageImage();
                // The zoom is read as a fraction, so 100 becomes 1.0.
                zoom = preview.FilePreview1->ZoomFactor() / 100;
                stream = static_cast<QBuffer*>(preview.FilePreview1->Stream())->data();
                preview.CloseButton->click();
            });
            setup.PreviewButton->click();
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QVERIFY(zoom > 0.5 && zoom < 0.8);
        const auto* shown = find(texts(stream, 1), title);
        QVERIFY(shown);
        // Pixels per inch at this zoom: 96 screen pixels times the zoom.
        const double pixels = 96 * zoom;
        // The title's box, 2 px wider on each side, from 0.16 in above its baseline and 0.2 in
        // tall.
        const QRect band(qRound(shown->x * pixels) - 2, qRound((shown->y - 0.16) * pixels),
                         qRound(shown->width * pixels) + 4, qRound(0.2 * pixels));
        // The title has three words, so its two widest gaps are the two word gaps.
        const QList<int> gaps = widest(blankRuns(page, band), 2);

        QFont font("Times New Roman");
        // A 14 pt bold Times New Roman title, at 14/72 in times 96 px and then the zoom.
        font.setPixelSize(qRound(96 * 14.0 / 72 * zoom));
        font.setBold(true);
        // Twice the band's size keeps the drawn words from being cut off. The baseline sits at the
        // band's height.
        QImage drawn(band.size() * 2, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2, band.height()), title);
        painter.end();
        const QList<int> natural = widest(blankRuns(drawn, drawn.rect()), 2);
        if (!qEnvironmentVariableIsEmpty("QUILLET_SHOTS")) page.copy(band).save(qEnvironmentVariable("QUILLET_SHOTS") + "/title.png");
        QCOMPARE(gaps.size(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(qAbs(gaps[i] - natural[i]) <= 1,
                     qPrintable(QString("word gaps %1 and %2 px, the font's own %3 and %4 px")
                                    .arg(gaps[0]).arg(gaps[1]).arg(natural[0]).arg(natural[1])));
    }

    void sixtyTasksLookTheSameOnScreenAndOnPaper() {
        TMainScreen w;
        start(w);
        // Dates cycle through March 1 to 28. Every third task has no time, keys alternate, every
        // fourth task has a long note, and every fifth is done.
        for (int i = 0; i < 60; ++i)
            add(w, {QString("Task number %1 with a longer description").arg(i + 1), QString("202703%1").arg(i % 28 + 1, 2, 10, QChar('0')),
                    i % 3 ? "09:15" : "", i % 2 ? "home,car" : "work", i % 4 ? "" : "A note that wraps over the width of the page when it goes on long enough to need a second line of its own, as notes do.",
                    i % 5 == 0});
        const auto options = [](TReportSetup& s) {
            s.TitleField->setText("Sixty tasks");
            s.PrintMemoBox->setChecked(true);
            s.PrintCheckBox->setChecked(true);
            s.DoubleSpace->setChecked(true);
        };
        const Outcome preview = printList(w, options);
        const QString pdf = dir->filePath("sixty.pdf");
        answerPrintDialog({pdf});
        QCOMPARE(printList(w, options, false).status, QString("\nPrint Completed!"));
        // The printed PDF and the preview must break into the same number of pages.
        QCOMPARE(readPdfInfo(pdf).pages, pageCount(preview.stream));
        const QString shots = qEnvironmentVariable("QUILLET_SHOTS");
        for (int page = 1; page <= pageCount(preview.stream); ++page) {
            QImage screen;
            texts(preview.stream, page, &screen);
            const QImage paper = readPdfPage(pdf, page, dir->path());
            // Both pages are rendered at the same size, so pixel positions compare directly.
            QCOMPARE(paper.size(), screen.size());
            if (!shots.isEmpty()) {
                screen.save(QString("%1/sixty-preview-%2.png").arg(shots).arg(page));
                paper.save(QString("%1/sixty-pdf-%2.png").arg(shots).arg(page));
            }
            // In 48-pixel bands, half an inch at the preview's 96 dpi, screen and paper must agree
            // on whether there is ink. Where there is, its left and right edges must match within
            // 2 and 3 px.
            for (int top = 0; top < screen.height(); top += 48) {
                const QRect band(0, top, screen.width(), 48);
                const QRect onScreen = inkBounds(screen, band), onPaper = inkBounds(paper, band);
                QCOMPARE(onScreen.isNull(), onPaper.isNull());
                if (onScreen.isNull()) continue;
                QVERIFY(qAbs(onScreen.left() - onPaper.left()) <= 2);
                QVERIFY(qAbs(onScreen.right() - onPaper.right()) <= 3);
            }
        }
    }

    void landscapeFitsTheWidthAtASmallerZoom() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        double zoom[2] = {0, 0};
        for (const bool landscape : {false, true}) {
            onNext<TReportSetup>([&zoom, landscape](TReportSetup& setup) {
                // The orientation is set on the dialog directly, not through Printer Setup.
                setup.PageOrientation = landscape ? TOrientation::poLandScape : TOrientation::poPortrait;
                static Outcome ignored;
                closeStatusWhenDone(ignored);
                onPreview([&zoom, landscape](TPreviewForm& preview) {
                    // The bool picks the slot: 0 for portrait, 1 for landscape.
                    zoom[landscape] = preview.FilePreview1->ZoomFactor();
                    preview.CloseButton->click();
                });
                setup.PreviewButton->click();
                setup.CancelButton->click();
            });
            w.PrintButton->click();
        }
        QVERIFY(zoom[0] > 0 && zoom[1] > 0);
        // A landscape page is wider, so the zoom that fits its width must be smaller.
        QVERIFY(zoom[1] < zoom[0]);
        // The device outlives the test, so portrait is restored for the tests after it.
        TRepDevice::instance().SetOrientation(TOrientation::poPortrait);
    }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
