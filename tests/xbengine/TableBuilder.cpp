/*
 * Test helpers shared by the engine tests. EngineTest::SetUp closes every area and resets the
 * engine's settings, so each test starts from the same state. createTable leaves the new table
 * open as the current area, and appendTask, buildTaskTags, memoText and checkAllTags all act on
 * that current area. readBytes, writeBytes and fileSize work on the files directly, without the
 * engine.
 */
#include "TableBuilder.h"

#include "Engine.h"
#include "IndexChecker.h"
#include "xbengine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

// The task table layout used across the tests: NOTE is a memo, DONE a logical, and the widths of
// 50 for DESCRIPT and 60 for KEYS are the longest values the tests write.
const std::vector<FieldSpec>& taskFields() {
    static const std::vector<FieldSpec> fields = {
        {"DATE", "C", 8, 0}, {"TIME", "C", 5, 0}, {"DESCRIPT", "C", 50, 0},
        {"NOTE", "M", 10, 0}, {"DONE", "L", 1, 0}, {"KEYS", "C", 60, 0},
    };
    return fields;
}

// The order is CreateNew with the field count, then one CreateField per field, then CreateExec. A
// failure is recorded but does not stop the test, and the area returned is 0 when creation failed.
int createTable(const std::string& path, const std::vector<FieldSpec>& fields) {
    const int area = xb_CreateNew(path.c_str(), "", 2, static_cast<int>(fields.size()));
    EXPECT_NE(area, 0) << xb_ErrorText();
    for (const auto& f : fields) EXPECT_EQ(xb_CreateField(f.name, f.type, f.width, f.decimals), 1) << xb_ErrorText();
    EXPECT_EQ(xb_CreateExec(), 1) << xb_ErrorText();
    return area;
}

void appendTask(const Task& t) {
    // An ASSERT here only returns from appendTask; the calling test goes on with a half-filled
    // record.
    ASSERT_EQ(xb_AppendBlank(), 1) << xb_ErrorText();
    ASSERT_EQ(xb_Replace("DATE", XB_REPLACE_TEXT, t.date.c_str()), 1) << xb_ErrorText();
    ASSERT_EQ(xb_Replace("TIME", XB_REPLACE_TEXT, t.time.c_str()), 1) << xb_ErrorText();
    ASSERT_EQ(xb_Replace("DESCRIPT", XB_REPLACE_TEXT, t.descript.c_str()), 1) << xb_ErrorText();
    ASSERT_EQ(xb_Replace("KEYS", XB_REPLACE_TEXT, t.keys.c_str()), 1) << xb_ErrorText();
    const unsigned char done = t.done ? 1 : 0;
    ASSERT_EQ(xb_Replace("DONE", XB_REPLACE_LOGICAL, &done), 1) << xb_ErrorText();
    // An empty note is never written, so that record gets no memo block and a blank pointer.
    if (!t.note.empty()) {
        ASSERT_EQ(xb_Replace("NOTE", XB_REPLACE_MEMO, t.note.c_str()), 1) << xb_ErrorText();
    }
}

const std::vector<TagSpec>& taskTags() {
    // The "not Deleted()" condition on DATETIME keeps deleted records out of the date order. The
    // other tags have no condition.
    static const std::vector<TagSpec> tags = {{"DATETIME", "DATE+TIME", "not Deleted()"},
                                              {"DESCRIPT", "upper(DESCRIPT)", ""},
                                              {"DONE", "DONE", ""},
                                              {"KEYS", "upper(KEYS)", ""}};
    return tags;
}

void buildTaskTags() {
    // Each tag goes into the current table's index. A failure is recorded and the next tag is
    // still built.
    for (const TagSpec& t : taskTags()) EXPECT_NE(xb_IndexTag("", t.name, t.key, 0, 0, t.condition), 0) << xb_ErrorText();
}

void openTaskTable(const std::string& path) {
    ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    // Tags are built only when the table has no index yet. Deleted records are made visible while
    // building, and the value SetDeleted returned is passed back afterwards.
    if (std::string(xb_IndexName(1)).empty()) {
        const int hidden = xb_SetDeleted(0);
        buildTaskTags();
        xb_SetDeleted(hidden);
    }
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint64_t fileSize(const std::string& path) {
    struct stat st {};
    // A file that is missing or cannot be stat'ed reads as size 0.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string memoText(const char* field) {
    // The memo is copied into a std::string and the engine's buffer is freed. A null memo reads as
    // "".
    char* memo = xb_GetMemo(field, 0);
    std::string text = memo ? memo : "";
    xb_MemDealloc(memo);
    return text;
}

std::string checkAllTags() {
    xb::WorkArea& area = xb::Engine::instance().current();
    // Checks orders 1 through count against the table and returns the first problem, prefixed with
    // its tag name. It returns an empty string when every order passes.
    for (int order = 1; order <= area.orders().count(); ++order) {
        const std::string problem = xb::checkIndex(area, *area.orders().order(order));
        if (!problem.empty()) return area.orders().order(order)->name() + ": " + problem;
    }
    return {};
}

void closeEverything() { EXPECT_EQ(xb_CloseAll(), 1) << xb_ErrorText(); }

void EngineTest::SetUp() {
    xb_CloseAll();
    xb_SetDeleted(0);
    xb_SetExact(0);
    xb_SetSoftSeek(0);
    xb_SetCentury(0);
    xb_SetDateFormat(0);
    xb_SetLockTimeout(1);
    // A block size of 64 matches kBlock in the memo tests, and each test that changes a setting
    // relies on this reset.
    xb_SetMemoBlockSize(64);
}

void EngineTest::TearDown() { closeEverything(); }
