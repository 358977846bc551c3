/*
 * Builds matching task tables in the xBase engine and in SQLite so that benchmarks compare like
 * with like. Both sides take each row from benchTask(i), store the same six fields, and index the
 * same four keys, with the date-time index leaving out deleted rows. The engine calls act on the
 * selected table, so createEngineTable has to come before appendEngineRows and buildEngineTags.
 * All files go in one temporary directory, made on first use and kept for the whole run.
 */
#include "BenchTables.h"

#include "BenchData.h"
#include "xbengine.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

// The static initialiser makes the directory only once. mkdtemp fills in the X's in place, which
// is why the pattern is a writable array. Failure aborts, since no benchmark could write its
// files.
std::string benchDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/quillet-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    return dir;
}

void createEngineTable(const std::string& path) {
    std::filesystem::remove(path);
    // Removes the index file beside the table: cutting the last three characters and adding CDX
    // turns QUILL.DBF into QUILL.CDX.
    std::filesystem::remove(path.substr(0, path.size() - 3) + "CDX");
    xb_CreateNew(path.c_str(), "", 2, 6);
    xb_CreateField("DATE", "C", 8, 0);
    xb_CreateField("TIME", "C", 5, 0);
    xb_CreateField("DESCRIPT", "C", 50, 0);
    xb_CreateField("NOTE", "M", 10, 0);
    xb_CreateField("DONE", "L", 1, 0);
    xb_CreateField("KEYS", "C", 60, 0);
    xb_CreateExec();
}

// All rows are committed once, at the end; zero or negative counts append nothing but still
// commit. Empty notes are never written, so the memo field stays blank for nine rows in ten.
void appendEngineRows(int64_t rows) {
    for (int64_t i = 0; i < rows; ++i) {
        const BenchTask t = benchTask(static_cast<uint64_t>(i));
        const unsigned char done = t.done;
        xb_AppendBlank();
        xb_Replace("DATE", XB_REPLACE_TEXT, t.date);
        xb_Replace("TIME", XB_REPLACE_TEXT, t.time);
        xb_Replace("DESCRIPT", XB_REPLACE_TEXT, t.descript.c_str());
        if (!t.note.empty()) xb_Replace("NOTE", XB_REPLACE_MEMO, t.note.c_str());
        // The logical field is passed as the address of a single byte holding 0 or 1.
        xb_Replace("DONE", XB_REPLACE_LOGICAL, &done);
        xb_Replace("KEYS", XB_REPLACE_TEXT, t.keys.c_str());
    }
    xb_Commit();
}

// The && chain stops at the first tag that fails, leaving the rest unbuilt.
bool buildEngineTags() {
    return xb_IndexTag("", "DATETIME", "DATE+TIME", 0, 0, "not Deleted()") &&
           xb_IndexTag("", "DESCRIPT", "upper(DESCRIPT)", 0, 0, "") && xb_IndexTag("", "DONE", "DONE", 0, 0, "") &&
           xb_IndexTag("", "KEYS", "upper(KEYS)", 0, 0, "");
}

// The cache is keyed by row count, so each size is built once per run; later calls return the
// folder unchecked. Only DATETIME is built, and the table is closed so that callers open it
// themselves.
std::string datetimeTaskTable(int64_t rows) {
    static std::map<int64_t, std::string> made;
    auto& dir = made[rows];
    if (dir.empty()) {
        dir = benchDirectory() + "/T" + std::to_string(rows);
        std::filesystem::create_directories(dir);
        createEngineTable(dir + "/QUILL.DBF");
        appendEngineRows(rows);
        xb_IndexTag("", "DATETIME", "DATE+TIME", 0, 0, "not Deleted()");
        xb_CloseAll();
    }
    return dir;
}

void createSqliteIndexes(sqlite3* db) {
    // Each index mirrors one engine tag, including the partial index over rows that are not
    // deleted. sqlite3_exec's result is ignored.
    for (const char* sql : {"CREATE INDEX datetime ON quill(date, time) WHERE NOT deleted",
                            "CREATE INDEX descript ON quill(upper(descript))", "CREATE INDEX done ON quill(done)",
                            "CREATE INDEX keys ON quill(upper(keys))"})
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

sqlite3* createSqliteTable(const std::string& path) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // deleted defaults to 0, so inserts that leave it out are live rows.
    sqlite3_exec(db,
                 "CREATE TABLE quill(date TEXT, time TEXT, descript TEXT, note TEXT, done INTEGER, keys TEXT, "
                 "deleted INTEGER NOT NULL DEFAULT 0)",
                 nullptr, nullptr, nullptr);
    return db;
}

bool insertSqliteRows(sqlite3* db, int64_t rows) {
    // One transaction around all the inserts avoids a commit per row. SQLITE_STATIC works here
    // because t outlives the step and reset of its own iteration. The result reflects only the
    // COMMIT.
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
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

