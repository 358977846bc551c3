// The bridge's engine operations on the task table behind a dataset.

#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "StorageTestSupport.h"
#include "StoreBridge.h"
#include "TTable.h"
#include "TableCursor.h"

using dataset::TTable;

namespace {

class StoreBridge : public ::testing::Test {
protected:
    // Every test starts with closed work areas, deleted records hidden and soft seek off, and any
    // message box is answered Ok without being shown. The table file is made through the bridge
    // with its six task fields, and each test opens it itself through table.
    void SetUp() override {
        xb_CloseAll();
        xb_SetDeleted(1);
        xb_SetSoftSeek(0);
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
        storage::EngineStart();
        source.setDataSet(&table);
        bridge.setDataSource(&source);
        path = QString::fromStdString(dir.path() + "/QUILL.DBF");
        ASSERT_TRUE(bridge.CreateNew(path, 2, 6));
        // The widths 8+5+50+10+1+60 add up to the record size of 134 that CreatesTheTaskTable
        // expects.
        for (auto [name, type, width] : {std::tuple{"DATE", "C", 8}, {"TIME", "C", 5}, {"DESCRIPT", "C", 50},
                                         {"NOTE", "M", 10}, {"DONE", "L", 1}, {"KEYS", "C", 60}})
            bridge.CreateField(name, type, width, 0);
        ASSERT_TRUE(bridge.CreateExec());
        table.DatabaseName = QString::fromStdString(dir.path());
        table.TableName = "QUILL.DBF";
        table.Exclusive = true;
    }
    // The table closes before the engine stops, and the settings SetUp changed are put back.
    void TearDown() override {
        table.Close();
        storage::EngineStop();
        ui::setMessageHandler({});
        xb_SetDeleted(0);
    }
    // The dates are appended out of order, 07, 05, 11, so an index on DATE reorders them while
    // their record numbers stay 1, 2 and 3.
    void addTasks() {
        for (const char* date : {"19980107", "19980105", "19980111"}) {
            table.Append();
            table.FieldByName("DATE").SetAsString(date);
            table.FieldByName("DESCRIPT").SetAsString(QString("on ") + date);
            table.Post();
        }
    }
    QString task() { return table.FieldByName("DESCRIPT").AsString(); }

    TempDirectory dir;
    storage::StorageDriver driver;
    TTable table{driver};
    dataset::TDataSource source;
    TStoreBridge bridge;
    QString path;
};

TEST_F(StoreBridge, CreatesTheTaskTable) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/QUILL.DBF"));
    table.Open();
    EXPECT_EQ(bridge.RecSize(), 134);
    EXPECT_EQ(bridge.RecCount(), 0);
    EXPECT_EQ(bridge.RecNo(), 1);  // an empty table: RecCount + 1
}

TEST_F(StoreBridge, TagsOrdersAndSeeks) {
    table.Open();
    addTasks();
    EXPECT_NE(bridge.IndexTag("", "DATETIME", "DATE+TIME", 0, false, "not Deleted()"), 0);
    EXPECT_EQ(table.IndexName(), "DATETIME");
    // SetOrder answers the order in force before the call: 1 while DATETIME is current, then 0
    // after the switch back to natural order.
    EXPECT_EQ(bridge.SetOrder(0), 1);
    EXPECT_EQ(table.IndexName(), "");
    EXPECT_EQ(bridge.SetOrder(bridge.TagArea("DATETIME")), 0);
    EXPECT_EQ(bridge.SetOrder(9), 1);  // beyond the definitions: nothing changes
    EXPECT_EQ(table.IndexName(), "DATETIME");
    table.First();
    EXPECT_EQ(task(), "on 19980105");
    EXPECT_TRUE(bridge.Seek("19980111"));
    EXPECT_EQ(task(), "on 19980111");
    EXPECT_EQ(bridge.RecNo(), 3);
    // 19980108 falls between the second and third keys; without soft seek the seek fails at the
    // end, with it the seek still fails but stops on the next higher key, 19980111.
    EXPECT_FALSE(bridge.Seek("19980108"));
    EXPECT_TRUE(table.Eof());  // a key not found leaves the table at its end
    xb_SetSoftSeek(1);
    EXPECT_FALSE(bridge.Seek("19980108"));
    EXPECT_EQ(task(), "on 19980111");
    xb_SetSoftSeek(0);
    // Go moves by record number, not by index position: record 1 is the first appended, 19980107.
    bridge.Go(1);
    EXPECT_EQ(task(), "on 19980107");
    EXPECT_EQ(bridge.TagName(1), "DATETIME");
    EXPECT_EQ(bridge.IndexName(1), QString::fromStdString(dir.path() + "/QUILL.CDX"));
}

TEST_F(StoreBridge, AFilterGivenWhileClosedWaitsForTheTable) {
    // A filter given while the table is closed answers 0 and is kept until the open.
    EXPECT_EQ(bridge.Query("DATE = \"1998010\""), 0);
    EXPECT_EQ(bridge.Filter(), "DATE = \"1998010\"");
    table.Open();  // the waiting filter reaches the engine
    EXPECT_EQ(bridge.DBFilter(), "DATE = \"1998010\"");
    addTasks();
    table.First();
    int seen = 0;
    // Only the two dates beginning with 1998010 pass, 19980107 and 19980105; 19980111 does not.
    for (; !table.Eof(); table.Next()) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(bridge.DBFilter(), "DATE = \"1998010\"");
    // An incomplete expression is only tested: it answers 0 and leaves the filter in place.
    EXPECT_EQ(bridge.QueryTest("DATE ="), 0);
    EXPECT_EQ(bridge.Query(""), 1);
    EXPECT_EQ(bridge.DBFilter(), "");
}

TEST_F(StoreBridge, PackRemovesDeletedTasks) {
    table.Open();
    addTasks();
    table.First();
    // SetUp hides deleted records, and Pack then removes the deleted one so only two are counted.
    table.Delete();
    bridge.Pack();
    EXPECT_EQ(bridge.RecCount(), 2);
}

TEST_F(StoreBridge, OperationsLeaveTheSelectedAreaAsTheyFoundIt) {
    table.Open();
    // Creating OTHER makes it the selected work area; each bridge call below works on the task
    // table and must leave OTHER selected.
    xb_CreateNew((dir.path() + "/OTHER.DBF").c_str(), "OTHER", 2, 1);
    xb_CreateField("A", "C", 1, 0);
    xb_CreateExec();
    const int other = xb_WorkArea(nullptr);
    bridge.RecCount();
    bridge.Query("");
    bridge.SetOrder(0);
    EXPECT_EQ(xb_WorkArea(nullptr), other);
}

TEST_F(StoreBridge, ExtraIndexesWithoutExtensionGetTheTablesKind) {
    table.Open();
    addTasks();
    const QString extra = QString::fromStdString(dir.path() + "/EXTRA");
    ASSERT_NE(bridge.IndexTag(extra + ".IDX", "BYDESC", "DESCRIPT", 0, false, ""), 0);
    // Once closed, the tag is unknown until the extra index is named again, here without its
    // extension.
    bridge.CloseIndexes();
    EXPECT_EQ(bridge.TagArea("BYDESC"), 0);
    bridge.setExtraIndexes({extra});
    EXPECT_NE(bridge.TagArea("BYDESC"), 0);
    EXPECT_EQ(bridge.IndexName(bridge.TagArea("BYDESC")), extra + ".IDX");
}

TEST_F(StoreBridge, TextsBecomeEngineArguments) {
    TCStringList texts;
    // Add answers false for text the code page cannot hold and stores an empty string in its
    // place, as item(2) shows; é becomes its single code page byte.
    EXPECT_TRUE(texts.Add("caf\u00e9"));
    EXPECT_TRUE(texts.Add(QString()));
    EXPECT_FALSE(texts.Add("\u4e2d"));
    EXPECT_TRUE(texts.Add(QString(3000, 'x')));  // whole, however long
    EXPECT_STREQ(texts.item(0), "caf\xe9");
    EXPECT_STREQ(texts.item(1), "");
    EXPECT_STREQ(texts.item(2), "");
    EXPECT_EQ(std::strlen(texts.item(3)), 3000u);
    EXPECT_EQ(texts.Count(), 4);
    TCStringList paths;  // file names keep the system's spelling, beyond the code page
    paths.AddFileName("/tmp/caf\u00e9 \u65e5\u672c/QUILL.DBF");
    EXPECT_STREQ(paths.item(0), "/tmp/caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac/QUILL.DBF");
}

}  // namespace
