// The table cursor layer on real files: opening, describing, moving, reading and writing
// fields and memos, with the result codes and information boxes the framework sees.

#include "CommaDecimalLocale.h"
#include "FullDiskSeam.h"
#include "MessageBoxes.h"
#include "StorageTestSupport.h"
#include "TableCursor.h"
#include "WideTable.h"
#include "xbengine.h"

#include <QString>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace storage;

namespace {

class TableCursor : public ::testing::Test {
protected:
    // Every test starts with the task table built directly through the engine with three records,
    // then reopened through the cursor layer; each message box's text is kept in boxes and
    // answered Ok.
    void SetUp() override {
        xb_CloseAll();
        xb_SetDeleted(0);
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes.push_back(r.text.toStdString());
            return QMessageBox::Ok;
        });
        ASSERT_EQ(EngineStart(), rc::Success);
        createTable(dir.path() + "/QUILL.DBF", {{"DATE", "C", 8, 0}, {"TIME", "C", 5, 0}, {"DESCRIPT", "C", 50, 0},
                                                 {"NOTE", "M", 10, 0}, {"DONE", "L", 1, 0}, {"KEYS", "C", 60, 0}});
        // Record 1 is full, record 2 is all blank with DONE "t", and record 3 holds the impossible
        // date 20260230 as plain text with DONE "Y".
        addTask("19980105", "first", "a note that is long enough", "T");
        addTask("", "", "", "t");
        addTask("20260230", "third", "", "Y");
        // The engine's own areas are closed so that the cursor layer opens the table afresh.
        xb_CloseAll();
        DatabaseOpen(nullptr, database);
        DbiSetDirectory(database, dir.path().c_str());
        ASSERT_EQ(TableOpen(database, "QUILL.DBF", "SXFOX", nullptr, false, true, cursor), rc::Success);
        fields.resize(6);
        ASSERT_EQ(CursorFieldDescs(cursor, fields.data()), rc::Success);
        CursorProperties props;
        CursorProps(cursor, props);
        // The buffer is the size the cursor reports, 134 bytes, with no byte for the deletion
        // flag: DESCRIPT starts at byte 13 and DONE at byte 73 in WritesFollowTheFieldsRules.
        record.assign(props.recordSize, ' ');
    }
    void TearDown() override {
        EngineStop();
        DatabaseClose(database);
        ui::setMessageHandler({});
    }
    // Rewinds and fetches forward recno times, so the buffer ends holding the recno-th visible
    // record and the code of the last fetch is answered; hidden records are skipped, so fetch(2)
    // can land on record 3.
    ResultCode fetch(int recno) {
        CursorToStart(cursor);
        ResultCode r = rc::Success;
        for (int i = 0; i < recno; ++i) r = CursorFetchNext(cursor, false, record.data(), nullptr);
        return r;
    }

    TempDirectory dir;
    uint32_t database = 0, cursor = 0;
    std::vector<FieldDesc> fields;
    std::vector<uint8_t> record;
    std::vector<std::string> boxes;
};

TEST_F(TableCursor, TheTaskTableIsDescribedForTheFramework) {
    struct Expected {
        const char* name;
        uint16_t type, subtype, units1, units2, offset, length;
    };
    // Offsets run from 1 and each text length is its width plus one: DATE at 1 with 9, TIME at 9
    // with 6. The memo has length 0, and the logical field length 2, the size of the uint16_t it
    // is read into.
    const Expected expected[] = {
        {"DATE", fieldtype::Text, 0, 8, 0, 1, 9},        {"TIME", fieldtype::Text, 0, 5, 0, 9, 6},
        {"DESCRIPT", fieldtype::Text, 0, 50, 0, 14, 51}, {"NOTE", fieldtype::Blob, fieldtype::MemoSubtype, 1, 0, 64, 0},
        {"DONE", fieldtype::Logical, 0, 1, 0, 74, 2},    {"KEYS", fieldtype::Text, 0, 60, 0, 75, 61},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].number, i + 1);
        EXPECT_STREQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].type, expected[i].type);
        EXPECT_EQ(fields[i].subtype, expected[i].subtype);
        EXPECT_EQ(fields[i].units1, expected[i].units1);
        EXPECT_EQ(fields[i].offset, expected[i].offset);
        EXPECT_EQ(fields[i].length, expected[i].length);
    }
    CursorProperties props;
    EXPECT_EQ(CursorProps(cursor, props), rc::Success);
    // 134 is the sum of the six widths; a bookmark is the 4-byte record number read back in
    // ARecordJustDeletedIsNoLongerVisible.
    EXPECT_EQ(props.recordSize, 134);
    EXPECT_EQ(props.fieldCount, 6);
    EXPECT_EQ(props.bookmarkSize, 4);
    // The cursor handle is the engine work area that holds the table under its alias.
    EXPECT_EQ(xb_WorkArea("QUILL"), static_cast<int>(cursor));
}

TEST_F(TableCursor, FieldsReadAsTheFrameworkSeesThem) {
    ASSERT_EQ(fetch(1), rc::Success);
    // 61 bytes fit the widest text field, KEYS, plus one.
    char text[61];
    bool blank = true;
    EXPECT_EQ(FieldRead(cursor, 3, record.data(), text, blank), rc::Success);
    EXPECT_FALSE(blank);
    EXPECT_STREQ(text, "first");
    uint16_t logical = 9;
    FieldRead(cursor, 5, record.data(), &logical, blank);
    EXPECT_EQ(logical, 1);

    ASSERT_EQ(fetch(2), rc::Success);
    // A blank field leaves the caller's buffer as it was, so this marker text survives the read.
    std::strcpy(text, "unchanged");
    FieldRead(cursor, 3, record.data(), text, blank);
    EXPECT_TRUE(blank);  // only spaces: blank, not an empty text
    EXPECT_STREQ(text, "unchanged");
    FieldRead(cursor, 1, record.data(), text, blank);
    EXPECT_TRUE(blank);
    FieldRead(cursor, 5, record.data(), &logical, blank);
    EXPECT_EQ(logical, 0);  // "t" is not "T"

    ASSERT_EQ(fetch(3), rc::Success);
    FieldRead(cursor, 5, record.data(), &logical, blank);
    EXPECT_EQ(logical, 0);  // neither is "Y"
}

TEST_F(TableCursor, DatesTravelAsDayNumbers) {
    EngineStop();
    createTable(dir.path() + "/DATED.DBF", {{"DUE", "D", 8, 0}});
    // Stored images go in through the engine directly; the blank one is eight spaces.
    for (const char* stored : {"19980105", "        ", "20260230"}) {
        xb_AppendBlank();
        std::string image(8, ' ');
        image.replace(0, 8, stored);
        xb_PutRecord(image.data());
    }
    xb_CloseAll();
    ASSERT_EQ(TableOpen(database, "DATED.DBF", "SXFOX", nullptr, false, true, cursor), rc::Success);
    std::vector<FieldDesc> dated(1);
    CursorFieldDescs(cursor, dated.data());
    EXPECT_EQ(dated[0].type, fieldtype::Date);
    // 8 bytes are the whole record of the one date field.
    std::vector<uint8_t> image(8);
    bool blank = false;
    int32_t day = 0;
    CursorToStart(cursor);
    CursorFetchNext(cursor, false, image.data(), nullptr);
    FieldRead(cursor, 1, image.data(), &day, blank);
    EXPECT_EQ(day, DayNumberOf18991230 + 35800);  // 5 January 1998 is 35800 days after 30 December 1899
    CursorFetchNext(cursor, false, image.data(), nullptr);
    FieldRead(cursor, 1, image.data(), &day, blank);
    EXPECT_TRUE(blank);
    CursorFetchNext(cursor, false, image.data(), nullptr);
    EXPECT_THROW(FieldRead(cursor, 1, image.data(), &day, blank), std::invalid_argument);  // 30 February

    // Day numbers at or before 30 December 1899 write a blank date, so both the base and 100 days
    // before it store eight spaces; one day after stores 18991231.
    const std::pair<int32_t, const char*> writes[] = {
        {DayNumberOf18991230, "        "}, {DayNumberOf18991230 - 100, "        "},
        {DayNumberOf18991230 + 1, "18991231"}, {DayNumberOf18991230 + 35800, "19980105"},
    };
    for (const auto& [number, stored] : writes) {
        EXPECT_EQ(FieldWrite(cursor, 1, image.data(), &number), rc::Success);
        EXPECT_EQ(std::string(image.begin(), image.end()), stored);
    }
}

TEST_F(TableCursor, WritesFollowTheFieldsRules) {
    ASSERT_EQ(fetch(1), rc::Success);
    EXPECT_EQ(FieldWrite(cursor, 1, record.data(), "19990101"), rc::Success);
    // Text longer than its width is cut to the 50 characters of DESCRIPT, not refused.
    EXPECT_EQ(FieldWrite(cursor, 3, record.data(), "a description longer than fifty characters, which is cut"), rc::Success);
    EXPECT_EQ(std::string(record.begin() + 13, record.begin() + 63),
              std::string("a description longer than fifty characters, which "));
    const uint16_t yes = 1;
    FieldWrite(cursor, 5, record.data(), &yes);
    EXPECT_EQ(record[73], 'T');
    // A null value writes F.
    FieldWrite(cursor, 5, record.data(), nullptr);
    EXPECT_EQ(record[73], 'F');
    EXPECT_EQ(RecordUpdate(cursor, record.data(), false), rc::Success);
    // The update is read back through the engine itself, which must first select the cursor's work
    // area.
    xb_Select(static_cast<int>(cursor));
    xb_GoTop();
    EXPECT_STREQ(xb_GetString("DATE"), "19990101");
}

TEST_F(TableCursor, NumbersThatDoNotFitLoseDecimalsOrAreRefused) {
    EngineStop();
    createTable(dir.path() + "/NUM.DBF", {{"AMOUNT", "N", 8, 2}, {"SMALL", "N", 3, 0}});
    xb_AppendBlank();
    xb_CloseAll();
    ASSERT_EQ(TableOpen(database, "NUM.DBF", "SXFOX", nullptr, false, true, cursor), rc::Success);
    std::vector<FieldDesc> numeric(2);
    CursorFieldDescs(cursor, numeric.data());
    // A numeric field with decimals is described as Double, one without as Integer.
    EXPECT_EQ(numeric[0].type, fieldtype::Double);
    EXPECT_EQ(numeric[1].type, fieldtype::Integer);
    // 11 bytes hold AMOUNT's 8 and SMALL's 3.
    std::vector<uint8_t> image(11, ' ');
    // A value that fits keeps both decimals; 123456.78 would need 9 characters, so a decimal goes,
    // giving 123456.8; 12345678.9 fills all 8 with its integer part, rounded to 12345679.
    const std::pair<double, const char*> doubles[] = {
        {12.5, "   12.50"}, {123456.78, "123456.8"}, {12345678.9, "12345679"}, {-0.5, "   -0.50"},
    };
    for (const auto& [value, text] : doubles) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FieldWrite(cursor, 1, image.data(), &value), rc::Success);
        EXPECT_EQ(std::string(image.begin(), image.begin() + 8), text);
    }
    const double tooBig = 1e9;
    // 1e9 has ten integer digits, more than 8 can hold, so it is refused and the image keeps the
    // last value written.
    EXPECT_EQ(FieldWrite(cursor, 1, image.data(), &tooBig), rc::ValueTooWide);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "   -0.50");
    const int16_t thousand = 1000, ninety = 90;
    // 1000 needs four digits in SMALL's three.
    EXPECT_EQ(FieldWrite(cursor, 2, image.data(), &thousand), rc::ValueTooWide);
    EXPECT_EQ(FieldWrite(cursor, 2, image.data(), &ninety), rc::Success);
    EXPECT_EQ(std::string(image.begin() + 8, image.end()), " 90");
}

// A user whose numbers have a decimal comma: the stored numbers keep their point, and
// read back as the same values.
TEST_F(TableCursor, NumbersTravelWithAPointUnderADecimalComma) {
    CommaDecimalLocale german;
    if (!german.active()) GTEST_SKIP() << "no de_DE locale can be built here";
    EngineStop();
    createTable(dir.path() + "/NUM.DBF", {{"AMOUNT", "N", 8, 2}});
    xb_AppendBlank();
    xb_CloseAll();
    ASSERT_EQ(TableOpen(database, "NUM.DBF", "SXFOX", nullptr, false, true, cursor), rc::Success);
    std::vector<FieldDesc> numeric(1);
    CursorFieldDescs(cursor, numeric.data());
    std::vector<uint8_t> image(9, ' ');
    const double written = 1234.5;
    ASSERT_EQ(FieldWrite(cursor, 1, image.data(), &written), rc::Success);
    // The stored text keeps a point though the process now writes numbers with a comma.
    EXPECT_EQ(std::string(image.begin() + 0, image.begin() + 8), " 1234.50");
    double read = 0;
    bool blank = true;
    ASSERT_EQ(FieldRead(cursor, 1, image.data(), &read, blank), rc::Success);
    EXPECT_EQ(read, 1234.5);
}

TEST_F(TableCursor, MovesAnswerTheEndOfDataCodes) {
    RecordProperties props;
    CursorToStart(cursor);
    // props receives the record number of what was fetched.
    EXPECT_EQ(CursorFetchNext(cursor, false, record.data(), &props), rc::Success);
    EXPECT_EQ(props.recno, 1u);
    // Record 1 is the first, so moving back from it answers the beginning code.
    EXPECT_EQ(CursorFetchPrior(cursor, false, record.data(), nullptr), rc::BeginningOfData);
    CursorToEnd(cursor);
    EXPECT_EQ(CursorFetchNext(cursor, false, nullptr, nullptr), rc::EndOfData);
    EXPECT_EQ(CursorFetchPrior(cursor, false, record.data(), &props), rc::Success);
    EXPECT_EQ(props.recno, 3u);
    // A bookmark is a record number in 4 bytes; 99 lies past the three records, so fetching the
    // current record answers the end code.
    const uint32_t pastTheEnd = 99;
    CursorToBookmark(cursor, reinterpret_cast<const uint8_t*>(&pastTheEnd));
    EXPECT_EQ(CursorFetchCurrent(cursor, false, record.data(), nullptr), rc::EndOfData);
    // Handles of no open table: a fetch answers the end code, a move to the start answers
    // NoWorkArea.
    EXPECT_EQ(CursorFetchNext(999, false, nullptr, nullptr), rc::EndOfData);
    EXPECT_EQ(CursorToStart(77), rc::NoWorkArea);
}

TEST_F(TableCursor, ARecordJustDeletedIsNoLongerVisible) {
    // With deleted records hidden, the record just deleted is not visible though the cursor still
    // sits on it, its bookmark still 2.
    xb_SetDeleted(1);
    ASSERT_EQ(fetch(2), rc::Success);
    EXPECT_EQ(RecordDelete(cursor), rc::Success);
    EXPECT_EQ(CursorFetchCurrent(cursor, false, record.data(), nullptr), rc::RecordNotVisible);
    uint8_t bookmark[4];
    CursorGetBookmark(cursor, bookmark);
    uint32_t recno = 0;
    std::memcpy(&recno, bookmark, 4);
    EXPECT_EQ(recno, 2u);
    ASSERT_EQ(fetch(2), rc::Success);  // now record 3
    RecordDelete(cursor);
    EXPECT_EQ(CursorFetchCurrent(cursor, false, record.data(), nullptr), rc::RecordNotVisible);
    EXPECT_EQ(CursorFetchNext(cursor, false, nullptr, nullptr), rc::EndOfData);  // the last record: at the end
    xb_SetDeleted(0);
}

TEST_F(TableCursor, AnEmptyTableEndsAtOnce) {
    createTable(dir.path() + "/EMPTY.DBF", {{"A", "C", 1, 0}});
    xb_Close();
    uint32_t empty = 0;
    // Opened with no driver name and both flags false.
    ASSERT_EQ(TableOpen(database, "EMPTY.DBF", nullptr, nullptr, false, false, empty), rc::Success);
    CursorToStart(empty);
    EXPECT_EQ(CursorFetchNext(empty, false, nullptr, nullptr), rc::EndOfData);
}

TEST_F(TableCursor, AppendedRecordsGoToTheEndWithTheirMemos) {
    // RecordInit prepares the buffer for a new record, and the memo goes into that buffer before
    // the record is appended.
    RecordInit(cursor, record.data());
    FieldWrite(cursor, 3, record.data(), "appended");
    char note[] = "a memo written before the record exists";
    EXPECT_EQ(MemoWrite(cursor, record.data(), 4, 0, static_cast<uint32_t>(std::strlen(note)), note), rc::Success);
    EXPECT_EQ(RecordAppend(cursor, false, record.data()), rc::Success);
    ASSERT_EQ(fetch(4), rc::Success);
    char text[100];
    uint32_t read = 0;
    // MemoRead hands over the whole memo even when fewer bytes are asked, and read receives its
    // length, equal to MemoSize.
    EXPECT_EQ(MemoRead(cursor, record.data(), 4, 0, 5, text, read), rc::Success);
    EXPECT_STREQ(text, "a memo written before the record exists");  // whole, though 5 were asked
    uint32_t size = 0;
    MemoSize(cursor, record.data(), 4, size);
    EXPECT_EQ(size, read);
    // Truncating empties the memo in the buffer, so its size reads back as 0.
    MemoTruncate(cursor, record.data(), 4);
    MemoSize(cursor, record.data(), 4, size);
    EXPECT_EQ(size, 0u);
}

// A post, an append or a delete that the engine cannot complete answers a result code
// whose message gives the engine's reason; the task stays as it was.
TEST_F(TableCursor, FailedChangesAreReportedWithTheEnginesReasonAndChangeNothing) {
    ASSERT_EQ(fetch(1), rc::Success);
    // Kept for comparing after the reopen: FieldWrite changes only the buffer, and nothing here
    // posts it.
    const std::vector<uint8_t> before = record;
    FieldWrite(cursor, 3, record.data(), "changed");
    char note[] = "a note the disk has no room for";
    {
        // Only the memo file is full here, so the memo write fails while the table file could
        // still grow.
        FullDiskSeam disk(".FPT");
        xb::setIoSeam(&disk);
        EXPECT_EQ(MemoWrite(cursor, record.data(), 4, 0, static_cast<uint32_t>(std::strlen(note)), note),
                  rc::EngineFailed);
        xb::setIoSeam(nullptr);
    }
    {
        // Now the table file is full, so an append, which grows it, fails, and ErrorText then
        // carries the system's reason.
        FullDiskSeam disk(".DBF");
        xb::setIoSeam(&disk);
        RecordInit(cursor, record.data());
        EXPECT_EQ(RecordAppend(cursor, false, record.data()), rc::EngineFailed);
        EXPECT_NE(ErrorText(rc::EngineFailed).find("No space left on device"), std::string::npos)
            << ErrorText(rc::EngineFailed);
        xb::setIoSeam(nullptr);
    }
    // Reopening reads the files as written: record 1 must equal the image kept before, and no
    // fourth record may exist.
    CursorClose(cursor);
    ASSERT_EQ(TableOpen(database, "QUILL.DBF", "SXFOX", nullptr, false, true, cursor), rc::Success);
    ASSERT_EQ(fetch(1), rc::Success);
    EXPECT_EQ(record, before);
    EXPECT_EQ(fetch(4), rc::EndOfData);
}

TEST_F(TableCursor, TablesOfManyFieldsAreDescribedWhole) {
    // 600 fields, and both the descriptor array and the field list must cover every one, up to
    // F600.
    writeFile(dir.path() + "/WIDE.DBF", wideTable(600));
    uint32_t wide = 0;
    ASSERT_EQ(TableOpen(database, "WIDE.DBF", "SXFOX", nullptr, false, true, wide), rc::Success);
    CursorProperties props;
    CursorProps(wide, props);
    ASSERT_EQ(props.fieldCount, 600);
    std::vector<FieldDesc> described(props.fieldCount);
    EXPECT_EQ(CursorFieldDescs(wide, described.data()), rc::Success);
    EXPECT_STREQ(described.back().name, "F600");
    CursorClose(wide);
    uint32_t list = 0;
    // The field list is a cursor of its own; each fetch fills one FieldDesc.
    ASSERT_EQ(FieldListOpen(database, "WIDE.DBF", "SXFOX", list), rc::Success);
    FieldDesc d;
    int listed = 0;
    while (CursorFetchNext(list, false, reinterpret_cast<uint8_t*>(&d), nullptr) == rc::Success) ++listed;
    EXPECT_EQ(listed, 600);
    CursorClose(list);
}

TEST_F(TableCursor, ASecondTableOfTheSameNameGetsANumberedAlias) {
    TempDirectory other;
    createTable(other.path() + "/QUILL.DBF", {{"A", "C", 1, 0}});
    xb_Close();
    uint32_t db2 = 0, second = 0;
    DatabaseOpen(other.path().c_str(), db2);
    ASSERT_EQ(TableOpen(db2, "QUILL.DBF", "SXFOX", nullptr, false, false, second), rc::Success);
    // The alias QUILL is taken by the task table, so the second table of that name gets QUILL_1.
    EXPECT_EQ(xb_WorkArea("QUILL_1"), static_cast<int>(second));
    uint32_t failed = 0;
    EXPECT_EQ(TableOpen(db2, "NOSUCH.DBF", "SXFOX", nullptr, false, false, failed), rc::OpenFailed);
    DatabaseClose(db2);
}

TEST_F(TableCursor, OperationsPutTheSelectedAreaBack) {
    createTable(dir.path() + "/OTHER.DBF", {{"A", "C", 1, 0}});
    // The table just created is the engine's selected area, not the cursor's.
    const int other = xb_WorkArea(nullptr);
    ASSERT_NE(other, static_cast<int>(cursor));
    fetch(2);
    CursorFetchCurrent(cursor, false, record.data(), nullptr);
    bool blank;
    char text[61];
    FieldRead(cursor, 3, record.data(), text, blank);
    EXPECT_EQ(xb_WorkArea(nullptr), other);
    // A failing call on an unknown handle must put the selection back too.
    EXPECT_EQ(CursorFetchNext(255, false, nullptr, nullptr), rc::NoWorkArea);
    EXPECT_EQ(xb_WorkArea(nullptr), other);
}

TEST_F(TableCursor, The200thDatabaseHasNoDirectory) {
    std::vector<uint32_t> opened;
    uint32_t handle = 0;
    // 199 more opens; a handle equal to database is not collected, so only those this test made
    // are closed.
    for (int i = 0; i < 199; ++i) {
        DatabaseOpen(dir.path().c_str(), handle);
        if (handle != database) opened.push_back(handle);
    }
    // The next open answers handle 200, and opening a table through it shows a box saying it has
    // no directory.
    DatabaseOpen(dir.path().c_str(), handle);
    EXPECT_EQ(handle, 200u);
    uint32_t none = 0;
    TableOpen(handle, "QUILL.DBF", "SXFOX", nullptr, false, false, none);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Could not find directory associated with this database");
    for (uint32_t h : opened) DatabaseClose(h);
}

TEST_F(TableCursor, TheFieldListHandsOutEachDescriptorThenEnds) {
    uint32_t handle = 0;
    // With a null driver name too, the field list answers the fixed handle FieldListHandle.
    ASSERT_EQ(FieldListOpen(database, "QUILL.DBF", nullptr, handle), rc::Success);
    EXPECT_EQ(handle, FieldListHandle);
    FieldDesc d;
    std::string names;
    while (CursorFetchNext(handle, false, reinterpret_cast<uint8_t*>(&d), nullptr) == rc::Success) names += std::string(d.name) + " ";
    EXPECT_EQ(names, "DATE TIME DESCRIPT NOTE DONE KEYS ");
    EXPECT_EQ(CursorClose(handle), rc::Success);
}

TEST_F(TableCursor, SmallServicesAnswerAsTheFrameworkExpects) {
    EXPECT_EQ(ErrorText(rc::OpenFailed), "File Open Error");
    EXPECT_EQ(ErrorText(rc::EndOfData), "IDAPI Error : 8706");
    char text[16];
    uint16_t length = 0;
    // This property answers a text and its length, 8.
    DbiGetProp(0, 0x40002, text, length);
    EXPECT_STREQ(text, "STANDARD");
    EXPECT_EQ(length, 8);
    // An unknown property shows a box with its number in eight hex digits.
    DbiGetProp(0, 0x1234, nullptr, length);
    EXPECT_EQ(boxes.back(), "DbiGetProp: iProp = 00001234");
    // Database handle 0 is refused with a box.
    DbiSetDirectory(0, "/tmp");
    EXPECT_EQ(boxes.back(), "DbiSetDirectory : hDb = 0");
    std::string path;
    // TablePath joins the database's directory and the table name.
    TablePath(database, "QUILL.DBF", path);
    EXPECT_EQ(path, dir.path() + "/QUILL.DBF");
}

}  // namespace
