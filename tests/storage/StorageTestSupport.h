/*
 * TempDirectory creates a unique directory under the system temp path and deletes it with
 * everything in it when destroyed. createTable describes the fields to the engine and creates the
 * table, failing the current test with the engine's error text. addTask appends to the currently
 * selected table. It sets the logical's byte directly in the raw record image rather than through
 * a typed replace.
 */
#pragma once

// What the storage tests share: a temporary directory and quick table building through
// the engine.

#include "xbengine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <tuple>


class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-storage-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDirectory() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void createTable(const std::string& path, std::initializer_list<std::tuple<const char*, const char*, int, int>> fields) {
    xb_CreateNew(path.c_str(), "XXXXXXXXXX", 2, static_cast<int>(fields.size()));
    for (const auto& [name, type, width, decimals] : fields) xb_CreateField(name, type, width, decimals);
    // ASSERT in a void helper returns only from the helper; the caller's test goes on unless it
    // checks for a fatal failure.
    ASSERT_EQ(xb_CreateExec(), 1) << xb_ErrorText();
}

inline void addTask(const char* date, const char* descript, const char* note, const char* done) {
    xb_AppendBlank();
    xb_Replace("DATE", XB_REPLACE_TEXT, date);
    xb_Replace("DESCRIPT", XB_REPLACE_TEXT, descript);
    if (*note) xb_Replace("NOTE", XB_REPLACE_MEMO, note);
    // The logical's byte as another program may have written it.
    std::string image(static_cast<size_t>(xb_RecSize()), ' ');
    xb_GetRecord(image.data());
    // Only the first character of done is stored.
    image[73] = *done;
    xb_PutRecord(image.data());
}

