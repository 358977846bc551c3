// Moving through a table in natural order, with deleted records shown and hidden.

#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Five records; 1, 3 and 5 are deleted when a test asks for it.
class Moving : public EngineTest {
protected:
    // Each record is 3 bytes: a deletion flag plus N, which is 2 characters wide.
    void SetUp() override {
        EngineTest::SetUp();
        createTable(dir.file("MOVE.DBF"), {{"N", "C", 2, 0}});
        for (const char* n : {"1", "2", "3", "4", "5"}) {
            xb_AppendBlank();
            xb_Replace("N", XB_REPLACE_TEXT, n);
        }
    }
    void deleteOdd() {
        for (long r : {1, 3, 5}) {
            xb_Go(r);
            ASSERT_EQ(xb_Delete(), 1);
        }
    }
    // Record numbers met by walking from the top, or from the bottom backwards.
    std::string walk(bool forward) {
        std::string seen;
        // Walking stops at Eof going forward or Bof going backward, and each record number visited
        // is appended; for example, five live records give "12345".
        forward ? xb_GoTop() : xb_GoBottom();
        while (!(forward ? xb_Eof() : xb_Bof())) {
            seen += std::to_string(xb_RecNo());
            xb_Skip(forward ? 1 : -1);
        }
        return seen;
    }
};

TEST_F(Moving, WalksSeeEveryRecordOrOnlyTheLiveOnes) {
    deleteOdd();
    EXPECT_EQ(walk(true), "12345");
    EXPECT_EQ(walk(false), "54321");
    // Hiding deleted records changes only movement: RecCount still counts all 5.
    xb_SetDeleted(1);
    EXPECT_EQ(walk(true), "24");
    EXPECT_EQ(walk(false), "42");
    EXPECT_EQ(xb_RecCount(), 5);
}

struct MoveCase {
    const char* name;
    bool hideDeleted;
    long start;  // xb_Go target, 0 for none (GoTop)
    long skip;
    long recno;
    int bof;
    int eof;
};

TEST_F(Moving, BoundariesFollowTheXbaseRules) {
    deleteOdd();
    // The end position is record 6 (RecCount + 1). A skip past the start stops on the first
    // record, or the first live one, with Bof set. A Go onto a hidden record stays there.
    const MoveCase cases[] = {
        {"back from the first record", false, 1, -1, 1, 1, 0},
        {"back from the first live record", true, 2, -1, 2, 1, 0},
        {"forward past the last record", false, 5, 1, 6, 0, 1},
        {"forward past the last live record", true, 4, 1, 6, 0, 1},
        {"several at once", false, 1, 3, 4, 0, 0},
        {"several live at once", true, 2, 1, 4, 0, 0},
        {"back from the end", false, 6, -1, 5, 0, 0},
        {"back from the end to the last live", true, 6, -1, 4, 0, 0},
        {"too far back", false, 3, -10, 1, 1, 0},
        {"too far forward", true, 2, 10, 6, 0, 1},
        {"from a hidden record forward", true, 3, 1, 4, 0, 0},
        {"from a hidden record back", true, 3, -1, 2, 0, 0},
        {"go past the end", false, 99, 0, 6, 0, 1},
        {"go to a hidden record stays there", true, 3, 0, 3, 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with Go, so the position left by the previous case does not matter.
        xb_SetDeleted(c.hideDeleted);
        xb_Go(c.start);
        xb_Skip(c.skip);
        EXPECT_EQ(xb_RecNo(), c.recno);
        EXPECT_EQ(xb_Bof(), c.bof);
        EXPECT_EQ(xb_Eof(), c.eof);
    }
}

TEST_F(Moving, AtTheEndTheRecordIsBlankAndCannotBeWritten) {
    // Record 6 is the end position: its fields read as blanks, writes and deletes are refused with
    // an error, and the walk shows that no record was added.
    xb_Go(6);
    EXPECT_STREQ(xb_GetString("N"), "  ");
    EXPECT_EQ(xb_PutRecord("99"), 0);
    EXPECT_EQ(xb_Delete(), 0);
    EXPECT_NE(xb_Error(), 0);
    EXPECT_EQ(walk(true), "12345");
}

TEST_F(Moving, AnEmptyTableIsAtBothEnds) {
    createTable(dir.file("EMPTY.DBF"), {{"N", "C", 2, 0}});
    // For an empty table, GoTop and GoBottom both set Bof and Eof, and RecNo is 1, which is
    // RecCount + 1.
    for (auto move : {xb_GoTop, xb_GoBottom}) {
        move();
        EXPECT_EQ(xb_Bof(), 1);
        EXPECT_EQ(xb_Eof(), 1);
        EXPECT_EQ(xb_RecNo(), 1);
    }
    xb_Skip(-1);
    EXPECT_EQ(xb_Bof(), 1);
    EXPECT_EQ(xb_RecCount(), 0);
}

// When every record is hidden, GoTop goes straight to Eof and sets Bof as well.
TEST_F(Moving, EveryRecordHiddenLeavesNothingToVisit) {
    for (long r = 1; r <= 5; ++r) {
        xb_Go(r);
        xb_Delete();
    }
    xb_SetDeleted(1);
    xb_GoTop();
    EXPECT_EQ(xb_Eof(), 1);
    EXPECT_EQ(xb_Bof(), 1);
    xb_GoBottom();
    EXPECT_EQ(xb_Eof(), 1);
}

TEST_F(Moving, AnAppendedRecordCountsAtOnceAndIsOnDiskAfterTheNextMove) {
    xb_AppendBlank();
    xb_Replace("N", XB_REPLACE_TEXT, "6");
    EXPECT_EQ(xb_RecCount(), 6);
    EXPECT_EQ(xb_RecNo(), 6);
    EXPECT_EQ(xb_Eof(), 0);
    // The move is what puts the appended record on disk; before it, the record is only counted.
    xb_GoTop();
    const auto bytes = readBytes(dir.file("MOVE.DBF"));
    // Room reserved for further appends may follow the end-of-file mark.
    const size_t sixth = 32 + 32 + 1 + 5 * 3;
    // Header byte 4 holds the low byte of the record count.
    EXPECT_EQ(bytes[4], 6);
    EXPECT_EQ(std::string(bytes.begin() + sixth, bytes.begin() + sixth + 4), " 6 \x1a");
    closeEverything();
    // On close the file is cut to end right after the mark, at 84 bytes.
    EXPECT_EQ(fileSize(dir.file("MOVE.DBF")), sixth + 4);
}

TEST_F(Moving, PackRemovesDeletedRecordsForGood) {
    deleteOdd();
    ASSERT_EQ(xb_Pack(), 1) << xb_ErrorText();
    // Pack renumbers records 2 and 4 as 1 and 2, and the file shrinks to 32 + 32 + 1 + 6 + 1 = 72
    // bytes.
    EXPECT_EQ(xb_RecCount(), 2);
    EXPECT_EQ(walk(true), "12");
    xb_GoTop();
    EXPECT_STREQ(xb_GetTrimString("N"), "2");
    closeEverything();
    xb_Use(dir.file("MOVE.DBF").c_str(), "", XB_EXCLUSIVE, 2);
    EXPECT_EQ(xb_RecCount(), 2);
    EXPECT_EQ(fileSize(dir.file("MOVE.DBF")), 32u + 32 + 1 + 2 * 3 + 1);
}

}  // namespace
