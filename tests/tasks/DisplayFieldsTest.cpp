// The grid's display fields of the task table: their order, looks and values.

#include "DisplayFields.h"
#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "TTable.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QLocale>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh table in its own temporary folder. Four rows are written through the
// engine, and the table is then opened through the dataset layer with the display fields defined
// before Open.
class DisplayFields : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Message boxes are answered OK at once, so none can block a test.
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-display-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why the pattern is a mutable string.
        dir = mkdtemp(pattern.data());
        storage::EngineStart();
        xb_CreateNew((dir + "/QUILL.DBF").c_str(), "XXXXXXXXXX", 2, 6);
        // Defines the six stored fields with their types and widths. NOTE is a memo and gets no
        // value below.
        for (auto [name, type, width] : {std::tuple{"DATE", "C", 8}, {"TIME", "C", 5}, {"DESCRIPT", "C", 50},
                                         {"NOTE", "M", 10}, {"DONE", "L", 1}, {"KEYS", "C", 60}})
            xb_CreateField(name, type, width, 0);
        ASSERT_EQ(xb_CreateExec(), 1);
        const std::string fullWidth(50, 'W');
        // The rows cover no date or time, a time just after midnight with DONE true, an impossible
        // 30 February, and a description filling all 50 characters.
        const char* rows[][4] = {{"", "", "no date or time", "F"},
                                 {"19980105", "00:05", "just after midnight", "T"},
                                 {"19980230", "12:00", "thirtieth of February", "F"},
                                 {"20261212", "23:59", fullWidth.c_str(), "F"}};
        for (const auto& r : rows) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, r[0]);
            xb_Replace("TIME", XB_REPLACE_TEXT, r[1]);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, r[2]);
            xb_Replace("DONE", XB_REPLACE_TEXT, r[3]);
        }
        // The engine's work areas are closed before the table opens the same file again through
        // the driver.
        xb_CloseAll();
        table.DatabaseName = QString::fromStdString(dir);
        table.TableName = "QUILL.DBF";
        // The display fields must exist before Open, so the table opens with them in place.
        tasks::defineDisplayFields(table);
        table.Open();
    }
    void TearDown() override {
        table.Close();
        storage::EngineStop();
        std::filesystem::remove_all(dir);
        ui::setMessageHandler({});
    }
    QString shown(const char* field) { return table.FieldByName(field).AsString(); }

    std::string dir;
    storage::StorageDriver driver;
    dataset::TTable table{driver};
};

TEST_F(DisplayFields, TheGridShowsFiveColumnsInOrder) {
    QStringList columns, order;
    for (const auto& f : table.Fields()) {
        order << f->FieldName();
        if (f->Visible) columns << f->DisplayLabel;
    }
    EXPECT_EQ(columns, QStringList({"Date", "Time", "Task", "Done?", "Key words"}));
    // The calculated fields come first and the stored fields follow. Only five fields are visible,
    // and their labels name the grid's columns.
    EXPECT_EQ(order, QStringList({"ShowDate", "ShowTime", "ShowDesc", "DESCRIPT", "NOTE", "IsDone", "DONE", "TIME",
                                  "DATE", "KEYS"}));
    EXPECT_EQ(table.FieldByName("ShowDate").DisplayWidth, 11);
    EXPECT_EQ(table.FieldByName("KEYS").DisplayWidth, 15);
}

TEST_F(DisplayFields, ValuesAreFormattedForReading) {
    // A calculated description carries one leading blank. An empty date or time gives an empty
    // text, and a false DONE shows as N.
    EXPECT_EQ(shown("ShowDate"), "");
    EXPECT_EQ(shown("ShowTime"), "");
    EXPECT_EQ(shown("ShowDesc"), " no date or time");
    EXPECT_EQ(shown("IsDone"), "N");
    table.Next();
    EXPECT_EQ(shown("ShowDate"), "5 Jan, 98");
    EXPECT_EQ(shown("ShowTime"), " 12:05am");
    EXPECT_EQ(shown("IsDone"), "Y");
    table.Next();
    EXPECT_EQ(shown("ShowDate"), "");  // 30 February is shown as no date
    EXPECT_EQ(shown("ShowTime"), " 12:00pm");
    table.Next();
    EXPECT_EQ(shown("ShowTime"), " 11:59pm");
    EXPECT_EQ(shown("ShowDesc"), " " + QString(50, 'W'));
}

TEST_F(DisplayFields, NothingIsCalculatedWhileTheTableOpens) {
    table.Close();
    int calls = 0;
    // The handler is wrapped to count its calls. With Tag at -1 it is still called but must leave
    // the description empty. Once Tag is 0, a refresh fills the description in.
    table.OnCalcFields = [&](dataset::TTable& t) {
        ++calls;
        tasks::TodoTableCalcFields(t);
    };
    table.Tag = -1;
    table.Open();
    EXPECT_EQ(shown("ShowDesc"), "");
    EXPECT_GT(calls, 0);
    table.Tag = 0;
    table.Refresh();
    EXPECT_EQ(shown("ShowDesc"), " no date or time");
}

}  // namespace
