// Single-task edits that must be on disk when they return: the engine commits each
// (record, note and keys synced) against SQLite committing one transaction per row in
// its default mode (rollback journal, synchronous FULL), on a thousand tasks with the
// four task indexes.

#include "BenchData.h"
#include "BenchTables.h"
#include "xbengine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kTasks = 1000;
constexpr int kEdits = 1000;

// The edit a user makes: a new description and, for one task in ten, a new note.
BenchTask edited(int edit) {
    BenchTask t = benchTask(static_cast<uint64_t>(edit % kTasks));
    t.descript = "Edited task " + std::to_string(edit);
    t.note = edit % 10 == 0 ? "Edited note " + std::to_string(edit) : std::string();
    return t;
}

void BM_EngineDurableEdits(benchmark::State& state) {
    createEngineTable(benchDirectory() + "/EDITS.DBF");
    appendEngineRows(kTasks);
    if (!buildEngineTags()) state.SkipWithError(xb_ErrorText());
    xb_SetOrder(0);
    for (auto _ : state) {
        for (int edit = 0; edit < kEdits; ++edit) {
            const BenchTask t = edited(edit);
            xb_Go(1 + edit % kTasks);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, t.descript.c_str());
            if (!t.note.empty()) xb_Replace("NOTE", XB_REPLACE_MEMO, t.note.c_str());
            if (!xb_Commit()) state.SkipWithError(xb_ErrorText());
        }
    }
    xb_CloseAll();
    state.SetItemsProcessed(state.iterations() * kEdits);
}

void BM_SqliteDurableEdits(benchmark::State& state) {
    sqlite3* db = createSqliteTable(benchDirectory() + "/edits.sqlite");
    insertSqliteRows(db, kTasks);
    createSqliteIndexes(db);
    sqlite3_stmt* withNote = nullptr;
    sqlite3_stmt* withoutNote = nullptr;
    sqlite3_prepare_v2(db, "UPDATE quill SET descript = ?, note = ? WHERE rowid = ?", -1, &withNote, nullptr);
    sqlite3_prepare_v2(db, "UPDATE quill SET descript = ? WHERE rowid = ?", -1, &withoutNote, nullptr);
    for (auto _ : state) {
        for (int edit = 0; edit < kEdits; ++edit) {
            const BenchTask t = edited(edit);
            sqlite3_stmt* update = t.note.empty() ? withoutNote : withNote;
            int column = 1;
            sqlite3_bind_text(update, column++, t.descript.c_str(), -1, SQLITE_TRANSIENT);
            if (!t.note.empty()) sqlite3_bind_text(update, column++, t.note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(update, column, 1 + edit % kTasks);
            if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(update);
        }
    }
    sqlite3_finalize(withNote);
    sqlite3_finalize(withoutNote);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kEdits);
}

}  // namespace

BENCHMARK(BM_EngineDurableEdits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteDurableEdits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
