// Index orders through the cursor layer: descriptions, switching by name, key searches,
// key texts and ranges.

#include "IndexSearch.h"
#include "MessageBoxes.h"
#include "StorageTestSupport.h"
#include "TableCursor.h"

#include <cstring>

using namespace storage;

namespace {

// Builds four records dated the 5th, 7th, 11th and 7th, with QTY 10 to 40 and DONE alternating
// false and true. It indexes four tags, then opens the table through the cursor layer with
// DATETIME controlling. The record buffer is sized from the field descriptions.
class IndexSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        xb_CloseAll();
        // Deleted records are visible and soft seek and exact are off, so each test starts from
        // the same engine settings.
        xb_SetDeleted(0);
        xb_SetSoftSeek(0);
        xb_SetExact(0);
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
        EngineStart();
        createTable(dir.path() + "/QUILL.DBF", {{"DATE", "C", 8, 0}, {"TIME", "C", 5, 0}, {"DESCRIPT", "C", 50, 0},
                                                 {"NOTE", "M", 10, 0}, {"DONE", "L", 1, 0}, {"QTY", "N", 5, 0}});
        const char* dates[] = {"19980105", "19980107", "19980111", "19980107"};
        for (int i = 0; i < 4; ++i) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, dates[i]);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, ("task " + std::to_string(i + 1)).c_str());
            const double qty = (i + 1) * 10;
            xb_Replace("QTY", XB_REPLACE_DOUBLE, &qty);
            const unsigned char done = i % 2;
            xb_Replace("DONE", XB_REPLACE_LOGICAL, &done);
        }
        xb_IndexTag("", "DATETIME", "DATE+TIME", 0, 0, "not Deleted()");
        xb_IndexTag("", "DATE", "DATE", 0, 0, "");
        xb_IndexTag("", "QTY", "QTY", 0, 0, "");
        xb_IndexTag("", "DONE", "DONE", 0, 0, "");
        xb_CloseAll();
        DatabaseOpen(dir.path().c_str(), database);
        ASSERT_EQ(TableOpen(database, "QUILL.DBF", "SXFOX", "DATETIME", false, true, cursor), rc::Success);
        std::vector<FieldDesc> fields(6);
        CursorFieldDescs(cursor, fields.data());
        record.assign(static_cast<size_t>(fields[5].offset + 4), ' ');
    }
    void TearDown() override {
        EngineStop();
        DatabaseClose(database);
        ui::setMessageHandler({});
    }
    // Reads the four-byte bookmark as an unsigned number in host byte order; the tests compare it
    // to record numbers.
    long recno() {
        uint8_t bookmark[4];
        CursorGetBookmark(cursor, bookmark);
        uint32_t n = 0;
        std::memcpy(&n, bookmark, 4);
        return static_cast<long>(n);
    }

    TempDirectory dir;
    uint32_t database = 0, cursor = 0;
    std::vector<uint8_t> record;
};

TEST_F(IndexSearchTest, OrdersAreDescribedAsExpressionOrFieldIndexes) {
    std::vector<IndexDesc> descriptions(4);
    // Alphabetical directory order gives DATE, DATETIME, DONE, QTY at positions 0 to 3.
    ASSERT_EQ(CursorIndexDescs(cursor, descriptions.data()), rc::Success);
    // Tags come in the directory's (alphabetical) order.
    EXPECT_STREQ(descriptions[1].tagName, "DATETIME");
    EXPECT_TRUE(descriptions[1].expressionIndex);
    EXPECT_STREQ(descriptions[1].keyExpression, "DATE+TIME");
    EXPECT_EQ(std::string(descriptions[1].fileName), dir.path() + "/QUILL.CDX");
    EXPECT_EQ(descriptions[1].keyLength, 255);
    // A key that is one field's name lists that field.
    EXPECT_STREQ(descriptions[0].tagName, "DATE");
    EXPECT_FALSE(descriptions[0].expressionIndex);
    ASSERT_EQ(descriptions[0].keyFieldCount, 1);
    // Key fields are 1-based field numbers: DATE is field 1 and QTY is field 6.
    EXPECT_EQ(descriptions[0].keyFields[0], 1);
    EXPECT_EQ(descriptions[3].keyFields[0], 6);
    IndexDesc controlling;
    EXPECT_EQ(CursorIndexDesc(cursor, 0, controlling), rc::Success);
    EXPECT_STREQ(controlling.tagName, "DATETIME");  // TableOpen made it controlling
    CursorSwitchIndex(cursor, nullptr);
    // Once no order controls the cursor, asking for order 0 reports NoIndexOrder.
    EXPECT_EQ(CursorIndexDesc(cursor, 0, controlling), rc::NoIndexOrder);
    // 77 is not an open cursor. Describing through it fails with NoWorkArea, while switching
    // through it still reports Success.
    EXPECT_EQ(CursorIndexDesc(77, 1, controlling), rc::NoWorkArea);
    EXPECT_EQ(CursorSwitchIndex(77, "DATE"), rc::Success);
}

TEST_F(IndexSearchTest, SwitchingByNameIgnoresDirectoryAndExtension) {
    // Only the base name counts, and "qty" selects the tag QTY.
    CursorSwitchIndex(cursor, "/somewhere/qty.cdx");
    CursorToStart(cursor);
    CursorFetchNext(cursor, false, record.data(), nullptr);
    IndexDesc d;
    CursorIndexDesc(cursor, 0, d);
    EXPECT_STREQ(d.tagName, "QTY");
}

TEST_F(IndexSearchTest, KeySearchesByMode) {
    char key[32];
    std::strcpy(key, "19980107");
    // Searching "19980107" in DATE+TIME order finds the first task of the 7th, record 2.
    EXPECT_EQ(KeySearch(cursor, SearchMode::Equal, true, key), rc::Success);
    EXPECT_EQ(recno(), 2);
    // Not found: 8710 and the cursor back where it was.
    std::strcpy(key, "19980106");
    // A failed search restores the previous position, record 2.
    EXPECT_EQ(KeySearch(cursor, SearchMode::Equal, true, key), rc::KeyNotFound);
    EXPECT_EQ(recno(), 2);
    // Greater than: the last character goes up by one, soft seek on, exact off.
    xb_SetSoftSeek(0);
    xb_SetExact(1);
    std::strcpy(key, "19980101");
    // The key is changed in place to "19980102", and the first key not below it belongs to record
    // 1, the 5th. The search changes soft seek and exact while it runs and then restores the
    // caller's values, as the two property reads check.
    EXPECT_EQ(KeySearch(cursor, SearchMode::Greater, true, key), rc::Success);
    EXPECT_STREQ(key, "19980102");
    EXPECT_EQ(recno(), 1);
    EXPECT_EQ(xb_SysProp(1000, 0), 0);  // the settings are back
    EXPECT_EQ(xb_SysProp(1002, 0), 1);
    xb_SetExact(0);
    std::strcpy(key, "19980107");
    // "19980107" becomes "19980108", which skips records 2 and 4 and lands on record 3, the 11th.
    EXPECT_EQ(KeySearch(cursor, SearchMode::Greater, true, key), rc::Success);
    EXPECT_EQ(recno(), 3);  // past both tasks of the 7th
    CursorSwitchIndex(cursor, "");
    // An empty name leaves no controlling order, so the search cannot run.
    EXPECT_EQ(KeySearch(cursor, SearchMode::Equal, true, key), rc::NoControllingIndex);
}

TEST_F(IndexSearchTest, KeyTextsFollowTheKeysType) {
    CursorToStart(cursor);
    CursorFetchNext(cursor, false, record.data(), nullptr);
    std::string key;
    KeyExtract(cursor, record.data(), key);
    // The DATETIME key is the date followed by the five blanks of the empty TIME.
    EXPECT_EQ(key, "19980105     ");
    CursorSwitchIndex(cursor, "QTY");
    KeyExtract(cursor, record.data(), key);
    // A numeric key comes back as trimmed number text, and a logical key as .F. for record 1.
    EXPECT_EQ(key, "10");
    CursorSwitchIndex(cursor, "DONE");
    KeyExtract(cursor, record.data(), key);
    EXPECT_EQ(key, ".F.");
    // A search by a record image finds the record with that image's key.
    CursorSwitchIndex(cursor, "QTY");
    std::vector<uint8_t> image = record;
    // The copied image now holds QTY 30 instead of 10, and searching by that image finds record 3,
    // whose QTY is 30.
    std::memcpy(image.data() + 73 + 1, "   30", 5);
    EXPECT_EQ(KeySearch(cursor, SearchMode::Equal, false, reinterpret_cast<char*>(image.data())), rc::Success);
    EXPECT_EQ(recno(), 3);
}

TEST_F(IndexSearchTest, RangesLimitTheWalkAndResetKeepsTheEnd) {
    char low[] = "19980107", high[] = "19980107";
    ASSERT_EQ(RangeSet(cursor, true, low, high), rc::Success);
    std::vector<long> seen;
    RecordProperties props;
    while (CursorFetchNext(cursor, false, record.data(), &props) == rc::Success) seen.push_back(props.recno);
    // A range from 19980107 to 19980107 yields only the two tasks of the 7th, records 2 and 4.
    EXPECT_EQ(seen, (std::vector<long>{2, 4}));
    // After the last record of the range the cursor stays after the last of the table.
    EXPECT_EQ(RangeReset(cursor), rc::Success);
    // After RangeReset the cursor stands past the end of the whole table, so the next fetch
    // reports EndOfData.
    EXPECT_EQ(CursorFetchNext(cursor, false, nullptr, nullptr), rc::EndOfData);
    xb_Select(static_cast<int>(cursor));
    xb_Query("QTY > 25");
    EXPECT_EQ(FilterDrop(cursor), rc::Success);
    // FilterDrop clears the filter set through xb_Query, leaving the engine with empty filter
    // text.
    EXPECT_STREQ(xb_DBFilter(), "");
}

}  // namespace
