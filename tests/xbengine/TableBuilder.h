#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Small helpers the engine tests share: defining tables, filling records, reading
// files as bytes.

struct FieldSpec {
    const char* name;
    const char* type;
    int width;
    int decimals;
};

// The six fields of the task table.
const std::vector<FieldSpec>& taskFields();

// Creates the table through the engine and leaves it open and selected; answers its area.
int createTable(const std::string& path, const std::vector<FieldSpec>& fields);

struct Task {
    std::string date;
    std::string time;
    std::string descript;
    std::string note;
    bool done = false;
    std::string keys;
};

// Appends one task to the selected task table.
void appendTask(const Task& task);

struct TagSpec {
    const char* name;
    const char* key;
    const char* condition;
};

// The four tags of the task table, in the order the program builds them.
const std::vector<TagSpec>& taskTags();
// Builds them on the selected table; a tag that cannot be built fails the test.
void buildTaskTags();
// Opens the task table exclusively, as the program does: an index the engine set aside
// (or that is missing) is built anew.
void openTaskTable(const std::string& path);

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
uint64_t fileSize(const std::string& path);
// The memo text of field, or an empty text when there is none.
std::string memoText(const char* field);
void closeEverything();
// Every open tag of the selected table, checked against the table: what is wrong, or
// an empty text.
std::string checkAllTags();

#include "TempDir.h"

#include <gtest/gtest.h>

// Each test starts with the engine's default settings and no open table, in a
// directory of its own.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir dir;
};
