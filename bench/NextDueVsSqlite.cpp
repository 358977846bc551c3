// Finding the next due task for the reminders, on a thousand and on a million tasks: a
// seek in the DATETIME tag through the bridge, which leaves the shown list where it was,
// against SQLite answering the same question from its index on date and time (named, as
// its planner would otherwise take the index on done). The moments
// asked about are those of the tasks, so that each question meets a thousand tasks of the
// same minute in the large table, as a busy minute would.

#include "BenchData.h"
#include "BenchTables.h"
#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "StoreBridge.h"
#include "StoreEnv.h"
#include "TDataSource.h"
#include "TTable.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Moments spread over the tasks' thirty years, as minute keys.
std::string momentKey(int64_t i) {
    char key[14];
    std::snprintf(key, sizeof key, "%04d%02d%02d%02d:%02d", 2000 + static_cast<int>(i % 30), 1 + static_cast<int>(i % 12),
                  1 + static_cast<int>(i % 28), static_cast<int>(i % 24), static_cast<int>(i % 60));
    return key;
}

// The table as the main window has it: open, in DATETIME order, its list on a record.
struct OpenList {
    storage::StorageDriver driver;
    dataset::TTable table{driver};
    dataset::TDataSource source;
    TStoreBridge bridge;
    TStoreEnv env;

    explicit OpenList(const std::string& dir) {
        table.DatabaseName = QString::fromStdString(dir);
        table.TableName = "QUILL.DBF";
        table.Exclusive = true;
        source.setDataSet(&table);
        bridge.setDataSource(&source);
        env.setDeleted(true);
        table.Open();
        bridge.SetOrder(bridge.TagArea("DATETIME"));
        table.First();
    }
};

void BM_NextDueTaskQuillet(benchmark::State& state) {
    OpenList list(datetimeTaskTable(state.range(0)));
    int64_t i = 0;
    for (auto _ : state) {
        const QString after = QString::fromStdString(momentKey(i++));
        QString above = after;
        above.back() = QChar(above.back().unicode() + 1);
        QString next;
        list.bridge.WalkTag("DATETIME", above, [&](const TStoreRecord& record) {
            if (record.Logical("DONE")) return true;
            next = record.Key();
            return false;
        });
        benchmark::DoNotOptimize(next);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_NextDueTaskSqlite(benchmark::State& state) {
    const int64_t rows = state.range(0);
    sqlite3* db = createSqliteTable(benchDirectory() + "/next-due-" + std::to_string(rows) + ".sqlite");
    insertSqliteRows(db, rows);
    createSqliteIndexes(db);
    sqlite3_stmt* next = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, date, time FROM quill INDEXED BY datetime "
                       "WHERE NOT deleted AND (date > ?1 OR (date = ?1 AND time > ?2)) AND done = 0 "
                       "ORDER BY date, time LIMIT 1",
                       -1, &next, nullptr);
    int64_t i = 0;
    for (auto _ : state) {
        const std::string after = momentKey(i++);
        sqlite3_bind_text(next, 1, after.substr(0, 8).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(next, 2, after.substr(8).c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(next));
        sqlite3_reset(next);
    }
    sqlite3_finalize(next);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_NextDueTaskQuillet)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextDueTaskSqlite)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
    storage::EngineStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    storage::EngineStop();
    return 0;
}
