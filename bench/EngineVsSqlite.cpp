// Appending a million task-shaped records and reading them back in order: the xBase
// engine against SQLite doing the same rows in one transaction.

#include "BenchData.h"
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

constexpr int64_t kRows = 1'000'000;

std::string benchDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/quillet-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    return dir;
}

void fail(benchmark::State& state, const std::string& what) {
    state.SkipWithError(what.c_str());
}

// --- the engine ---------------------------------------------------------------

bool engineAppend(const std::string& path, int64_t rows) {
    std::filesystem::remove(path);
    if (!xb_CreateNew(path.c_str(), "", 2, 6)) return false;
    xb_CreateField("DATE", "C", 8, 0);
    xb_CreateField("TIME", "C", 5, 0);
    xb_CreateField("DESCRIPT", "C", 50, 0);
    xb_CreateField("NOTE", "M", 10, 0);
    xb_CreateField("DONE", "L", 1, 0);
    xb_CreateField("KEYS", "C", 60, 0);
    if (!xb_CreateExec()) return false;
    for (int64_t i = 0; i < rows; ++i) {
        const BenchTask t = benchTask(static_cast<uint64_t>(i));
        const unsigned char done = t.done;
        xb_AppendBlank();
        xb_Replace("DATE", XB_REPLACE_TEXT, t.date);
        xb_Replace("TIME", XB_REPLACE_TEXT, t.time);
        xb_Replace("DESCRIPT", XB_REPLACE_TEXT, t.descript.c_str());
        if (!t.note.empty()) xb_Replace("NOTE", XB_REPLACE_MEMO, t.note.c_str());
        xb_Replace("DONE", XB_REPLACE_LOGICAL, &done);
        xb_Replace("KEYS", XB_REPLACE_TEXT, t.keys.c_str());
    }
    const bool ok = xb_Commit() && xb_RecCount() == rows;
    xb_CloseAll();
    return ok;
}

void BM_EngineAppend(benchmark::State& state) {
    const std::string path = benchDirectory() + "/APPEND.DBF";
    for (auto _ : state) {
        resetPeakMemory();
        if (!engineAppend(path, kRows)) fail(state, xb_ErrorText());
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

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
        if (!xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2)) fail(state, xb_ErrorText());
        struct Text { int offset, width; };
        std::vector<Text> texts;
        for (const char* field : {"DATE", "TIME", "DESCRIPT", "KEYS"})
            texts.push_back({xb_FieldOffset(field) - 1, xb_FieldWidth(field)});
        const int done = xb_FieldOffset("DONE") - 1;
        const int note = xb_FieldOffset("NOTE") - 1;
        std::string image(static_cast<size_t>(xb_RecSize()), ' ');
        std::string value;
        size_t bytes = 0;
        int64_t rows = 0;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1), ++rows) {
            xb_GetRecord(image.data());
            for (const Text& t : texts) {
                value.assign(image, static_cast<size_t>(t.offset), static_cast<size_t>(t.width));
                value.erase(value.find_last_not_of(' ') + 1);
                bytes += value.size();
            }
            bytes += image[static_cast<size_t>(done)] == 'T';
            if (image[static_cast<size_t>(note) + 9] != ' ') {
                char* text = xb_GetMemo("NOTE", 0);
                bytes += text ? std::strlen(text) : 0;
                xb_MemDealloc(text);
            }
        }
        xb_CloseAll();
        if (rows != kRows) fail(state, "wrong row count");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["anon_MB"] = anonymousMegabytes();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// --- SQLite -------------------------------------------------------------------

bool sqliteAppend(const std::string& path, int64_t rows) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db,
                 "CREATE TABLE quill(date TEXT, time TEXT, descript TEXT, note TEXT, done INTEGER, keys TEXT, "
                 "deleted INTEGER NOT NULL DEFAULT 0)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO quill(date, time, descript, note, done, keys) VALUES (?, ?, ?, ?, ?, ?)", -1,
                       &insert, nullptr);
    for (int64_t i = 0; i < rows; ++i) {
        const BenchTask t = benchTask(static_cast<uint64_t>(i));
        sqlite3_bind_text(insert, 1, t.date, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, t.time, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, t.descript.c_str(), -1, SQLITE_STATIC);
        if (t.note.empty()) sqlite3_bind_null(insert, 4);
        else sqlite3_bind_text(insert, 4, t.note.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, t.done);
        sqlite3_bind_text(insert, 6, t.keys.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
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
        sqlite3_prepare_v2(db, "SELECT date, time, descript, note, done, keys FROM quill ORDER BY rowid", -1, &select,
                           nullptr);
        size_t bytes = 0;
        int64_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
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

BENCHMARK(BM_EngineAppend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteAppend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineReadAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteReadAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

