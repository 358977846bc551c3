// The Print Report dialog with a real print queue: CupsPrintTest.sh starts a private CUPS
// server with a queue on the cups-pdf backend (QUILLET_CUPS_QUEUE), whose PDFs come out in
// QUILLET_CUPS_OUT. Printer Setup chooses the queue, its paper and the orientation, the
// print dialog starts from them, and the list comes out of the queue so; the PDF the
// dialog offers is the list's title in the user's Documents folder here too.

#include "Main.h"
#include "MessageBoxes.h"
#include "PdfText.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "RepDevice.h"
#include "Report.h"
#include "Repdoit.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "../support/NextDialog.h"
#include "../support/PrintDialog.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

namespace {

QString queue() { return qEnvironmentVariable("QUILLET_CUPS_QUEUE"); }
QDir outFolder() { return QDir(qEnvironmentVariable("QUILLET_CUPS_OUT")); }

// The PDF the queue made of the job, once no job is left; empty when none came.
QString waitForQueuedPdf() {
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QProcess lpstat;
        lpstat.start("lpstat", {"-W", "not-completed", "-o", queue()});
        lpstat.waitForFinished(10000);
        const QFileInfoList pdfs = outFolder().entryInfoList({"*.pdf"}, QDir::Files);
        if (lpstat.readAllStandardOutput().trimmed().isEmpty() && pdfs.size() == 1 && pdfs.first().size() > 0)
            return pdfs.first().filePath();
        QThread::msleep(100);
    }
    return {};
}

// What the print dialog showed when it opened: the printer chosen in it and the file it
// offers.
struct Shown {
    QString printer, file;
};

}  // namespace

class ReportCupsWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir, home;
    std::unique_ptr<TMainScreen> main;
    QStringList boxes;

    // One pass through the Print Report dialog titled `title`: `inDialog` acts on it
    // (Printer Setup, Print Now) before it is left with Cancel.
    void withTheDialog(const QString& title, std::function<void(TReportSetup&)> inDialog) {
        onNext<TReportSetup>([title, inDialog](TReportSetup& setup) {
            setup.TitleField->setText(title);
            inDialog(setup);
            setup.CancelButton->click();
        });
        main->PrintButton->click();
    }
    // Presses Print Now; the print dialog is noted and `choose` answers it (accepting it or
    // not); the status window's outcome is returned.
    QString printNow(TReportSetup& setup, Shown* shown, std::function<void(QPrintDialog&)> choose) {
        QString outcome;
        onNext<QPrintDialog>([shown, choose, &outcome](QPrintDialog& dialog) {
            *shown = {dialog.findChild<QComboBox*>("printers")->currentText(),
                      dialog.findChild<QLineEdit*>("filename")->text()};
            choose(dialog);
            if (dialog.result() != QDialog::Accepted) return;
            when([] { return modal<TReportPrint>() && modal<TReportPrint>()->CancelButton->text() == "OK"; },
                 [&outcome] {
                     outcome = modal<TReportPrint>()->Label1->text();
                     modal<TReportPrint>()->CancelButton->click();
                 });
        });
        setup.PrintNow->click();
        return outcome;
    }
    static void setUpPrinter(TReportSetup& setup, const QString& printer, const QString& paper, bool landscape) {
        onNext<ui::PrinterSetupDialog>([printer, paper, landscape](ui::PrinterSetupDialog& dialog) {
            dialog.Printer->setCurrentIndex(dialog.Printer->findText(printer));
            dialog.Paper->setCurrentIndex(dialog.Paper->findText(paper));
            (landscape ? dialog.Landscape : dialog.Portrait)->setChecked(true);
            dialog.accept();
        });
        setup.PrintSetup->click();
    }

private slots:
    void initTestCase() {
        if (queue().isEmpty()) QSKIP("run through CupsPrintTest.sh, which starts the print server");
        storage::EngineStart();
        QApplication::setApplicationName("Quillet");
        qputenv("HOME", QFile::encodeName(home.path()));
        setProgramDirectory(dir.path());
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return QMessageBox::Yes;
        });
        report::TRepDevice::instance().Refresh();
        QVERIFY2(ui::printerList().contains(queue() + " on CUPS"), qPrintable(ui::printerList().join(", ")));
        main = std::make_unique<TMainScreen>();
        main->show();
        QTRY_VERIFY_WITH_TIMEOUT(!main->FirstActivation, 10000);
        for (int i = 0; i < 70; ++i) {
            main->TodoTable.Append();
            main->TodoTable.FieldByName("DESCRIPT").SetAsString(QString("Task %1").arg(i + 1));
            main->TodoTable.FieldByName("DATE").SetAsString("20261130");
            main->TodoTable.Post();
        }
    }
    void init() {
        for (const QFileInfo& pdf : outFolder().entryInfoList({"*.pdf"}, QDir::Files)) QFile::remove(pdf.filePath());
        boxes.clear();
    }
    void cleanupTestCase() {
        main.reset();
        ui::setMessageHandler({});
    }

    // With a queue as the printer the dialog offers the list's title in Documents, should
    // the user print to a file instead; that file is what comes out.
    void theFileOfferedBesideAQueue() {
        Shown shown;
        QString outcome;
        withTheDialog("Julia's December list", [&](TReportSetup& setup) {
            setUpPrinter(setup, queue(), "Letter", false);
            outcome = printNow(setup, &shown, [](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>("printers");
                printers->setCurrentIndex(printers->count() - 1);  // printing to a file
                pressPrint(dialog);
            });
        });
        const QString file = home.path() + "/Documents/Julia's December list.pdf";
        QCOMPARE(shown.printer, queue());
        QCOMPARE(shown.file, file);
        QCOMPARE(outcome, QString("\nPrint Completed!"));
        QVERIFY(readPdfText(file).contains("Julia's December list"));
        QVERIFY(outFolder().entryList({"*.pdf"}, QDir::Files).isEmpty());
    }

    // Printer Setup chooses the queue, A4 and landscape: the print dialog starts there and
    // the queue prints the list so, every column on the paper.
    void printerSetupChoosesTheQueue() {
        Shown shown;
        QString outcome;
        QPageLayout layout;
        withTheDialog("Through the queue", [&](TReportSetup& setup) {
            setUpPrinter(setup, queue(), "A4", true);
            outcome = printNow(setup, &shown, [&layout](QPrintDialog& dialog) {
                layout = dialog.printer()->pageLayout();
                pressPrint(dialog);
            });
        });
        QCOMPARE(shown.printer, queue());
        QCOMPARE(layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        QCOMPARE(outcome, QString("\nPrint Completed!"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        const QString pdf = waitForQueuedPdf();
        QVERIFY2(!pdf.isEmpty(), "no PDF came out of the queue");
        // A4 paper, the landscape pages turned onto it as a printer turns them: 38 rows a page.
        QVERIFY2(readPdfInfo(pdf).pageSize.endsWith("(A4)"), qPrintable(readPdfInfo(pdf).pageSize));
        QCOMPARE(readPdfInfo(pdf).pages, 2);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
        pdftotext.waitForFinished(30000);
        const QString first = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY(first.contains("Through the queue") && first.contains("30 Nov, 2026 (Mon)") && first.contains("Done"));
        QVERIFY(first.contains("Task 38") && !first.contains("Task 39"));
    }

    // From the queue back to the PDF printer: the print dialog starts on the file, on the
    // paper chosen, though a queue's dialog is made pointing at the queue.
    void printerSetupChoosesThePdfPrinter() {
        Shown shown;
        QPageLayout layout;
        withTheDialog("Back to a file", [&](TReportSetup& setup) {
            setUpPrinter(setup, ui::PdfDeviceName, "A5", true);
            printNow(setup, &shown, [&layout](QPrintDialog& dialog) {
                layout = dialog.printer()->pageLayout();
                dialog.reject();
            });
        });
        QCOMPARE(shown.printer, QString("Print to File (PDF)"));
        QCOMPARE(layout.pageSize().id(), QPageSize::A5);
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        QCOMPARE(shown.file, home.path() + "/Documents/Back to a file.pdf");
        QVERIFY(ui::isPdfEntry(ui::printerList().value(ui::selectedPrinter())));
    }
};

QTEST_MAIN(ReportCupsWindowsTest)
#include "ReportCupsWindowsTest.moc"
