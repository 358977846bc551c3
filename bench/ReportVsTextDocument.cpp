// The report engine against what a Qt program would use instead, QTextDocument laying
// out an HTML table of the same rows: recording a 10,000-row task list (about 180 pages),
// drawing its first and last page, and printing it to PDF; and the memory a recording
// needs beyond the stream it makes.

#include "Printers.h"
#include "RepDevice.h"
#include "RepFPrint.h"
#include "RepFiler.h"
#include "RepPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace report;

namespace {

constexpr int kRows = 10000;

struct Row {
    QString date, time, task, keys, done;
};

// Built once and deterministic. For i = 0 the row is 01 Mar, 2027 (Wed), 01:00 pm, six words at
// indices 0, 3, 6, 9, 12 and 15 (Call about water dentist send Anna), work, Yes.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        static const char* const words[] = {"Call", "the", "garage", "about", "brakes", "pay", "water", "bill",
                                            "book", "dentist", "for", "Tuesday", "send", "report", "to", "Anna"};
        std::vector<Row> made;
        for (int i = 0; i < kRows; ++i) {
            QString task;
            // Tasks run from six to nine words, since i % 4 adds zero to three.
            for (int w = 0; w < 6 + i % 4; ++w) task += QString(words[(i * 7 + w * 3) % 16]) + ' ';
            made.push_back({QString("%1 Mar, 2027 (Wed)").arg(1 + i % 28, 2, 10, QChar('0')),
                            QString("%1:%2 pm").arg(1 + i % 12, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
                            task.trimmed(), i % 3 ? "home,car" : "work", i % 5 ? "No" : "Yes"});
        }
        return made;
    }();
    return all;
}

// The task-list-shaped layout: a heading on every page, five tab columns of Arial 9 pt.
void layOut(TBaseReport& r) {
    // Redraws the page's head each time it is called: title and page number, column titles at the
    // tab stops, and then a rule at the top and the bottom of the body area. The area top is 1.0
    // inch below the top margin and the bottom 0.5 inch above the bottom margin. The cursor
    // returns to the area top so rows start under the rule.
    const auto heading = [](TBaseReport& report) {
        report.ResetAreaToMargins();
        report.SelectFont("Times New Roman", 14);
        report.SetBold(true);
        report.GoToAreaTop();
        report.PrintText("Quillet");
        report.PrintRightAligned(QString("Page %1").arg(report.CurrentPage()), report.AreaRight());
        report.AdvanceLine();
        report.SelectFont("Arial", 9);
        report.SetBold(true);
        report.MoveCursor(1.0, report.MarginTop() + 0.8);
        report.AdvanceLine();
        for (const char* title : {"Date", "Time", "Task", "Key words", "Done"}) {
            report.NextTabStop();
            report.PrintText(title);
        }
        report.SetBold(false);
        report.setAreaTop(report.MarginTop() + 1.0);
        report.setAreaBottom(report.PageHeight() - report.MarginBottom() - 0.5);
        report.MoveTo(report.AreaLeft(), report.AreaTop());
        report.LineTo(report.AreaRight(), report.AreaTop());
        report.MoveTo(report.AreaLeft(), report.AreaBottom());
        report.LineTo(report.AreaRight(), report.AreaBottom());
        report.GoToAreaTop();
    };
    r.SelectFont("Arial", 9);
    r.ClearTabStops();
    // Only the first stop gets a position, 1.0 inch. The other four pass -1 with their own widths.
    r.AddTabStop(1.0, TextJustify::Left, 1.25, 2, 0, 0);
    for (const double width : {0.75, 3.25, 1.5, 0.5}) r.AddTabStop(-1, TextJustify::Left, width, 2, 0, 0);
    heading(r);
    for (const Row& row : rows()) {
        // When no line is left on the page, a new page begins with its heading before the row is
        // printed. The first page gets its heading before the loop.
        if (r.RemainingLines() == 0) {
            r.StartNewPage();
            heading(r);
        }
        for (const QString* cell : {&row.date, &row.time, &row.task, &row.keys, &row.done}) {
            r.NextTabStop();
            r.PrintText(*cell);
        }
        r.AdvanceLine();
    }
}

// Shared by the stream report and the printer report, so both lay out the same pages through
// layOut.
void setUpReport(TBaseReport& r) {
    r.setLineHeightMethod(TLineHeightMethod::lhmFont);
    r.setMarginLeft(1.0);
    r.setMarginRight(0.5);
    r.setMarginTop(0.5);
    r.setMarginBottom(0.5);
    r.OnPrint = layOut;
}

// Records the whole report into an in-memory buffer as a stream, and draws nothing.
QByteArray recordStream() {
    QWidget owner;
    QBuffer buffer;
    TStreamReport report(&owner);
    setUpReport(report);
    report.setAccuracyMethod(TAccuracyMethod::amPositioning);
    report.setStreamMode(TStreamMode::smUser);
    report.setStream(&buffer);
    report.RunReport();
    return buffer.data();
}

// The page count in a stream's job header.
int wordAt(const QByteArray& data) { return static_cast<uint8_t>(data[1]) | static_cast<uint8_t>(data[2]) << 8; }

const QByteArray& recorded() {
    // Recorded once and shared by the page and size counters and by the replay benchmark.
    static const QByteArray stream = recordStream();
    return stream;
}

// The same five columns and table style as the report, with no notes. Only the task text is
// escaped.
QString html() {
    QString text = "<table width='100%' cellspacing='0' style='font-family: Arial; font-size: 9pt'>"
                   "<thead><tr><th>Date</th><th>Time</th><th>Task</th><th>Key words</th><th>Done</th></tr></thead>";
    for (const Row& row : rows())
        text += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(row.date, row.time, row.task.toHtmlEscaped(), row.keys, row.done);
    return text + "</table>";
}

// The same rows as a document of Letter pages with the same margins, laid out.
std::unique_ptr<QTextDocument> paginatedDocument() {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setHtml(html());
    document->setPageSize(QSizeF(7.0 * 96, 8.5 * 96));
    benchmark::DoNotOptimize(document->pageCount());
    return document;
}

void R1_RecordStream(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(recordStream().size());
    // Taken from the cached recording after the timed loop, so they describe one recording, not
    // the ones just timed.
    state.counters["pages"] = wordAt(recorded());
    state.counters["stream_MB"] = recorded().size() / 1e6;
}

void R1_Peer_TextDocumentPaginates(benchmark::State& state) {
    for (auto _ : state) state.counters["pages"] = paginatedDocument()->pageCount();
}

void R2_ReplayPage(benchmark::State& state) {
    // Replays the cached recording from its own copy of the bytes. The argument picks page 1 or
    // page 180.
    QByteArray data = recorded();
    QBuffer buffer(&data);
    TFilePrinter reader;
    reader.setStreamMode(TStreamMode::smUser);
    reader.setStream(&buffer);
    for (auto _ : state) benchmark::DoNotOptimize(reader.RenderPage(static_cast<int>(state.range(0)), 96).width());
}

// Its own last page, 176 at this size, stands for page 180.
void R2_Peer_TextDocumentDrawsLastPage(benchmark::State& state) {
    const auto document = paginatedDocument();
    const double height = document->pageSize().height();
    // The page numbers of the peer document start at zero, so this is its last page.
    const int last = document->pageCount() - 1;
    for (auto _ : state) {
        QImage page(816, 1056, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        // Shifts the page's slice up by last page heights, so its top lands 1.5 inches down. The
        // clip rectangle keeps the drawing to that one page.
        painter.translate(96, 1.5 * 96 - last * height);
        document->drawContents(&painter, QRectF(0, last * height, document->pageSize().width(), height));
    }
}

void R3_PrintToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("list.pdf");
    // The PDF device chosen in main writes here. Each run overwrites the same file, so file_MB is
    // the size of the last run.
    TRepDevice::instance().SetOutputFile(file);
    for (auto _ : state) {
        TPrinterReport report;
        setUpReport(report);
        report.RunReport();
    }
    state.counters["file_MB"] = QFileInfo(file).size() / 1e6;
}

void R3_Peer_TextDocumentPrintsPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("peer.pdf");
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // Left 1, top 1.5, right 0.5, bottom 1 inch. These match the report's margins plus its
        // heading band of 1.0 inch and its footer gap of 0.5 inch.
        printer.setPageMargins(QMarginsF(1.0, 1.5, 0.5, 1.0), QPageLayout::Inch);
        document.print(&printer);
    }
    state.counters["file_MB"] = QFileInfo(file).size() / 1e6;
}

// Kilobytes of the process's resident memory: now, or at its peak since the last reset.
long residentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

void Memory_Recording(benchmark::State& state) {
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
        const long before = residentKb("VmRSS:");
        const QByteArray stream = recordStream();
        const long peak = residentKb("VmHWM:");
        state.counters["stream_MB"] = stream.size() / 1e6;
        // The rise in resident memory during the recording, in megabytes, less the stream's own
        // size. For example, before 50,000 kB, peak 80,000 kB and a 20 MB stream give 30 − 20 =
        // 10.
        state.counters["peak_over_stream_MB"] = (peak - before) / 1e3 - stream.size() / 1e6;
    }
}

}  // namespace

// Registered first, so it runs before the other benchmarks.
BENCHMARK(Memory_Recording)->Iterations(1);
BENCHMARK(R1_RecordStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(R1_Peer_TextDocumentPaginates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(R2_ReplayPage)->Arg(1)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(R2_Peer_TextDocumentDrawsLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(R3_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(R3_Peer_TextDocumentPrintsPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The catalog holds only the PDF device. Refresh comes after it is set and the paper is set to
    // Letter, both before any benchmark prints.
    ui::setPrinterCatalog([] {
        return ui::PrinterCatalog{{{ui::PdfDeviceName, ui::PdfDriverName, {ui::PdfPort}}}, {}};
    });
    TRepDevice::instance().Refresh();
    TRepDevice::instance().SetPaper(QPageSize(QPageSize::Letter));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
