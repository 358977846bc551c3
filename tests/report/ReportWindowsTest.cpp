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
#include "Profile.h"
#include "Report.h"
#include "Repdoit.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "../support/NextDialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace report;

namespace {

struct Task {
    QString description, date, time, keys, note;
    bool done = false;
};

// What one pass through the Print Report dialog gave.
struct Outcome {
    QString status;     // the status window's last text
    QByteArray stream;  // the preview's pages, when a preview opened
    QString pageLabel;  // the preview's page counter
    bool previewShown = false;
};

// Once the status window's run has ended, notes its text and presses OK.
void closeStatusWhenDone(Outcome& outcome) {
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
             return status->Label1->text().section(' ', 2).section('\n', 0, 0).toInt() >= 2;
         },
         [action] { action(*modal<TReportPrint>()); });
}

// Once the preview shows its first page, acts on it.
void onPreview(std::function<void(TPreviewForm&)> action) {
    when([] { return modal<TPreviewForm>() && modal<TPreviewForm>()->FirstActivationDone(); },
         [action] { action(*modal<TPreviewForm>()); });
}

void keepPreview(Outcome& outcome) {
    onPreview([&outcome](TPreviewForm& preview) {
        outcome.previewShown = true;
        outcome.stream = static_cast<QBuffer*>(preview.FilePreview1->Stream())->data();
        outcome.pageLabel = preview.PageLabel->text();
        preview.CloseButton->click();
    });
}

}  // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<PrinterSeam> printers;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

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
    static int pageCount(const QByteArray& stream) { return uint8_t(stream[1]) | uint8_t(stream[2]) << 8; }
    // The list recorded for the preview by a status window on the main window's tasks,
    // its notes broken into lines by `wrap`.
    static QByteArray recordList(TMainScreen& w, decltype(TReportPrint::WrapNote) wrap) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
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
        closeStatusWhenDone(ignored);
        status.exec();
        return stream.data();
    }

private slots:
    void initTestCase() {
        storage::EngineStart();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QApplication::setApplicationName("Quillet");
        QFont::insertSubstitution("System", "Liberation Sans");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        setProgramDirectory(dir->path());
        printers = std::make_unique<PrinterSeam>(PrinterSeam::pdfOnly());
        ui::selectPrinter(0);
        ui::systemPrinter().setPageSize(QPageSize(QPageSize::Letter));
        boxes.clear();
        answer = QMessageBox::Yes;
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return answer;
        });
    }
    void cleanup() {
        ui::setMessageHandler({});
        printers.reset();
    }

    void thePageAsLaidOut() {
        TMainScreen w;
        start(w);
        add(w, {"Leap day", "20240229", "14:30", "home,car", "", true});
        add(w, {"No date", "", "", "", "", false});
        add(w, {"Impossible", "20241399", "25:99", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) { s.TitleField->setText("My week"); });
        QCOMPARE(outcome.status, QString("\nOn-Screen List Ready!"));
        QVERIFY(outcome.previewShown);
        QCOMPARE(outcome.pageLabel, QString("Page 1 of 1"));
        QImage page;
        const auto all = texts(outcome.stream, 1, &page);
        const auto* title = find(all, "My week");
        QVERIFY(title);
        QCOMPARE(title->x, 1.0);
        const auto* number = find(all, "Page 1");
        QVERIFY(number);
        QVERIFY(qAbs(number->x + number->width - 8.0) < 1e-4);  // ends at the area's right edge
        const QString today = ui::FormatDateTime("mm/dd/yyyy", QDateTime::currentDateTime());
        QVERIFY(find(all, today));
        const double columns[] = {1.0, 2.25, 3.0, 6.25, 7.75};
        const char* headings[] = {"Date", "Time", "Task", "Key words", "Done"};
        for (int i = 0; i < 5; ++i) {
            const auto* heading = find(all, headings[i]);
            QVERIFY2(heading, headings[i]);
            QVERIFY(qAbs(heading->x - (columns[i] + 0.02)) < 1e-4);
        }
        QVERIFY(find(all, "29 Feb, 2024 (Thu)"));
        QVERIFY(find(all, "02:30 pm"));
        QVERIFY(find(all, "Yes"));
        const QStringList shown = textsOf(all);
        QVERIFY(!shown.contains("13/99/2024") && !shown.contains("25:99"));
        QCOMPARE(shown.count("No"), 2);
        // The rules: 1.5 in from the top and 1.0 in from the bottom, from 1.0 in to 8.0 in.
        QCOMPARE(countInk(page, QRect(100, 144, 660, 1)), 660);
        QCOMPARE(countInk(page, QRect(100, 960, 660, 1)), 660);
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
        QVERIFY(qAbs(note->x - (1.125 + 0.02)) < 1e-4);   // in the note cell, after the check-box column
        const auto* date = find(all, "01 Jan, 2027 (Fri)");
        QVERIFY(date);
        QVERIFY(qAbs(date->x - (1.125 + 0.02)) < 1e-4);  // the date column moved right of the check boxes
        QVERIFY(qAbs(second->y - first->y - 4 * 0.15) < 1e-4);  // two note lines and an empty line
        QVERIFY(qAbs(third->y - second->y - 2 * 0.15) < 1e-4);  // a blank note prints no lines
        // The note's band is light grey; the check box is an empty square of 0.125 in.
        const int noteY = qRound((note->y - 0.05) * 96);
        QCOMPARE(QColor(page.pixel(500, noteY)), QColor(229, 229, 229));
        if (!qEnvironmentVariableIsEmpty("QUILLET_SHOTS")) page.save(qEnvironmentVariable("QUILLET_SHOTS") + "/list-options.png");
        const int boxTop = qRound((first->y - 0.15) * 96);
        const QRect box = inkBounds(page, QRect(90, boxTop - 4, 19, 20));
        QVERIFY(qAbs(box.width() - 12) <= 1 && qAbs(box.height() - 12) <= 1);
        QCOMPARE(QColor(page.pixel(box.center())), QColor(Qt::white));
    }

    void aNoteCrossesThePageBoundary() {
        TMainScreen w;
        start(w);
        QStringList lines;
        for (int i = 1; i <= 80; ++i) lines << QString("note line %1").arg(i);
        add(w, {"Long note", "20270101", "", "", lines.join("\r\n"), false});
        add(w, {"After", "20270102", "", "", "", false});
        const Outcome outcome = printList(w, [](TReportSetup& s) {
            s.PrintMemoBox->setChecked(true);
            s.PrintCheckBox->setChecked(true);
        });
        QCOMPARE(pageCount(outcome.stream), 2);
        QCOMPARE(outcome.pageLabel, QString("Page 1 of 2"));
        const auto second = texts(outcome.stream, 2);
        QVERIFY(find(second, "Page 2") && find(second, "Date") && find(second, "After"));
        const auto* continued = find(second, "note line 80");
        QVERIFY(continued);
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
        for (int i = 0; i < 30; ++i)
            add(w, {QString("Task %1").arg(i), "20270101", "", "", notes[i % std::size(notes)], false});
        const QByteArray recorded = recordList(w, WrapNoteLines);
        QVERIFY(pageCount(recorded) >= 2);
        QCOMPARE(recorded, recordList(w, MemoBoxLines));
    }

    void anEmptyViewGivesOnePageWithTheHeading() {
        TMainScreen w;
        start(w);
        const Outcome outcome = printList(w, {});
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
        w.FilterKeyWords = "home";
        QVERIFY(w.SetUpFilter());
        w.TodoTable.Last();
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
        for (int i = 0; i < 2000; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        QString caption, button;
        const Outcome outcome = printList(w, {}, true, [&](TReportPrint& status) {
            caption = status.windowTitle();
            button = status.CancelButton->text();
            status.CancelButton->click();
        });
        QCOMPARE(caption, QString("Preview Status"));
        QCOMPARE(button, QString("Stop"));
        QVERIFY(outcome.status.startsWith("\nOn-Screen List Stopped at page "));
        const int pages = pageCount(outcome.stream);
        QCOMPARE(outcome.status, QString("\nOn-Screen List Stopped at page %1!").arg(pages));
        QVERIFY2(pages >= 2 && pages < 30, qPrintable(QString::number(pages)));  // the whole list takes 36
        QVERIFY(outcome.previewShown);
    }

    // With copies the PDF device prints a recording of the list: Cancel stops that too.
    void cancellingAPrintWritesNoPdf() {
        TMainScreen w;
        start(w);
        for (int i = 0; i < 2000; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        const QString pdf = dir->filePath("cancelled.pdf");
        QPrinter& printer = ui::systemPrinter();
        printer.setOutputFileName(pdf);
        for (const int copies : {1, 2}) {
            printer.setCopyCount(copies);
            onNext<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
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
            QVERIFY(boxes.contains("Cancel Printing?"));
            QVERIFY(!outcome.previewShown);
            QVERIFY(!QFile::exists(pdf));
            QCOMPARE(QDir(dir->path()).entryList({"*.pdf", ".quillet*"}, QDir::Files | QDir::Hidden), QStringList());
        }
        printer.setCopyCount(1);
    }

    void printingToPdfHonoursCopiesAndPages() {
        TMainScreen w;
        start(w);
        for (int i = 0; i < 120; ++i) add(w, {QString("Task %1").arg(i), "20270101", "", "", "", false});
        const QString pdf = dir->filePath("list.pdf");
        QPrinter& printer = ui::systemPrinter();
        printer.setOutputFileName(pdf);
        onNext<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
        const QString status = printList(w, {}, false).status;
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(status, QString("\nPrint Completed!"));
        const int pages = readPdfInfo(pdf).pages;
        QVERIFY(pages >= 3);
        const QString text = readPdfText(pdf);
        QVERIFY(text.contains("Quillet") && text.contains("Page 1") && text.contains("Key words"));
        QVERIFY(readPdfInfo(pdf).pageSize.startsWith("612 x 792"));

        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        onNext<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
        QCOMPARE(printList(w, {}, false).status, QString("\nPrint Completed!"));
        QCOMPARE(readPdfInfo(pdf).pages, 4);
        QStringList order;
        for (const QString& line : readPdfText(pdf).split('\n'))
            if (line.trimmed().startsWith("Page ") || line.contains(QRegularExpression("Page \\d+$")))
                order << line.trimmed().section(' ', -2);
        QCOMPARE(order, QStringList({"Page 2", "Page 3", "Page 2", "Page 3"}));
        printer.setCopyCount(1);
        printer.setPrintRange(QPrinter::AllPages);
    }

    void theTitleIsKeptOnlyWhenTheDialogIsLeft() {
        TMainScreen w;
        start(w);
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
        const QString titles[] = {"Week = 12; [draft]", "\"Quoted\"", "Café déjà vu"};
        for (const QString& title : titles) {
            onNext<TReportSetup>([title](TReportSetup& setup) {
                setup.TitleField->setText(title);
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
        setProgramDirectory("/nonexistent/folder");
        bool stayed = false;
        onNext<TReportSetup>([&stayed](TReportSetup& setup) {
            setup.TitleField->setText("Unsaved title");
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
            setup.TitleField->setText("Tasks \u6F22");
            setup.PreviewButton->click();
            kept = setup.TitleField->text() == "Tasks \u6F22" && setup.focusWidget() == setup.TitleField;
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QVERIFY(kept);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].contains("cannot store"));
    }

    void withoutPrintersNothingStarts() {
        TMainScreen w;
        start(w);
        printers.reset();
        printers = std::make_unique<PrinterSeam>(PrinterSeam::none());
        onNext<TReportSetup>([](TReportSetup& setup) {
            setup.PrintNow->click();
            setup.PreviewButton->click();
            setup.PrintSetup->click();
            setup.CancelButton->click();
        });
        w.PrintButton->click();
        QCOMPARE(boxes, QStringList({"There are no printers installed", "There are no printers installed",
                                     "There are no printers installed"}));
    }

    void thePreviewWindow() {
        TMainScreen w;
        start(w);
        add(w, {"Only task", "20270101", "", "", "", false});
        bool checked = false;
        onNext<TReportSetup>([&checked](TReportSetup& setup) {
            static Outcome ignored;
            closeStatusWhenDone(ignored);
            onPreview([&checked](TPreviewForm& preview) {
                QStringList wrong;
                const auto expect = [&wrong](bool holds, const char* what) {
                    if (!holds) wrong << what;
                };
                expect(preview.windowTitle() == "Preview Report", "caption");
                expect(preview.PageLabel->text() == "Page 1 of 1", "page label");
                expect(preview.sbPrevPage->isHidden() && preview.sbNextPage->isHidden(), "page buttons hidden");
                const double pageWidth = preview.FilePreview1->ZoomFactor();
                expect(qAbs(pageWidth - preview.FilePreview1->ZoomPageWidthFactor()) < 1e-9, "page-width zoom");
                for (int i = 0; i < 30; ++i) preview.sbZoomIn->click();
                expect(preview.FilePreview1->ZoomFactor() == 200.0, "zoom in stops at 200");
                for (int i = 0; i < 30; ++i) preview.sbZoomOut->click();
                expect(preview.FilePreview1->ZoomFactor() == 10.0, "zoom out stops at 10");
                preview.sbZoomPage->click();
                expect(preview.FilePreview1->ZoomFactor() < pageWidth, "whole page below page width");
                QTest::keyClick(&preview, Qt::Key_Escape);
                expect(preview.isVisible(), "Esc does nothing");
                QTest::keyClick(&preview, Qt::Key_Return);
                expect(!preview.isVisible(), "Enter closes");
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

    void sixtyTasksLookTheSameOnScreenAndOnPaper() {
        TMainScreen w;
        start(w);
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
        ui::systemPrinter().setOutputFileName(pdf);
        onNext<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
        QCOMPARE(printList(w, options, false).status, QString("\nPrint Completed!"));
        QCOMPARE(readPdfInfo(pdf).pages, pageCount(preview.stream));
        const QString shots = qEnvironmentVariable("QUILLET_SHOTS");
        for (int page = 1; page <= pageCount(preview.stream); ++page) {
            QImage screen;
            texts(preview.stream, page, &screen);
            const QImage paper = readPdfPage(pdf, page, dir->path());
            QCOMPARE(paper.size(), screen.size());
            if (!shots.isEmpty()) {
                screen.save(QString("%1/sixty-preview-%2.png").arg(shots).arg(page));
                paper.save(QString("%1/sixty-pdf-%2.png").arg(shots).arg(page));
            }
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
                setup.PageOrientation = landscape ? TOrientation::poLandScape : TOrientation::poPortrait;
                static Outcome ignored;
                closeStatusWhenDone(ignored);
                onPreview([&zoom, landscape](TPreviewForm& preview) {
                    zoom[landscape] = preview.FilePreview1->ZoomFactor();
                    preview.CloseButton->click();
                });
                setup.PreviewButton->click();
                setup.CancelButton->click();
            });
            w.PrintButton->click();
        }
        QVERIFY(zoom[0] > 0 && zoom[1] > 0);
        QVERIFY(zoom[1] < zoom[0]);
        TRepDevice::instance().SetOrientation(TOrientation::poPortrait);
    }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
