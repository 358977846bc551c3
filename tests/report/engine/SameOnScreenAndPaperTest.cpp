// One report, recorded and shown by the preview, and printed to PDF: the two pages must
// agree to within a pixel or two wherever something is drawn.

#include "ImageReport.h"
#include "PdfText.h"
#include "PrinterSeam.h"
#include "RepFiler.h"
#include "RepPreview.h"
#include "RepPrinter.h"

#include <QBuffer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Declared ahead because setUp installs it as the page handler.
bool samplePage(TBaseReport& r, int page);

// The recorder and the printer get the same line heights, margins and page handler. Any difference
// in their pictures then comes from the two output paths.
void setUp(TBaseReport& r) {
    r.setLineHeightMethod(TLineHeightMethod::lhmFont);
    r.setMarginLeft(1.0);
    r.setMarginTop(0.5);
    r.OnPrintPage = samplePage;
}

// Three pages of a task-list-like report: heading, rules, shaded cells, boxes, texts.
bool samplePage(TBaseReport& r, int page) {
    r.SelectFont("Times New Roman", 14);
    r.SetBold(true);
    r.GoToAreaTop();
    r.PrintLeftAligned("Sample list", 1.0);
    r.PrintRightAligned(QString("Page %1").arg(page), 8.0);
    r.SelectFont("Arial", 9);
    r.MoveTo(1.0, 1.5);
    r.LineTo(8.0, 1.5);
    r.ClearTabStops();
    // Four columns follow: 0.125, 1.25, 3.25 and 1 inch wide. They hold the check box, the date,
    // the task and Yes/No, and only the last is right-aligned.
    r.AddTabStop(1.0, TextJustify::Left, 0.125, 2, 0, 0);
    r.AddTabStop(-1, TextJustify::Left, 1.25, 2, 0, 0);
    r.AddTabStop(-1, TextJustify::Left, 3.25, 2, 0, 0);
    r.AddTabStop(-1, TextJustify::Right, 1.0, 2, 15, 10);
    r.MoveCursor(1.0, 1.8);
    for (int row = 0; row < 20; ++row) {
        r.NextTabStop();
        // The check box is drawn from the current tab's left edge, 0.125 inch wide, inside the
        // line between 0.02 and 0.145 inch below its top.
        r.DrawRectangle(r.CursorX(), r.LineTop() + 0.02, r.CursorX() + 0.125, r.LineTop() + 0.145);
        r.NextTabStop();
        r.PrintText(QString("%1 Mar, 2027 (Wed)").arg(row + 1));
        r.NextTabStop();
        r.PrintText(QString("Task %1 of page %2, with some words").arg(row + 1).arg(page));
        r.NextTabStop();
        // Rows 0, 3, 6 and so on say Yes; all others say No.
        r.PrintText(row % 3 ? "No" : "Yes");
        r.AdvanceLine();
    }
    return page < 3;
}

TEST(SameOnScreenAndPaper, ThePreviewAndThePdfAgree) {
    PrinterSeam printers(PrinterSeam::pdfOnly());
    QTemporaryDir dir;
    TRepDevice::instance().SetPaper(QPageSize(QPageSize::Letter));
    TRepDevice::instance().SetOutputFile(dir.filePath("sample.pdf"));

    QScrollArea box;
    box.resize(700, 600);
    QBuffer stream;
    TStreamReport recorder(&box);
    recorder.setStreamMode(TStreamMode::smUser);
    recorder.setStream(&stream);
    recorder.setAccuracyMethod(TAccuracyMethod::amPositioning);
    // The report is recorded first with amPositioning, then printed straight to the PDF, so both
    // come from one run each.
    setUp(recorder);
    recorder.RunReport();

    TPrinterReport printer;
    setUp(printer);
    printer.RunReport();
    // The output file is cleared so the shared device keeps no path into the temporary folder.
    TRepDevice::instance().SetOutputFile({});

    TFilePreview preview;
    preview.setScrollBox(&box);
    preview.setStreamMode(TStreamMode::smUser);
    preview.setStream(&stream);
    preview.Start();
    // With QUILLET_SHOTS set, both pictures of every page are saved there for comparing by eye.
    const QString shots = qEnvironmentVariable("QUILLET_SHOTS");
    for (int page = 1; page <= 3; ++page) {
        preview.ShowPage(page);
        const QImage screen = preview.PageImage();
        const QImage paper = readPdfPage(dir.filePath("sample.pdf"), page, dir.path());
        // Both pictures must be the same size before ink edges can be compared pixel for pixel.
        ASSERT_EQ(paper.size(), screen.size());
        if (!shots.isEmpty()) {
            screen.save(QString("%1/sample-preview-%2.png").arg(shots).arg(page));
            paper.save(QString("%1/sample-pdf-%2.png").arg(shots).arg(page));
        }
        // Band by band down the page, the ink starts and ends at the same places.
        for (int top = 0; top < screen.height(); top += 48) {
            // Each band is 48 pixels, half an inch at 96 dpi. A band must have ink in both
            // pictures or in neither. Where it has ink, the left edges must agree within 2 pixels
            // and the right edges within 3.
            const QRect band(0, top, screen.width(), 48);
            const QRect onScreen = inkBounds(screen, band), onPaper = inkBounds(paper, band);
            ASSERT_EQ(onScreen.isNull(), onPaper.isNull()) << "page " << page << " band " << top;
            if (onScreen.isNull()) continue;
            EXPECT_NEAR(onScreen.left(), onPaper.left(), 2) << "page " << page << " band " << top;
            EXPECT_NEAR(onScreen.right(), onPaper.right(), 3) << "page " << page << " band " << top;
        }
    }
    preview.Finish();
}

}  // namespace
