// From the Print Report dialog's Preview button to the first page on screen, for a list
// of 10,000 tasks with notes (and of 100), against QTextDocument laying out the same rows
// and notes as an HTML table, paginating it and drawing its first page. The ratio of the
// two is printed at the end.

#include "BenchData.h"
#include "BenchTables.h"
#include "Main.h"
#include "Preview.h"
#include "Report.h"
#include "Repdoit.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>

namespace {

// The same note text feeds both the engine table and the HTML peer, so both lay out identical
// notes. The CRLF gives each note two lines.
std::string noteOf(int64_t i) {
    return "Ring before ten; ask for the invoice number " + std::to_string(i) +
           " and check the delivery date against the order.\r\nBring the receipt.";
}

// A program folder holding a task table of that many tasks, each with a note.
std::string programFolder(int64_t rows) {
    // One folder per row count is kept for the whole process. operator[] inserts an empty string
    // on first sight, and that empty string is what marks the folder as not yet made.
    static std::map<int64_t, std::string> made;
    std::string& dir = made[rows];
    if (dir.empty()) {
        dir = benchDirectory() + "/P" + std::to_string(rows);
        std::filesystem::create_directories(dir);
        createEngineTable(dir + "/QUILL.DBF");
        appendEngineRows(rows);
        int64_t i = 0;
        // Record order follows xb_GoTop and xb_Skip, so note i lands on the i-th appended row. The
        // commit writes the memos before the table is closed.
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) xb_Replace("NOTE", XB_REPLACE_MEMO, noteOf(i++).c_str());
        xb_Commit();
        xb_CloseAll();
    }
    return dir;
}

void BM_PreviewButtonToFirstPage(benchmark::State& state) {
    // The program directory must point at the folder before the main window opens its task table.
    setProgramDirectory(QString::fromStdString(programFolder(state.range(0))) + "/");
    TMainScreen main;
    main.show();
    while (main.FirstActivation) QApplication::processEvents();
    for (auto _ : state) {
        TReportSetup setup(main.TodoTable, main.TodoStore, &main);
        // Checking the memo box makes the report print each task's note, matching the grey note
        // rows of the HTML peer.
        setup.PrintMemoBox->setChecked(true);
        QElapsedTimer clock;
        double seconds = 0;
        QTimer poll;
        poll.setInterval(1);
        // Runs inside the event loops that the Preview click starts. It presses the status
        // dialog's button once its text reads OK. When the preview has finished its first
        // activation, it takes the elapsed time and closes the preview, which lets the click
        // return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* status = qobject_cast<TReportPrint*>(modal); status && status->CancelButton->text() == "OK")
                status->CancelButton->click();
            if (auto* preview = qobject_cast<TPreviewForm*>(modal); preview && preview->FirstActivationDone()) {
                seconds = clock.nsecsElapsed() / 1e9;
                preview->CloseButton->click();
            }
        });
        poll.start();
        clock.start();
        setup.PreviewButton->click();
        poll.stop();
        // The measured span runs from just before the click to the preview's first activation, not
        // to the moment the click returns.
        state.SetIterationTime(seconds);
    }
}

QString listHtml(int64_t rows) {
    QString html = "<table width='100%' cellspacing='0' style='font-family: Arial; font-size: 9pt'><thead><tr>"
                   "<th>Date</th><th>Time</th><th>Task</th><th>Key words</th><th>Done</th></tr></thead>";
    for (int64_t i = 0; i < rows; ++i) {
        const BenchTask t = benchTask(static_cast<uint64_t>(i));
        // Each task becomes two table rows: its five fields, then its note across all five columns
        // on a grey background.
        html += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>"
                        "<tr><td colspan='5' bgcolor='#e5e5e5'>%6</td></tr>")
                    .arg(t.date, t.time, QString::fromStdString(t.descript), QString::fromStdString(t.keys),
                         t.done ? "Yes" : "No", QString::fromStdString(noteOf(i)).toHtmlEscaped().replace("\r\n", "<br>"));
    }
    return html + "</table>";
}

void BM_Peer_TextDocumentFirstPage(benchmark::State& state) {
    const QString html = listHtml(state.range(0));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setHtml(html);
        // 7 by 8.5 inches at 96 pixels per inch is a Letter page less 1.5 inches across and 2.5
        // down. pageCount forces the layout and pagination inside the timed span.
        document.setPageSize(QSizeF(7.0 * 96, 8.5 * 96));
        benchmark::DoNotOptimize(document.pageCount());
        // 816 by 1056 is a whole Letter page at 96 pixels per inch. The translation puts the body
        // 1 inch from the left and 1.5 inches from the top.
        QImage page(816, 1056, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.translate(96, 1.5 * 96);
        document.drawContents(&painter, QRectF(QPointF(0, 0), document.pageSize()));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

// Reports each run as the console does and, at the end, the preview's time as a share of
// QTextDocument's for the same list: the ratio to keep at 0.2 or below for 10,000 tasks.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Times are stored by function name and then by argument string, so the two benchmarks'
        // runs for the same task count share a key.
        for (const Run& run : runs) seconds_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        const auto& preview = seconds_["BM_PreviewButtonToFirstPage"];
        const auto& peer = seconds_["BM_Peer_TextDocumentFirstPage"];
        // A ratio is printed only for task counts both benchmarks ran with a nonzero peer time, so
        // a zero peer time never divides.
        for (const auto& [tasks, time] : preview)
            if (peer.count(tasks) && peer.at(tasks) > 0)
                GetOutputStream() << "Preview / QTextDocument, " << tasks << " tasks: " << time / peer.at(tasks) << "\n";
        ConsoleReporter::Finalize();
    }

private:
    std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace

BENCHMARK(BM_PreviewButtonToFirstPage)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Peer_TextDocumentFirstPage)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, so the widgets can be made
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillet");
    // The storage engine is started before any benchmark and stopped after all have run.
    storage::EngineStart();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    storage::EngineStop();
    return 0;
}
