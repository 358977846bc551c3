// Tables, memos and header variants written by other xBase tools.

#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Joins the directory given by the QUILLET_FIXTURES macro with a path relative to it.
std::string fixture(const std::string& name) { return std::string(QUILLET_FIXTURES) + "/" + name; }

class Fixtures : public EngineTest {
protected:
    // Opens read-only, so the fixture files are never written. An ASSERT failure in this helper
    // returns from the helper only, so the calling test goes on.
    void open(const std::string& name) {
        ASSERT_NE(xb_Use(fixture(name).c_str(), "", XB_READONLY, 2), 0) << xb_ErrorText();
    }
    // The field list as "NAME:T:width:decimals" joined by blanks.
    static std::string structure() {
        std::string out;
        for (int i = 1; i <= xb_FieldCount(); ++i) {
            const std::string name = xb_FieldName(i);
            // A character field NAME of width 30 adds "NAME:C:30:0", preceded by a blank for every
            // field after the first.
            out += (i > 1 ? " " : "") + name + ":" + xb_FieldType(name.c_str()) + ":" +
                   std::to_string(xb_FieldWidth(name.c_str())) + ":" + std::to_string(xb_FieldDecimals(name.c_str()));
        }
        return out;
    }
    // Walks every record, reading every field and memo; answers how many records it met.
    static int readEverything() {
        int records = 0;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
            ++records;
            for (int i = 1; i <= xb_FieldCount(); ++i) {
                const std::string name = xb_FieldName(i);
                xb_GetString(name.c_str());
                EXPECT_EQ(xb_Error(), 0) << name << ": " << xb_ErrorText();
                const std::string type = xb_FieldType(name.c_str());
                // Fields of types M, G and W are also read through xb_GetMemo, and the buffer it
                // returns is handed back to xb_MemDealloc.
                if (type == "M" || type == "G" || type == "W") {
                    xb_MemDealloc(xb_GetMemo(name.c_str(), 0));
                    EXPECT_EQ(xb_Error(), 0) << name << ": " << xb_ErrorText();
                }
            }
        }
        return records;
    }
};

// A null structure skips the field-list comparison for that file.
struct FixtureCase {
    const char* file;
    int records;
    const char* structure;
};

// The record count from xb_RecCount must equal the number of records the walk meets.
// closeEverything between cases makes each open start without the previous table.
TEST_F(Fixtures, EveryTableOpensListsItsFieldsAndReadsThrough) {
    const FixtureCase cases[] = {
        {"vfp-foxunit-results/FXUResults.DBF", 18,
         "TCLASS:C:110:0 TPATH:C:120:0 TNAME:C:130:0 LOCATION:I:4:0 SUCCESS:L:1:0 TLASTRUN:T:8:0 TELAPSED:N:10:3 "
         "TRUN:L:1:0 FAIL_ERROR:M:4:0 MESSAGES:M:4:0 EXPECTED:M:4:0 ACTUAL:M:4:0"},
        {"vfp-foxbin2prg-tags/fb2p_dbf.dbf", 5, "NOMBRE:C:30:0 EDAD:N:3:0 ID:I:4:0 BIGTEXT:M:4:0 DEPTO:C:10:0"},
        {"vfp-foxbin2prg-tags/fb2p_depto.dbf", 1, "DEPTO:C:10:0 DESCRIP:C:50:0"},
        {"vfp-foxbin2prg-tags/fb2p_free.dbf", 4,
         "CARACTER:C:30:0 FECHA:D:8:0 FECHORA:T:8:0 LOGICO:L:1:0 DOBLE:B:8:5 FLOTANTE:F:10:6 NUMERICO:N:12:3 "
         "BLOB:W:4:0 MONEDA:Y:8:4 GENERAL:G:4:0 ENTERO:I:4:0 NOTAS:M:4:0 VAR_BINARY:Q:35:0 VAR_CHAR:V:36:0 "
         "NOTASBIN:M:4:0 CARC_BIN:C:30:0 VARCHARBIN:V:37:0 ID_AUTOINC:I:4:0"},
        {"vfp-coderef-logical/vfp2c32front_ref.DBF", 92, nullptr},
        {"vfp-pledges-logical/pledges.DBF", 25,
         "PLEDGEID:I:4:0 DONORID:I:4:0 CAMPAIGNID:I:4:0 DATEPLEDGE:D:8:0 AMOUNTPLED:Y:8:4 PAID:L:1:0 "
         "DATEPAID:D:8:0 PAYTYPE:N:1:0"},
        {"vfp-thor-deleted/toolhotkeyassignments.dbf", 47, "ID:I:4:0 PRGNAME:C:60:0 HOTKEYID:I:4:0"},
        {"vfp-northwind-orders/orders.dbf", 830, nullptr},
        {"dbase3-dbt/dbase_83.dbf", 67, nullptr},
        {"dbase4-dbt/dbase_8b.dbf", 10,
         "CHARACTER:C:100:0 NUMERICAL:N:20:2 DATE:D:8:0 LOGICAL:L:1:0 FLOAT:F:20:18 MEMO:M:10:0"},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        EXPECT_EQ(xb_RecCount(), c.records);
        if (c.structure) {
            EXPECT_EQ(structure(), c.structure);
        }
        EXPECT_EQ(readEverything(), c.records);
        closeEverything();
    }
}

// Four records carry a failure report in FAIL_ERROR, each holding the "------Assertion Failure"
// line between newlines. Exactly one record has EXPECTED text, one has ACTUAL text, and none has
// MESSAGES. The first record shows how an integer, a datetime (as YYYYMMDDhhmmss) and a logical
// read back.
TEST_F(Fixtures, FoxUnitResultsHoldTheirMemoReports) {
    open("vfp-foxunit-results/FXUResults.DBF");
    int failures = 0, expected = 0, actual = 0, messages = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        const std::string failure = memoText("FAIL_ERROR");
        if (!failure.empty()) {
            ++failures;
            EXPECT_NE(failure.find("Assertion Failure"), std::string::npos);
            EXPECT_NE(failure.find("\n------Assertion Failure\n"), std::string::npos);
        }
        expected += !memoText("EXPECTED").empty();
        actual += !memoText("ACTUAL").empty();
        messages += !memoText("MESSAGES").empty();
    }
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(expected, 1);
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(messages, 0);
    xb_GoTop();
    EXPECT_STREQ(xb_GetTrimString("TCLASS"), "ThorTest");
    EXPECT_STREQ(xb_GetString("LOCATION"), "1");
    EXPECT_STREQ(xb_GetString("TLASTRUN"), "20160920225831");
    EXPECT_EQ(xb_GetLogical("SUCCESS"), 0);
}

// The five records carry the names Fer to Fer5, ages 45 to 49 padded to the width-3 field, and the
// listed IDs. Every record has the same DEPTO, and its empty BIGTEXT memo gives nullptr.
TEST_F(Fixtures, FoxBinTablesReadTheirValues) {
    open("vfp-foxbin2prg-tags/fb2p_dbf.dbf");
    std::string names, ages, ids;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        names += std::string(xb_GetTrimString("NOMBRE")) + ",";
        ages += std::string(xb_GetString("EDAD")) + ",";
        ids += std::string(xb_GetString("ID")) + ",";
        EXPECT_STREQ(xb_GetTrimString("DEPTO"), "D.1.C");
        EXPECT_EQ(xb_GetMemo("BIGTEXT", 0), nullptr);
    }
    EXPECT_EQ(names.substr(0, 4), "Fer,");
    EXPECT_EQ(names.substr(names.size() - 5), "Fer5,");
    EXPECT_EQ(ages, " 45, 46, 47, 48, 49,");
    EXPECT_EQ(ids, "18,22,24,26,28,");
    closeEverything();

    // Three of the NOTAS memos hold 40 bytes each, carriage return, line feed and high bytes kept
    // as stored. At least one VAR_CHAR value reads back as 18 characters from a field declared 36
    // wide.
    open("vfp-foxbin2prg-tags/fb2p_free.dbf");
    std::vector<size_t> varCharLengths;
    int notes = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        const std::string note = memoText("NOTAS");
        if (!note.empty()) {
            ++notes;
            EXPECT_EQ(note.size(), 40u);
            EXPECT_NE(note.find("notas TXT.\r\n\xe1\xe9\xed\xf3\xfa"), std::string::npos);
        }
        varCharLengths.push_back(std::string(xb_GetString("VAR_CHAR")).size());
    }
    EXPECT_EQ(notes, 3);
    EXPECT_NE(std::find(varCharLengths.begin(), varCharLengths.end(), 18u), varCharLengths.end());
}

// xb_SetCentury(1) makes xb_GetDateString show a four-digit year, while xb_GetString keeps the
// stored YYYYMMDD form. FREIGHT keeps all four of its decimals.
TEST_F(Fixtures, NullsAndDatesOfNorthwindOrders) {
    open("vfp-northwind-orders/orders.dbf");
    xb_SetCentury(1);
    EXPECT_STREQ(xb_GetString("ORDERDATE"), "19960704");
    EXPECT_STREQ(xb_GetDateString("ORDERDATE"), "07/04/1996");
    EXPECT_STREQ(xb_GetString("ORDERID"), "10248");
    EXPECT_STREQ(xb_GetString("FREIGHT"), "32.3800");
    int nullShipped = 0;
    // Starts from the record the open left current, the first, and counts the 21 orders whose
    // SHIPPEDDAT reads as empty text.
    for (; !xb_Eof(); xb_Skip(1)) nullShipped += std::string(xb_GetTrimString("SHIPPEDDAT")).empty();
    EXPECT_EQ(nullShipped, 21);
    xb_GoBottom();
    EXPECT_EQ(xb_RecNo(), 830);
    EXPECT_STREQ(xb_GetString("ORDERDATE"), "19980506");
}

// PAID divides the 25 pledges into 17 and 8. In the code references, both logicals are false on
// every record, and 87 of the 92 records have a SYMBOL memo.
TEST_F(Fixtures, PledgesAndCodeReferencesReadTheirLogicals) {
    open("vfp-pledges-logical/pledges.DBF");
    int paid = 0, unpaid = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) (xb_GetLogical("PAID") ? paid : unpaid)++;
    EXPECT_EQ(paid, 17);
    EXPECT_EQ(unpaid, 8);
    closeEverything();

    open("vfp-coderef-logical/vfp2c32front_ref.DBF");
    int symbols = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        EXPECT_EQ(xb_GetLogical("CHECKED"), 0);
        EXPECT_EQ(xb_GetLogical("INACTIVE"), 0);
        symbols += !memoText("SYMBOL").empty();
    }
    EXPECT_EQ(symbols, 87);
    xb_GoTop();
    EXPECT_EQ(memoText("SYMBOL"), "D:\\VFP2C32\\VFP2C32FRONT\\VFP2C32FRONT.PJX");
}

// Record 19 carries the deleted mark. With xb_SetDeleted(1), the walk skips it and meets 46 of the
// 47 records.
TEST_F(Fixtures, TheDeletedThorRecordIsMarkedAndCanBeHidden) {
    open("vfp-thor-deleted/toolhotkeyassignments.dbf");
    xb_Go(19);
    EXPECT_EQ(xb_Deleted(), 1);
    EXPECT_STREQ(xb_GetString("ID"), "38");
    EXPECT_STREQ(xb_GetTrimString("PRGNAME"), "Thor_Tool_GoFish4.PRG");
    xb_SetDeleted(1);
    int live = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) ++live;
    EXPECT_EQ(live, 46);
}

// Every one of the 67 records has a DESC memo, and none of them keeps the 0x1A byte that ends
// dBase III memo text.
TEST_F(Fixtures, DbaseMemosOfBothKinds) {
    open("dbase3-dbt/dbase_83.dbf");
    int described = 0;
    bool found = false;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        const std::string text = memoText("DESC");
        described += !text.empty();
        found = found || text.find("Our Original assortment...a little taste of heaven for everyone.") != std::string::npos;
        EXPECT_EQ(text.find('\x1a'), std::string::npos);
    }
    EXPECT_EQ(described, 67);
    EXPECT_TRUE(found);
    closeEverything();

    // Nine of the ten records have a MEMO containing " mem". The first record also reads back its
    // character, date and logical fields.
    open("dbase4-dbt/dbase_8b.dbf");
    int memos = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        const std::string text = memoText("MEMO");
        if (text.empty()) continue;
        ++memos;
        EXPECT_NE(text.find(" mem"), std::string::npos) << text;
    }
    EXPECT_EQ(memos, 9);
    xb_GoTop();
    EXPECT_EQ(memoText("MEMO"), "First memo\r\n");  // the stored length counts its 8-byte block header
    EXPECT_STREQ(xb_GetTrimString("CHARACTER"), "One");
    EXPECT_STREQ(xb_GetString("DATE"), "19700101");
    EXPECT_EQ(xb_GetLogical("LOGICAL"), 1);
}

}  // namespace
