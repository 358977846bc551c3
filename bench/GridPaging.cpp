// Opening the task table and showing a 20-row grid page, for a thousand and for a
// million tasks, dragging the scroll bar's thumb, and paging through the large one at
// its top and at its bottom.

#include "BenchData.h"
#include "BenchTables.h"
#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "TDBGrid.h"
#include "TTable.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPageRows = 20;

struct Screen {
    storage::StorageDriver driver;
    dataset::TTable table{driver};
    dataset::TDataSource source;
    dataset::TDBGrid grid;

    explicit Screen(const std::string& dir) {
        table.DatabaseName = QString::fromStdString(dir);
        table.TableName = "QUILL.DBF";
        table.Exclusive = true;
        table.setIndexName("DATETIME");
        source.setDataSet(&table);
        grid.resize(600, kPageRows * grid.verticalHeader()->defaultSectionSize());
    }
    void open() {
        table.Open();
        grid.setDataSource(&source);
        grid.show();
        while (grid.visibleRows() < kPageRows) grid.resize(600, grid.height() + 1);  // room for exactly a page
    }
    void key(int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
    }
};

void BM_OpenAndShowPage(benchmark::State& state) {
    const std::string dir = datetimeTaskTable(state.range(0));
    for (auto _ : state) {
        Screen screen(dir);
        screen.open();
        if (screen.grid.model()->rowCount() != kPageRows)
            state.SkipWithError(("the page shows " + std::to_string(screen.grid.model()->rowCount()) + " rows").c_str());
        screen.table.Close();
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
}

// Page steps near one end of the million-task table.
void pageSteps(benchmark::State& state, bool fromTop) {
    Screen screen(datetimeTaskTable(1'000'000));
    screen.open();
    for (auto _ : state) {
        state.PauseTiming();
        fromTop ? screen.key(Qt::Key_Home) : screen.key(Qt::Key_End);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) screen.key(fromTop ? Qt::Key_PageDown : Qt::Key_PageUp);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["anon_MB"] = anonymousMegabytes();
}

// Drags of the scroll bar's thumb to the middle and back to the top: the place comes
// from the index, so a drag costs the same for a thousand tasks and for a million.
void BM_DragTheThumb(benchmark::State& state) {
    Screen screen(datetimeTaskTable(state.range(0)));
    screen.open();
    QScrollBar* bar = screen.grid.verticalScrollBar();
    bar->setSliderDown(true);
    for (auto _ : state) {
        bar->setSliderPosition(bar->maximum() / 2);
        bar->setSliderPosition(0);
    }
    bar->setSliderDown(false);
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_PageDownFromTheTop(benchmark::State& state) { pageSteps(state, true); }
void BM_PageUpFromTheBottom(benchmark::State& state) { pageSteps(state, false); }

}  // namespace

BENCHMARK(BM_OpenAndShowPage)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragTheThumb)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageDownFromTheTop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PageUpFromTheBottom)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
    storage::EngineStart();
    xb_SetDeleted(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    storage::EngineStop();
    return 0;
}
