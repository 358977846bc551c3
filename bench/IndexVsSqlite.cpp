// The four task tags against SQLite's indexes, on a million task-shaped rows: appends
// with the indexes kept, building them from scratch, walking the task filter in date
// and time order, and point seeks.

#include "BenchData.h"
#include "BenchTables.h"
#include "xbengine.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int64_t kRows = 1'000'000;
constexpr int kSeeks = 10'000;
const char* const kFilter =
    "(DATE >=\"20150401\" and DATE <=\"20150410\").and.(.not.DONE).and."
    "(\"HOME\"$UPPER(KEYS).or.\"SCHOOL\"$UPPER(KEYS))";

// --- the engine ---------------------------------------------------------------

// A table with its four tags, made once for the benchmarks that only read.
const std::string& indexedEngineTable() {
    // Built on the first call only, then reused for the rest of the process. The table is filled
    // and tagged, then every work area is closed, so each reading benchmark reopens the file with
    // xb_Use.
    static const std::string path = [] {
        std::string p = benchDirectory() + "/READ.DBF";
        createEngineTable(p);
        appendEngineRows(kRows);
        buildEngineTags();
        xb_CloseAll();
        return p;
    }();
    return path;
}

// The tags exist before any row goes in, so each of the million appends has to keep all four up to
// date. The peak memory is reset only after the table and tags are made, so the counter covers the
// appends alone.
void BM_EngineAppendWithTags(benchmark::State& state) {
    for (auto _ : state) {
        createEngineTable(benchDirectory() + "/APPEND.DBF");
        buildEngineTags();
        resetPeakMemory();
        appendEngineRows(kRows);
        // The record count is checked against kRows, so a short or failed append marks the run
        // with the engine's error text and does not pass as fast.
        if (xb_RecCount() != kRows) state.SkipWithError(xb_ErrorText());
        state.counters["anon_MB"] = anonymousMegabytes();
        xb_CloseAll();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The rows are appended once, outside the timed loop. Each iteration builds the four tags again
// over the same million rows. The peak counter keeps the largest peak of any iteration.
void BM_EngineBuildTags(benchmark::State& state) {
    const std::string path = benchDirectory() + "/BUILD.DBF";
    createEngineTable(path);
    appendEngineRows(kRows);
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        if (!buildEngineTags()) state.SkipWithError(xb_ErrorText());
        peak = std::max(peak, peakMegabytes());
        state.counters["anon_MB"] = anonymousMegabytes();
    }
    state.counters["peak_MB"] = peak;
    xb_CloseAll();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_EngineFilterWalk(benchmark::State& state) {
    // Opened exclusively in DATETIME order, so the walk visits the filter's matches in date and
    // time order, as the SQLite query's ORDER BY date, time does.
    xb_Use(indexedEngineTable().c_str(), "", XB_EXCLUSIVE, 2);
    xb_SetDeleted(1);
    xb_SetOrder(xb_TagArea("DATETIME"));
    int64_t rows = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports how many rows one walk found, not a total
        // over all iterations.
        rows = 0;
        xb_Query(kFilter);
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
            // Reading DESCRIPT on every match makes each walk fetch a field, not only move the
            // cursor.
            benchmark::DoNotOptimize(xb_GetString("DESCRIPT"));
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    xb_CloseAll();
}

void BM_EngineSeeks(benchmark::State& state) {
    xb_Use(indexedEngineTable().c_str(), "", XB_EXCLUSIVE, 2);
    xb_SetOrder(xb_TagArea("DATETIME"));
    // Seed 7 is the same one BM_SqliteSeeks uses, so both benchmarks ask for the same 10,000 row
    // indices, each below kRows.
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int i = 0; i < kSeeks; ++i) {
        const BenchTask t = benchTask(random() % kRows);
        // The DATETIME key is the date followed by the time, the same two parts the SQLite seek
        // binds separately.
        keys.push_back(std::string(t.date) + t.time);
    }
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        // Adds up xb_Seek's result over all 10,000 keys and starts from zero on each pass.
        for (const auto& key : keys) found += xb_Seek(key.c_str());
    }
    state.counters["found"] = static_cast<double>(found);
    xb_CloseAll();
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

// --- SQLite -------------------------------------------------------------------

sqlite3* indexedSqliteTable() {
    // The database is built once per process. Each call opens a fresh connection to it, which the
    // caller must close.
    static const std::string path = [] {
        std::string p = benchDirectory() + "/read.sqlite";
        sqlite3* db = createSqliteTable(p);
        insertSqliteRows(db, kRows);
        createSqliteIndexes(db);
        sqlite3_close(db);
        return p;
    }();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    return db;
}

void BM_SqliteAppendWithIndexes(benchmark::State& state) {
    for (auto _ : state) {
        // The indexes are made on the empty table before the inserts, so SQLite maintains them row
        // by row, as the engine's append does with its tags.
        sqlite3* db = createSqliteTable(benchDirectory() + "/append.sqlite");
        createSqliteIndexes(db);
        insertSqliteRows(db, kRows);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteBuildIndexes(benchmark::State& state) {
    sqlite3* db = createSqliteTable(benchDirectory() + "/build.sqlite");
    insertSqliteRows(db, kRows);
    for (auto _ : state) {
        // These four names must match the indexes createSqliteIndexes makes. IF EXISTS lets the
        // first pass, which has none to drop, go on without an error.
        for (const char* name : {"datetime", "descript", "done", "keys"})
            sqlite3_exec(db, ("DROP INDEX IF EXISTS " + std::string(name)).c_str(), nullptr, nullptr, nullptr);
        createSqliteIndexes(db);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteFilterWalk(benchmark::State& state) {
    sqlite3* db = indexedSqliteTable();
    sqlite3_stmt* select = nullptr;
    // Prepared once and run again on each pass. The instr tests stand for the filter's $ substring
    // tests on UPPER(KEYS).
    sqlite3_prepare_v2(db,
                       "SELECT descript FROM quill WHERE NOT deleted AND date >= '20150401' AND date <= '20150410' "
                       "AND NOT done AND (instr(upper(keys), 'HOME') > 0 OR instr(upper(keys), 'SCHOOL') > 0) "
                       "ORDER BY date, time",
                       -1, &select, nullptr);
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
            ++rows;
        }
        // The reset rewinds the statement so the next iteration walks it from the first row again.
        sqlite3_reset(select);
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

void BM_SqliteSeeks(benchmark::State& state) {
    sqlite3* db = indexedSqliteTable();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid FROM quill WHERE NOT deleted AND date = ? AND time = ? ORDER BY date, time LIMIT 1",
                       -1, &select, nullptr);
    std::mt19937 random(7);
    std::vector<BenchTask> keys;
    // Same seed and modulus as the engine's seeks, so both sides look up the same tasks.
    for (int i = 0; i < kSeeks; ++i) keys.push_back(benchTask(random() % kRows));
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& t : keys) {
            // SQLITE_STATIC is enough here because the strings live in keys, which outlives every
            // step of the statement.
            sqlite3_bind_text(select, 1, t.date, -1, SQLITE_STATIC);
            sqlite3_bind_text(select, 2, t.time, -1, SQLITE_STATIC);
            found += sqlite3_step(select) == SQLITE_ROW;
            // Resetting after the single step frees the statement to take the next pair of
            // bindings.
            sqlite3_reset(select);
        }
    }
    state.counters["found"] = static_cast<double>(found);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

}  // namespace

// The append and build runs remake a million rows or indexes each time, so their iteration counts
// are fixed and small. Wall-clock time is used.
BENCHMARK(BM_EngineAppendWithTags)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SqliteAppendWithIndexes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EngineBuildTags)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SqliteBuildIndexes)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_EngineFilterWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteFilterWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineSeeks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSeeks)->Unit(benchmark::kMillisecond)->UseRealTime();
