// Creating tables, writing every kind of value and reading it back after reopening.

#include "CommaDecimalLocale.h"
#include "TableBuilder.h"
#include "WideTable.h"
#include "xbengine.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Uses one field of each type the engine writes, including a memo field, so one table covers every
// value kind.
const std::vector<FieldSpec> kMixedFields = {
    {"NAME", "C", 10, 0}, {"PRICE", "N", 8, 2}, {"QTY", "N", 5, 0},
    {"DUE", "D", 8, 0},   {"PAID", "L", 1, 0},  {"REMARK", "M", 10, 0},
};

// Holds one record's input values, followed by the text that reading the record back must give.
struct Row {
    const char* name;
    double price;
    const char* qty;
    // The date is in stored form, year then month then day, as eight digits; an empty string
    // leaves the date blank.
    const char* due;  // stored form
    bool paid;
    const char* remark;
    // what reading gives back
    const char* priceText;
    const char* qtyText;
    // The date as mm/dd/yy; 19980105 gives "01/05/98", and a blank date gives "  /  /  ".
    const char* dueText;  // American date text
};

// The second row fills NAME to exactly its width of 10, and the third row leaves every value
// empty, so the blank forms of each type are checked.
const Row kRows[] = {
    {"Apples", 1.5, "12", "19980105", true, "crisp\r\nred", "    1.50", "   12", "01/05/98"},
    {"ABCDEFGHIJ", -99.99, "-1234", "20000229", false, "", "  -99.99", "-1234", "02/29/00"},
    {"", 0, "", "", false, "x", "    0.00", "     ", "  /  /  "},
    {"\xe9t\xe9", 12345.67, "99999", "99991231", true, "caf\xe9", "12345.67", "99999", "12/31/99"},
};

class CreateAndRead : public EngineTest {
protected:
    // Writes every row with a different replace kind per field, then closes and reopens the table,
    // so every value is read from the file rather than from memory.
    void writeAndReadEveryValueKind() {
        const std::string path = dir.file("MIXED.DBF");
        createTable(path, kMixedFields);
        for (const Row& r : kRows) {
            ASSERT_EQ(xb_AppendBlank(), 1);
            // The lower-case field name shows that the name lookup does not depend on case.
            ASSERT_EQ(xb_Replace("name", XB_REPLACE_TEXT, r.name), 1);
            ASSERT_EQ(xb_Replace("PRICE", XB_REPLACE_DOUBLE, &r.price), 1) << xb_ErrorText();
            ASSERT_EQ(xb_Replace("QTY", XB_REPLACE_TEXT, r.qty), 1) << xb_ErrorText();
            ASSERT_EQ(xb_Replace("DUE", XB_REPLACE_TEXT, r.due), 1) << xb_ErrorText();
            // A logical value is passed as a pointer to one unsigned char, not to a bool.
            const unsigned char paid = r.paid;
            ASSERT_EQ(xb_Replace("PAID", XB_REPLACE_LOGICAL, &paid), 1);
            ASSERT_EQ(xb_Replace("REMARK", XB_REPLACE_MEMO, r.remark), 1) << xb_ErrorText();
        }
        closeEverything();

        ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
        ASSERT_EQ(xb_RecCount(), 4);
        for (const Row& r : kRows) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(xb_GetTrimString("NAME"), std::string(r.name));
            // xb_GetString gives the stored text padded with blanks to the full width of 10, while
            // xb_GetTrimString drops the padding.
            EXPECT_EQ(std::strlen(xb_GetString("NAME")), 10u);
            EXPECT_STREQ(xb_GetString("PRICE"), r.priceText);
            EXPECT_STREQ(xb_GetString("QTY"), r.qtyText);
            EXPECT_STREQ(xb_GetDateString("DUE"), r.dueText);
            EXPECT_EQ(xb_GetLogical("PAID"), r.paid);
            EXPECT_EQ(memoText("REMARK"), r.remark);
            xb_Skip(1);
        }
        // Skipping once past the fourth record reaches end of file.
        EXPECT_EQ(xb_Eof(), 1);
    }
};

// The same write-and-read routine runs again under a comma-decimal locale in the test below.
TEST_F(CreateAndRead, EveryValueKindSurvivesCloseAndReopen) { writeAndReadEveryValueKind(); }

// A user whose numbers have a decimal comma still stores, reads and computes with the
// point that every xBase tool expects.
TEST_F(CreateAndRead, NumbersIgnoreTheProcessLocale) {
    CommaDecimalLocale german;
    // The test is skipped rather than failed when the system cannot build a de_DE locale.
    if (!german.active()) GTEST_SKIP() << "no de_DE locale can be built here";
    writeAndReadEveryValueKind();
    // STR(VAL("2.5") + 1, 6, 2) gives 3.5 right-aligned in 6 places with 2 decimals, so the point
    // must be both parsed and printed under the comma locale.
    EXPECT_STREQ(xb_EvalString("STR(VAL(\"2.5\") + 1, 6, 2)"), "  3.50");
    EXPECT_STREQ(xb_EvalString("STR(1.25 * 2, 6, 3)"), " 2.500");
    xb_GoTop();
    EXPECT_EQ(xb_EvalLogical("PRICE = 1.5"), 1);
    const double price = 2.75;
    ASSERT_EQ(xb_Replace("PRICE", XB_REPLACE_DOUBLE, &price), 1);
    EXPECT_STREQ(xb_GetString("PRICE"), "    2.75");
}

// Field offsets count from 1 because byte 0 of each record is the deletion flag.
TEST_F(CreateAndRead, FieldsAreDescribedInOrderWithImageOffsets) {
    createTable(dir.file("QUILL.DBF"), taskFields());
    ASSERT_EQ(xb_FieldCount(), 6);
    // Each offset is the one before it plus that field's width, so these offsets imply widths 8,
    // 5, 50, 10 and 1.
    const int offsets[] = {1, 9, 14, 64, 74, 75};
    for (int i = 1; i <= 6; ++i) {
        const FieldSpec& f = taskFields()[static_cast<size_t>(i - 1)];
        SCOPED_TRACE(f.name);
        EXPECT_STREQ(xb_FieldName(i), f.name);
        EXPECT_STREQ(xb_FieldType(f.name), f.type);
        EXPECT_EQ(xb_FieldWidth(f.name), f.width);
        EXPECT_EQ(xb_FieldDecimals(f.name), 0);
        EXPECT_EQ(xb_FieldNum(f.name), i);
        EXPECT_EQ(xb_FieldOffset(f.name), offsets[i - 1]);
    }
    // The record size of 134 leaves out the deletion flag; the file header states 135 for the same
    // record.
    EXPECT_EQ(xb_RecSize(), 134);
    // An out-of-range field number and an unknown field name both give an empty string, and the
    // unknown name also sets the error.
    EXPECT_STREQ(xb_FieldName(7), "");
    EXPECT_STREQ(xb_FieldType("NOSUCH"), "");
    EXPECT_NE(xb_Error(), 0);
}

TEST_F(CreateAndRead, NewFilesHaveTheFoxProLayout) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    appendTask({"20260105", "16:40", "Walk the dog", "", true, "home"});
    closeEverything();

    const auto bytes = readBytes(path);
    // The expected size is a 32-byte header, six 32-byte field descriptors, the 0x0D terminator,
    // one 135-byte record and the 0x1A end mark, 361 bytes in all.
    ASSERT_EQ(bytes.size(), 32u + 6 * 32 + 1 + 135 + 1);
    EXPECT_EQ(bytes[0], 0xF5);   // FoxPro with memo
    EXPECT_EQ(bytes[4], 1);      // record count
    // The header length is stored little-endian at bytes 8 and 9: 32 + 6 × 32 + 1 = 225.
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 225);
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 135);
    EXPECT_EQ(bytes[29], 0x03);  // Windows-1252
    EXPECT_EQ(bytes[224], 0x0D);
    EXPECT_EQ(bytes.back(), 0x1A);
    const std::string record(bytes.begin() + 225, bytes.begin() + 225 + 135);
    // The record starts with a blank deletion flag, followed by the date and the time.
    EXPECT_EQ(record.substr(0, 14), " 2026010516:40");
    // Record byte 74 is the one-byte field at offset 74, so a true value is stored as 'T'.
    EXPECT_EQ(record[74], 'T');
    // The new memo file holds only its 512-byte header.
    EXPECT_EQ(fileSize(dir.file("QUILL.FPT")), 512u);

    // A table without a memo field gets version byte 0x03 instead of 0xF5, and its memo file size
    // reads as 0.
    createTable(dir.file("PLAIN.DBF"), {{"NAME", "C", 4, 0}});
    closeEverything();
    EXPECT_EQ(readBytes(dir.file("PLAIN.DBF"))[0], 0x03);
    EXPECT_EQ(fileSize(dir.file("PLAIN.FPT")), 0u);
}

TEST_F(CreateAndRead, ImagesCopyWholeRecordsWithoutTheDeletionFlag) {
    createTable(dir.file("QUILL.DBF"), taskFields());
    appendTask({"20260105", "16:40", "Walk the dog", "", false, "home"});
    // The image buffer is exactly xb_RecSize() bytes because the deletion flag is not copied.
    std::string image(static_cast<size_t>(xb_RecSize()), '\0');
    ASSERT_EQ(xb_GetRecord(image.data()), 1);
    EXPECT_EQ(image.substr(0, 13), "2026010516:40");
    // Position 13 in the image is where the 12-character DESCRIPT text begins.
    image.replace(13, 12, "Feed the cat");
    ASSERT_EQ(xb_PutRecord(image.data()), 1);
    xb_GoTop();
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "Feed the cat");
    // Writing the image back leaves the record undeleted, since the image carries no flag.
    EXPECT_EQ(xb_Deleted(), 0);
}

// When text is null, the number is passed instead, through a pointer to the double.
struct BadValue {
    const char* field;
    int kind;
    const char* text;
    double number;
};

// Each refused value must return 0, set an error with a message, and leave every byte of the
// record as it was before.
TEST_F(CreateAndRead, ValuesThatDoNotFitAreRefusedAndChangeNothing) {
    createTable(dir.file("MIXED.DBF"), kMixedFields);
    ASSERT_EQ(xb_AppendBlank(), 1);
    const BadValue cases[] = {
        {"PRICE", XB_REPLACE_DOUBLE, nullptr, 1e6},      // 1000000.00 needs 10 places
        {"QTY", XB_REPLACE_DOUBLE, nullptr, 123456},
        {"QTY", XB_REPLACE_TEXT, "12a", 0},
        {"QTY", XB_REPLACE_TEXT, "1234567", 0},
        {"DUE", XB_REPLACE_TEXT, "20260230", 0},
        {"DUE", XB_REPLACE_DATE_TEXT, "13/01/26", 0},
        {"NAME", XB_REPLACE_DOUBLE, nullptr, 1},
        {"PAID", XB_REPLACE_TEXT + 1, "T", 0},
    };
    // Takes a copy of the blank record before any attempt, so each case is compared with that
    // untouched state.
    std::string before(static_cast<size_t>(xb_RecSize()), '\0');
    xb_GetRecord(before.data());
    for (const BadValue& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + (c.text ? c.text : std::to_string(c.number)));
        const void* value = c.text ? static_cast<const void*>(c.text) : &c.number;
        EXPECT_EQ(xb_Replace(c.field, c.kind, value), 0);
        EXPECT_NE(xb_Error(), 0);
        EXPECT_STRNE(xb_ErrorText(), "");
        std::string after(before.size(), '\0');
        xb_GetRecord(after.data());
        EXPECT_EQ(after, before);
    }
}

// Unlike numbers that do not fit, too-long text is accepted and cut to the field width of 10.
TEST_F(CreateAndRead, TextLongerThanTheFieldIsCutAtItsWidth) {
    createTable(dir.file("MIXED.DBF"), kMixedFields);
    xb_AppendBlank();
    ASSERT_EQ(xb_Replace("NAME", XB_REPLACE_TEXT, "0123456789ABC"), 1);
    EXPECT_STREQ(xb_GetString("NAME"), "0123456789");
}

struct DateTextCase {
    int format;
    bool century;
    const char* typed;
    const char* shown;
};

// Going by these cases, format 0 is mm/dd, 1 is yyyy.mm.dd, 2 is dd/mm, 4 is dd.mm and 5 is dd-mm,
// and century switches between a two-digit and a four-digit year.
TEST_F(CreateAndRead, DateTextsFollowTheDateFormatAndCentury) {
    createTable(dir.file("MIXED.DBF"), kMixedFields);
    xb_AppendBlank();
    const DateTextCase cases[] = {
        {0, false, "01/05/98", "01/05/98"},   {0, true, "01/05/1998", "01/05/1998"},
        {1, true, "1998.01.05", "1998.01.05"}, {2, false, "05/01/98", "05/01/98"},
        {4, true, "05.01.1998", "05.01.1998"}, {5, false, "05-01-98", "05-01-98"},
        {0, false, "  /  /  ", "  /  /  "},
    };
    for (const DateTextCase& c : cases) {
        SCOPED_TRACE(c.typed);
        xb_SetDateFormat(c.format);
        xb_SetCentury(c.century);
        ASSERT_EQ(xb_Replace("DUE", XB_REPLACE_DATE_TEXT, c.typed), 1) << xb_ErrorText();
        EXPECT_STREQ(xb_GetDateString("DUE"), c.shown);
    }
    // Resets the format to 0 without century, so "07/04/26" is read month first and stored as
    // 20260704.
    xb_SetDateFormat(0);
    xb_SetCentury(0);
    ASSERT_EQ(xb_Replace("DUE", XB_REPLACE_DATE_TEXT, "07/04/26"), 1);
    EXPECT_STREQ(xb_GetString("DUE"), "20260704");
}

struct BadDefinition {
    const char* why;
    std::vector<FieldSpec> fields;
};

// For each bad definition, CreateNew succeeds, but CreateExec fails with a message and the file is
// left with size 0.
TEST_F(CreateAndRead, BadDefinitionsAreRefusedWithoutWritingAFile) {
    const BadDefinition cases[] = {
        {"no fields", {}},
        {"duplicate name", {{"A", "C", 1, 0}, {"a", "C", 1, 0}}},
        {"name too long", {{"ABCDEFGHIJK", "C", 1, 0}}},
        {"name with a blank", {{"A B", "C", 1, 0}}},
        {"unknown type", {{"A", "X", 1, 0}}},
        {"date of width 6", {{"A", "D", 6, 0}}},
        {"decimals as wide as the number", {{"A", "N", 3, 2}}},
    };
    for (const BadDefinition& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.file("BAD.DBF");
        ASSERT_NE(xb_CreateNew(path.c_str(), "BAD", 2, 1), 0);
        for (const auto& f : c.fields) xb_CreateField(f.name, f.type, f.width, f.decimals);
        EXPECT_EQ(xb_CreateExec(), 0);
        EXPECT_STRNE(xb_ErrorText(), "");
        EXPECT_EQ(fileSize(path), 0u);
        // Closing after each case lets the next case create BAD.DBF again.
        xb_Close();
    }
}

// However many fields the format allows, a table opens and finds each by name at once.
TEST_F(CreateAndRead, TablesWithAnyNumberOfFieldsOpen) {
    // The counts start at 255 and go up to 2046, so tables with more fields than 255 are also
    // opened.
    for (const int count : {255, 600, 2046}) {
        SCOPED_TRACE(count);
        const std::string path = dir.file("WIDE" + std::to_string(count) + ".DBF");
        writeFile(path, wideTable(count));
        ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
        EXPECT_EQ(xb_FieldCount(), count);
        // wideTable gives the last field, F<count>, the value "a", so reading it checks that the
        // field is found by name.
        EXPECT_STREQ(xb_GetString(("F" + std::to_string(count)).c_str()), "a");
        EXPECT_EQ(xb_FieldNum("F1"), 1);
        closeEverything();
    }
}

TEST_F(CreateAndRead, ATableInUseIsNotReplaced) {
    const std::string path = dir.file("QUILL.DBF");
    // createTable returns the area of the new table, which is selected again after the failed
    // replace.
    const int first = createTable(path, taskFields());
    appendTask({"20260105", "", "Keep me", "", false, ""});
    xb_Commit();
    xb_CreateNew(path.c_str(), "OTHER", 2, 1);
    xb_CreateField("A", "C", 1, 0);
    EXPECT_EQ(xb_CreateExec(), 0);
    // Creating a table over a path that is open fails with an "in use" message, and the open table
    // keeps its record.
    EXPECT_NE(std::string(xb_ErrorText()).find("in use"), std::string::npos);
    xb_Close();
    xb_Select(first);
    xb_GoTop();
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "Keep me");
}

}  // namespace
