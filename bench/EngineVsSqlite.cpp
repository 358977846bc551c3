// Appending a million task-shaped records and reading them back in order: the xBase
// engine against SQLite doing the same rows in one transaction.

#include "BenchData.h"
#include "BenchTables.h"
#include "xbengine.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The row count that every append and read benchmark here uses.
constexpr int64_t kRows = 1'000'000;

// Marks the run as failed, with the reason.
void fail(benchmark::State& state, const std::string& what) {
    state.SkipWithError(what.c_str());
}

// --- the engine ---------------------------------------------------------------

bool engineAppend(const std::string& path, int64_t rows) {
    // Each call makes a fresh table, so every iteration times creation plus appending. Success
    // means the table's record count equals rows.
    createEngineTable(path);
    appendEngineRows(rows);
    const bool ok = xb_RecCount() == rows;
    xb_CloseAll();
    return ok;
}

void BM_EngineAppend(benchmark::State& state) {
    const std::string path = benchDirectory() + "/APPEND.DBF";
    for (auto _ : state) {
        // Peak memory is reset in each iteration, so the counters read after the loop describe the
        // last iteration.
        resetPeakMemory();
        if (!engineAppend(path, kRows)) fail(state, xb_ErrorText());
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Built once, on first use. BM_EngineReadAll calls it before its timed loop, so the million-row
// build is not timed.
const std::string& engineTable() {
    static const std::string path = [] {
        std::string p = benchDirectory() + "/READ.DBF";
        engineAppend(p, kRows);
        return p;
    }();
    return path;
}

// Reads every record the way the storage layer does: the whole record image, the
// fields' texts cut from it at their offsets, and the note when the record has one.
void BM_EngineReadAll(benchmark::State& state) {
    const std::string path = engineTable();
    for (auto _ : state) {
        resetPeakMemory();
        // Opened in each iteration, so the open's cost is part of the time measured.
        if (!xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2)) fail(state, xb_ErrorText());
        struct Text { int offset, width; };
        std::vector<Text> texts;
        for (const char* field : {"DATE", "TIME", "DESCRIPT", "KEYS"})
            texts.push_back({xb_FieldOffset(field) - 1, xb_FieldWidth(field)});
        const int done = xb_FieldOffset("DONE") - 1;
        const int note = xb_FieldOffset("NOTE") - 1;
        // One record-sized buffer and one value string are reused for every row.
        std::string image(static_cast<size_t>(xb_RecSize()), ' ');
        std::string value;
        size_t bytes = 0;
        int64_t rows = 0;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1), ++rows) {
            xb_GetRecord(image.data());
            for (const Text& t : texts) {
                value.assign(image, static_cast<size_t>(t.offset), static_cast<size_t>(t.width));
                // Strips the padding. An all-space field gives npos, and npos plus one is 0, so
                // the whole value is erased.
                value.erase(value.find_last_not_of(' ') + 1);
                bytes += value.size();
            }
            // A true logical counts as one byte.
            bytes += image[static_cast<size_t>(done)] == 'T';
            // Tests the last of NOTE's ten bytes: a blank there is taken to mean no note.
            if (image[static_cast<size_t>(note) + 9] != ' ') {
                char* text = xb_GetMemo("NOTE", 0);
                bytes += text ? std::strlen(text) : 0;
                // The memo text is freed through the engine's own deallocator.
                xb_MemDealloc(text);
            }
        }
        xb_CloseAll();
        if (rows != kRows) fail(state, "wrong row count");
        // Keeps the compiler from dropping the reading work whose result is otherwise unused.
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// --- SQLite -------------------------------------------------------------------

bool sqliteAppend(const std::string& path, int64_t rows) {
    // Like engineAppend, each call rebuilds the file so that the whole create-and-insert is timed.
    sqlite3* db = createSqliteTable(path);
    const bool ok = insertSqliteRows(db, rows);
    sqlite3_close(db);
    return ok;
}

void BM_SqliteAppend(benchmark::State& state) {
    const std::string path = benchDirectory() + "/append.sqlite";
    for (auto _ : state) {
        resetPeakMemory();
        if (!sqliteAppend(path, kRows)) fail(state, "sqlite append failed");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteReadAll(benchmark::State& state) {
    // The database is built once, on first use, before the timed loop.
    static const std::string path = [] {
        std::string p = benchDirectory() + "/read.sqlite";
        sqliteAppend(p, kRows);
        return p;
    }();
    for (auto _ : state) {
        resetPeakMemory();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* select = nullptr;
        // ORDER BY rowid reads the rows in insertion order, matching the engine's record order.
        sqlite3_prepare_v2(db, "SELECT date, time, descript, note, done, keys FROM quill ORDER BY rowid", -1, &select,
                           nullptr);
        size_t bytes = 0;
        int64_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            // Every column except done (column 4) is read as text; a NULL note adds nothing. Done
            // is added as its integer 0 or 1, matching the engine's one byte for true.
            for (int column : {0, 1, 2, 3, 5}) {
                const unsigned char* text = sqlite3_column_text(select, column);
                bytes += text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
            }
            bytes += static_cast<size_t>(sqlite3_column_int(select, 4));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (rows != kRows) fail(state, "wrong row count");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// Every benchmark here runs three fixed iterations on wall-clock time.
BENCHMARK(BM_EngineAppend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteAppend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineReadAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteReadAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

