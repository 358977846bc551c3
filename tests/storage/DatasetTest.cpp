// A table dataset over the storage driver, on real files: walking in an index order
// with a filter and hidden deleted records, calculated fields, editing, appending and
// deleting as the disk sees it, grid rows, and errors with the driver's texts.

#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "StorageTestSupport.h"
#include "TDataSource.h"
#include "TTable.h"
#include "TableCursor.h"

using dataset::TField;
using dataset::TTable;

namespace {

// Each test gets a fresh QUILL.DBF in its own temporary directory, holding five tasks of which the
// last is deleted, plus a DATETIME tag. The engine is closed again before the TTable is pointed at
// the file, so the dataset opens the table and its index itself.
class Dataset : public ::testing::Test {
protected:
    void SetUp() override {
        xb_CloseAll();
        // Turning deleted-record hiding on makes the deleted task invisible to every walk;
        // TearDown turns it off again because the setting belongs to the engine, not to the
        // fixture.
        xb_SetDeleted(1);
        // Every message box is answered Ok at once, so no test stops on a dialog.
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
        storage::EngineStart();
        createTable(dir.path() + "/QUILL.DBF", {{"DATE", "C", 8, 0}, {"TIME", "C", 5, 0}, {"DESCRIPT", "C", 50, 0},
                                                 {"NOTE", "M", 10, 0}, {"DONE", "L", 1, 0}, {"KEYS", "C", 60, 0}});
        const char* tasks[][3] = {{"19980107", "16:40", "c walk"}, {"", "", "a undated"}, {"19980107", "", "b untimed"},
                                  {"19980105", "09:00", "d earlier"}, {"19980110", "", "e deleted"}};
        // xb_AppendBlank makes the new blank record current, so the three Replace calls fill that
        // record; NOTE, DONE and KEYS stay blank.
        for (const auto& t : tasks) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, t[0]);
            xb_Replace("TIME", XB_REPLACE_TEXT, t[1]);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, t[2]);
        }
        // This runs after the loop, so only the last record appended, "e deleted", is deleted.
        xb_Delete();
        // The keys are DATE+TIME: a is all blanks, d "1998010509:00", b "19980107" plus five
        // blanks, c "1998010716:40". Blanks sort before digits, so the order is a, d, b, c, and
        // the deleted record is left out of the tag.
        xb_IndexTag("", "DATETIME", "DATE+TIME", 0, 0, "not Deleted()");
        xb_CloseAll();
        table.DatabaseName = QString::fromStdString(dir.path());
        table.TableName = "QUILL.DBF";
        table.Exclusive = true;
        table.setIndexName("DATETIME");
    }
    void TearDown() override {
        table.Close();
        storage::EngineStop();
        ui::setMessageHandler({});
        xb_SetDeleted(0);
    }
    // Collects the first letter of DESCRIPT for each record from First until Eof, so the string
    // spells the visiting order; the table is left at Eof.
    std::string walk() {
        std::string seen;
        for (table.First(); !table.Eof(); table.Next()) seen += table.FieldByName("DESCRIPT").AsString().toStdString()[0];
        return seen;
    }
    // Closes the dataset and reads the field through a separate read-only engine area in physical
    // order, joining trimmed values with "|". Deleted records stay hidden while deleted-record
    // hiding is on, and the table is left closed.
    std::string onDisk(const char* field) {
        table.Close();
        xb_Use((dir.path() + "/QUILL.DBF").c_str(), "CHECK", XB_READONLY, 2);
        std::string values;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) values += std::string(xb_GetTrimString(field)) + "|";
        xb_Close();
        return values;
    }

    // Members are destroyed in reverse order, so table and driver go before dir removes the files.
    TempDirectory dir;
    storage::StorageDriver driver;
    TTable table{driver};
};

TEST_F(Dataset, WalksTheIndexOrderPassingOverDeletedRecords) {
    table.Open();
    EXPECT_EQ(walk(), "adbc");
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "c walk");
    // Stepping back from the last record, c, reaches b in index order.
    table.Prior();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "b untimed");
    // From b, the third of four records, only two steps back are possible, to a, so MoveBy reports
    // -2 and sets Bof.
    EXPECT_EQ(table.MoveBy(-10), -2);
    EXPECT_TRUE(table.Bof());
    table.setIndexName("");
    // With no index the walk is in physical order, c, a, b, d, and e is still hidden.
    EXPECT_EQ(walk(), "cabd");
}

TEST_F(Dataset, AFilterNarrowsTheWalk) {
    table.Open();
    // The filter is set directly on the engine work area whose number is the cursor.
    xb_Select(static_cast<int>(table.cursor()));
    // Only b has a DATE beginning 199801 together with a blank TIME; a fails on its blank DATE,
    // and c and d have times.
    xb_Query("DATE = \"199801\" .and. TIME = \" \"");
    EXPECT_EQ(walk(), "b");
    xb_Query("");
    EXPECT_EQ(walk(), "adbc");
}

TEST_F(Dataset, CalculatedFieldsAreFilledForEachRecordFetched) {
    int calls = 0;
    // The returned reference is read again after Open and Next, so it must still name the field
    // then.
    TField& shown = table.addCalculatedField("Task", TField::Kind::Text, 50);
    table.OnCalcFields = [&](TTable& t) {
        ++calls;
        t.FieldByName("Task").SetAsString(t.FieldByName("DESCRIPT").AsString().toUpper());
    };
    table.Open();
    EXPECT_EQ(shown.AsString(), "A UNDATED");
    // Open may calculate more than once, so only the one extra call caused by Next is counted.
    const int afterOpen = calls;
    table.Next();
    EXPECT_EQ(shown.AsString(), "D EARLIER");
    EXPECT_EQ(calls, afterOpen + 1);
    EXPECT_TRUE(shown.Calculated());
}

TEST_F(Dataset, EditsAndAppendsReachTheDiskAndTheOrder) {
    table.Open();
    table.First();  // a undated
    table.Edit();
    table.FieldByName("DATE").SetAsString("19990101");
    // This text is stored in Windows-1252 on disk, as the memo check below shows.
    table.FieldByName("NOTE").SetAsString("caf\u00e9 \u20ac5");
    table.FieldByName("DONE").SetAsBoolean(true);
    table.Post();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "a undated");
    // a's key is now 19990101 plus a blank time, which is above every other date.
    EXPECT_EQ(walk(), "dbca");  // it moved to the end of the date order
    table.Append();
    table.FieldByName("DESCRIPT").SetAsString("f new");
    // 19980106 places f between d (the 5th) and b (the 7th).
    table.FieldByName("DATE").SetAsString("19980106");
    table.Post();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "f new");
    EXPECT_EQ(walk(), "dfbca");
    // Physical order: c, a with its new date, b, d, then f appended at the end.
    EXPECT_EQ(onDisk("DATE"), "19980107|19990101|19980107|19980105|19980106|");  // the deleted one hidden
    xb_Use((dir.path() + "/QUILL.DBF").c_str(), "CHECK", XB_READONLY, 2);
    // Record 2 is "a undated", the record edited above.
    xb_Go(2);
    char* memo = xb_GetMemo("NOTE", 0);
    EXPECT_STREQ(memo, "caf\xe9 \x80" "5");  // Windows-1252 on disk
    // The memo buffer comes from the engine and is given back to it.
    xb_MemDealloc(memo);
    EXPECT_EQ(xb_GetLogical("DONE"), 1);
    xb_Close();
}

TEST_F(Dataset, DeletingMakesTheNextRecordCurrentOrTheLastOne) {
    table.Open();
    table.First();
    table.Next();  // d
    // In the order a, d, b, c, deleting d makes the record after it, b, current.
    table.Delete();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "b untimed");
    table.Last();
    // c was the last record, so the one before it, b, becomes current.
    table.Delete();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "b untimed");
    EXPECT_EQ(walk(), "ab");
    table.First();
    table.Delete();
    // Two deletions remove the remaining a and b, leaving the table empty and at Eof.
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
}

TEST_F(Dataset, IndexDefinitionsAndMemoLines) {
    table.Open();
    const auto defs = table.IndexDefs();
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_STREQ(defs[0].tagName, "DATETIME");
    table.Edit();
    table.FieldByName("NOTE").SetAsString("line one\r\nline two");
    table.Post();
    // The stored CR LF splits the memo into two lines.
    EXPECT_EQ(table.FieldByName("NOTE").AsLines(), QStringList({"line one", "line two"}));
}

TEST_F(Dataset, CancelForgetsTheChanges) {
    table.Open();
    table.Edit();
    table.FieldByName("DESCRIPT").SetAsString("changed");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "a undated");
    // After Cancel the table is no longer being edited, so setting a field throws.
    EXPECT_THROW(table.FieldByName("DESCRIPT").SetAsString("not editing"), dataset::EDatabaseError);
}

TEST_F(Dataset, GridRowsComeFromAroundTheCurrentRecordWhichStays) {
    table.Open();
    table.First();
    table.Next();
    table.Next();  // b
    int current = -1;
    // With b current in the order a, d, b, c, the rows come back as d, b and c, and current gives
    // b's place among them.
    const auto rows = table.RowsAround(1, 5, current);
    ASSERT_EQ(rows.size(), 3u);  // d, b, c
    EXPECT_EQ(current, 1);
    // Column 2 of texts is DESCRIPT, the third field.
    EXPECT_EQ(rows[1].texts[2], "b untimed");
    EXPECT_EQ(rows[2].texts[2], "c walk");
    // Building the rows leaves b current, so Next goes on to c.
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "b untimed");
    table.Next();
    EXPECT_EQ(table.FieldByName("DESCRIPT").AsString(), "c walk");
}

TEST_F(Dataset, DriverErrorsCarryTheDriversText) {
    table.TableName = "NOSUCH.DBF";
    try {
        table.Open();
        FAIL() << "opened a missing table";
    } catch (const dataset::EDatabaseError& e) {
        // The message is the driver's own error text, not one made up by the dataset.
        EXPECT_STREQ(e.what(), "File Open Error");
    }
    EXPECT_FALSE(table.Active());
    table.TableName = "QUILL.DBF";
    table.Open();
    table.Edit();
    // This character has no form in the code page used on disk, so the assignment is rejected.
    EXPECT_THROW(table.FieldByName("DESCRIPT").SetAsString("\u4e2d"), dataset::EDatabaseError);
    EXPECT_THROW(table.FieldByName("NOSUCH"), dataset::EDatabaseError);
}

TEST_F(Dataset, DataLinksHearOfMovesAndChanges) {
    struct Counter : dataset::TDataLink {
        int scrolled = 0, changed = 0, active = 0;
        void dataSetScrolled() override { ++scrolled; }
        void recordChanged() override { ++changed; }
        void activeChanged() override { ++active; }
    } link;
    dataset::TDataSource source;
    source.setDataSet(&table);
    link.setDataSource(&source);
    // The baseline is taken after the link is attached, so only notifications caused by Open are
    // counted.
    const int activeBefore = link.active;
    table.Open();
    EXPECT_GT(link.active, activeBefore);
    const int before = link.scrolled;
    table.Next();
    EXPECT_EQ(link.scrolled, before + 1);
    // While controls are disabled, moves are not reported. EnableControls then sends a single
    // catch-up scroll.
    table.DisableControls();
    table.Next();
    EXPECT_EQ(link.scrolled, before + 1);
    table.EnableControls();
    EXPECT_EQ(link.scrolled, before + 2);
    table.Append();
    EXPECT_EQ(link.changed, 1);
    // Cancel drops the blank appended record so nothing is posted.
    table.Cancel();
}

}  // namespace
