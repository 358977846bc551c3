// The printer device: the list of printers, selection, settings and the state of a job;
// and reports printed to the built-in PDF device, read back with poppler's tools.

#include "ImageReport.h"
#include "MessageBoxes.h"
#include "PdfText.h"
#include "PrinterSeam.h"
#include "RepFiler.h"
#include "RepPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Returns the text of an EReportError thrown by call, or an empty string if call finishes. Other
// exceptions pass through.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EReportError& error) {
        return error.text();
    }
    return {};
}

// Collects the message boxes shown while it lives.
class Boxes {
public:
    // Every box is answered with Ok, so no test waits for a user.
    Boxes() {
        ui::setMessageHandler([this](const ui::MessageRequest& request) {
            texts << request.text;
            return QMessageBox::Ok;
        });
    }
    // The handler captures this, so it must be unset before the object is gone.
    ~Boxes() { ui::setMessageHandler({}); }
    QStringList texts;
};

TEST(DeviceList, EachPortOfADeviceIsAnItem) {
    // Two devices, the first with two ports, and a system default given in lower case. The
    // expected items show that " LPT2:" loses its leading space.
    PrinterSeam seam({{{"Office Laser", "HP LaserJet 4", {"LPT1:", " LPT2:"}},
                       {"Label Maker", "Dymo", {"USB001"}}},
                      "label maker"});
    TRepDevice& device = TRepDevice::instance();
    EXPECT_EQ(device.DeviceTexts(),
              QStringList({"Office Laser on LPT1:", "Office Laser on LPT2:", "Label Maker on USB001"}));
    EXPECT_FALSE(device.NoPrinters());
    EXPECT_EQ(device.Selected(), 0);  // the system's default has no item on a print queue's port
    // A search that is not exact matches part of the name in any case: "LASER" finds item 0 and
    // "maker" finds item 2.
    EXPECT_TRUE(device.SelectPrinterByName("LASER", false));
    EXPECT_EQ(device.Item()->device, "Office Laser");
    EXPECT_TRUE(device.SelectPrinterByName("maker", false));
    EXPECT_EQ(device.Selected(), 2);
    EXPECT_FALSE(device.SelectPrinterByName("label maker", true));  // exact is case-sensitive
    EXPECT_TRUE(device.SelectPrinterByName("Label Maker", true));
    EXPECT_FALSE(device.SelectPrinterByName("Plotter", false));
    EXPECT_EQ(device.Selected(), 2);  // a failed search keeps the selection
}

// Both devices are on the queue port. The default "back" selects "Back", item 1, although the case
// differs.
TEST(DeviceList, TheSystemDefaultIsSelectedFirst) {
    PrinterSeam seam({{{"Front", "A", {ui::QueuePort}}, {"Back", "B", {ui::QueuePort}}}, "back"});
    EXPECT_EQ(TRepDevice::instance().Selected(), 1);
}

// A device list holding only a rendering subsystem counts as having no printers, and the selection
// is -1.
TEST(DeviceList, ARenderingSubsystemAloneCountsAsNoPrinter) {
    PrinterSeam seam({{{"Microsoft XPS Rendering Subsystem", "X", {"XPS:"}}}, {}});
    EXPECT_TRUE(TRepDevice::instance().NoPrinters());
    EXPECT_EQ(TRepDevice::instance().Selected(), -1);
}

// A device without settings has a null DevMode. Setting landscape and asking for the canvas both
// throw, while poDefault raises nothing.
TEST(DeviceList, SettingsOfAPrinterWithoutSettingsAreRefused) {
    PrinterSeam seam({{{"Unreachable", "none", {"LPT1:"}}}, {}});
    TRepDevice& device = TRepDevice::instance();
    EXPECT_EQ(device.DevMode(), nullptr);
    EXPECT_EQ(errorOf([&] { device.SetOrientation(TOrientation::poLandScape); }),
              "Invalid operation.  Device has no DevMode structure");
    EXPECT_EQ(errorOf([&] { device.Canvas(); }), "Invalid Printer");
    EXPECT_EQ(errorOf([&] { device.SetOrientation(TOrientation::poDefault); }), QString());
}

// NewPage, EndJob and AbortJob throw before BeginJob, and a second BeginJob throws. Aborting a
// started job leaves the folder empty.
TEST(DeviceList, JobCallsOutOfOrderAreRefused) {
    PrinterSeam seam(PrinterSeam::pdfOnly());
    QTemporaryDir dir;
    TRepDevice& device = TRepDevice::instance();
    EXPECT_EQ(errorOf([&] { device.NewPage(); }), "Invalid method call.  Device is not printing.");
    EXPECT_EQ(errorOf([&] { device.EndJob(); }), "Invalid method call.  Device is not printing.");
    EXPECT_EQ(errorOf([&] { device.AbortJob(); }), "Invalid method call.  Device is not printing.");
    device.SetOutputFile(dir.filePath("job.pdf"));
    device.BeginJob();
    EXPECT_EQ(errorOf([&] { device.BeginJob(); }), "Invalid method call.  Device already printing.");
    device.AbortJob();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// With no printers, a printer report stops before OnBeforePrint and is not printing. A stream
// replay stops too. Each shows the same box once.
TEST(DeviceList, WithoutPrintersNothingIsPrinted) {
    PrinterSeam seam(PrinterSeam::none());
    Boxes boxes;
    TPrinterReport report;
    bool started = false;
    report.OnBeforePrint = [&started](TBaseReport&) { started = true; };
    report.RunReport();
    EXPECT_FALSE(started);
    EXPECT_FALSE(report.Printing());
    QBuffer stream;
    TFilePrinter replay;
    replay.setStreamMode(TStreamMode::smUser);
    replay.setStream(&stream);
    replay.Print();
    EXPECT_EQ(boxes.texts, QStringList({"No printers are defined, aborting print job.",
                                        "No printers are defined, aborting print job."}));
}

// Each test prints to list.pdf in its own temporary folder on Letter paper. The destructor clears
// the output file so the shared device keeps no path into a folder that is being removed.
class PdfPrinting : public ::testing::Test {
protected:
    PdfPrinting() {
        TRepDevice::instance().SetPaper(QPageSize(QPageSize::Letter));
        TRepDevice::instance().SetOutputFile(file());
    }
    ~PdfPrinting() override { TRepDevice::instance().SetOutputFile({}); }

    QString file() const { return dir_.filePath("list.pdf"); }

    // Each page prints "Sheet text N" and a rule from 1 to 7.5 inches at 1.5 inches down.
    // Returning page < count makes count pages in all.
    static TPrintPageEvent pages(int count) {
        return [count](TBaseReport& r, int page) {
            r.SelectFont("Arial", 12);
            r.MoveCursor(1.0, 1.0);
            r.PrintLeftAligned(QString("Sheet text %1").arg(page), 1.0);
            r.MoveTo(1.0, 1.5);
            r.LineTo(7.5, 1.5);
            return page < count;
        };
    }

    PrinterSeam printers_{PrinterSeam::pdfOnly()};
    QTemporaryDir dir_;
};

// 612 × 792 points is 8.5 × 11 inches at 72 points per inch. The file list, hidden files included,
// must hold only the PDF.
TEST_F(PdfPrinting, AReportBecomesARealPdf) {
    TPrinterReport report;
    report.setTitle("Three pages");
    report.OnPrintPage = pages(3);
    report.RunReport();
    const PdfInfo info = readPdfInfo(file());
    EXPECT_EQ(info.pages, 3);
    EXPECT_TRUE(info.pageSize.startsWith("612 x 792 pts")) << info.pageSize.toStdString();
    const QString text = readPdfText(file());
    for (int page = 1; page <= 3; ++page) EXPECT_TRUE(text.contains(QString("Sheet text %1").arg(page)));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"list.pdf"}));
    EXPECT_TRUE(QFileInfo(file()).permissions() & QFile::ReadOther);  // not left private as while it was written
}

TEST_F(PdfPrinting, LandscapeTurnsThePaper) {
    TPrinterReport report;
    report.setOrientation(TOrientation::poLandScape);
    report.OnPrintPage = pages(1);
    report.RunReport();
    EXPECT_TRUE(readPdfInfo(file()).pageSize.startsWith("792 x 612 pts"));
    TRepDevice::instance().SetOrientation(TOrientation::poPortrait);
}

// The abort on page 2 ends the job although the handler would go on to page 4. No partial PDF is
// kept and the device is no longer printing.
TEST_F(PdfPrinting, CancellingLeavesNoFile) {
    TPrinterReport report;
    report.OnPrintPage = [](TBaseReport& r, int page) {
        r.SelectFont("Arial", 12);
        r.PrintLeftAligned("text", 1.0);
        if (page == 2) r.AbortReport();
        return page < 4;
    };
    report.RunReport();
    EXPECT_TRUE(report.Aborted());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(TRepDevice::instance().Printing());
}

// With FirstPage 3 of four pages, the PDF holds two pages. No text of page 2 appears, and page 3's
// text comes before page 4's.
TEST_F(PdfPrinting, PagesBeforeTheRangeShareTheFirstSheet) {
    TPrinterReport report;
    report.setFirstPage(3);
    report.OnPrintPage = pages(4);
    report.RunReport();
    EXPECT_EQ(readPdfInfo(file()).pages, 2);
    const QString text = readPdfText(file());
    EXPECT_FALSE(text.contains("Sheet text 2"));
    EXPECT_LT(text.indexOf("Sheet text 3"), text.indexOf("Sheet text 4"));
    EXPECT_GE(text.indexOf("Sheet text 3"), 0);
}

// The four codes come out as the device name, "PDF", the port "FILE:" and the page number 1, in
// the order the format gives them.
TEST_F(PdfPrinting, StatusNamesThePrinter) {
    TPrinterReport report;
    QLabel label;
    report.setStatusLabel(&label);
    report.setStatusFormat("%d|%r|%t|%p");
    report.OnPrintPage = pages(1);
    report.RunReport();
    EXPECT_EQ(label.text(), "Print to PDF|PDF|FILE:|1");
}

// Three pages are recorded into memory, then replayed from page 2 with two copies. Collation
// prints the range 2–3 twice rather than each page twice.
TEST_F(PdfPrinting, ARecordedStreamPrintsPageByPageWithCopies) {
    QWidget form;
    QBuffer stream;
    TRepDevice::instance().SetCollate(true);  // the job header carries it to the replay
    TStreamReport recorder(&form);
    recorder.setStreamMode(TStreamMode::smUser);
    recorder.setStream(&stream);
    recorder.setAccuracyMethod(TAccuracyMethod::amPositioning);
    recorder.OnPrintPage = pages(3);
    recorder.RunReport();

    // A TFilePrinter reads the recorded stream and sends it to the PDF device set up by the
    // fixture.
    TFilePrinter printer;
    printer.setStreamMode(TStreamMode::smUser);
    printer.setStream(&stream);
    printer.setFirstRequested(2);
    printer.setCopiesRequested(2);
    printer.Print();
    EXPECT_EQ(readPdfInfo(file()).pages, 4);  // pages 2 and 3, twice, collated
    const QString text = readPdfText(file());
    QStringList order;
    for (const QString& line : text.split('\n'))
        if (line.contains("Sheet text")) order << line.trimmed();
    EXPECT_EQ(order, QStringList({"Sheet text 2", "Sheet text 3", "Sheet text 2", "Sheet text 3"}));
    // Copies and collation live on the shared device, so they are reset for later tests.
    TRepDevice::instance().SetCopies(1);
    TRepDevice::instance().SetCollate(false);
}

// An exception from the page handler leaves RunReport with its own text. The report is marked
// aborted and no file is left behind.
TEST_F(PdfPrinting, AnErrorInTheReportLeavesNoFile) {
    TPrinterReport report;
    report.OnPrintPage = [](TBaseReport& r, int page) {
        r.PrintLeftAligned("text", 1.0);
        if (page == 2) throw EReportError("the list ran out");
        return true;
    };
    EXPECT_EQ(errorOf([&] { report.RunReport(); }), "the list ran out");
    EXPECT_TRUE(report.Aborted());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A path whose folder does not exist fails as "Invalid Printer" followed by the path. Neither the
// device nor the report is left printing.
TEST_F(PdfPrinting, AnUnwritableFolderIsAClearError) {
    TRepDevice::instance().SetOutputFile("/nonexistent/folder/list.pdf");
    TPrinterReport report;
    report.OnPrintPage = pages(1);
    const QString error = errorOf([&] { report.RunReport(); });
    EXPECT_TRUE(error.startsWith("Invalid Printer\n/nonexistent/folder")) << error.toStdString();
    EXPECT_FALSE(TRepDevice::instance().Printing());
    EXPECT_FALSE(report.Printing());
}

}  // namespace
