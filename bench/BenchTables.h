#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>

// The task table on both sides of a benchmark, filled with the same rows.

// A fresh directory for this run's files.
std::string benchDirectory();

// A new, empty task table (any old one and its index removed), open and selected.
void createEngineTable(const std::string& path);
// Appends rows task rows to the selected table and commits them.
void appendEngineRows(int64_t rows);
// The four task tags on the selected table; answers whether all were built.
bool buildEngineTags();
// The folder of a closed task table of that many rows with its DATETIME tag, made once
// per size in this run's directory.
std::string datetimeTaskTable(int64_t rows);

// A new SQLite database holding an empty task table (with a deleted column).
sqlite3* createSqliteTable(const std::string& path);
// Inserts rows task rows in one transaction; answers whether it committed.
bool insertSqliteRows(sqlite3* db, int64_t rows);
// SQLite's indexes for the four task tags.
void createSqliteIndexes(sqlite3* db);
