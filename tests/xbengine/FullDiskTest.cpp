// A disk that fills up in the middle of a change: the change fails with the system's
// reason, and the table, its notes and every tag stay as they were before it.

#include "FullDiskSeam.h"
#include "PosixFile.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class FullDisks : public EngineTest {
protected:
    // Builds the table with three tags, the first filtered by "not Deleted()". It then closes
    // everything and reopens the table exclusively, so each test starts from tags already on disk.
    void SetUp() override {
        EngineTest::SetUp();
        createTable(path(), taskFields());
        const char* const tags[][3] = {{"DATETIME", "DATE+TIME", "not Deleted()"},
                                       {"DESCRIPT", "upper(DESCRIPT)", ""},
                                       {"KEYS", "upper(KEYS)", ""}};
        for (const auto& t : tags) ASSERT_NE(xb_IndexTag("", t[0], t[1], 0, 0, t[2]), 0) << xb_ErrorText();
        closeEverything();
        ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    }
    // The FullDiskSeam objects live on each test's stack, so the engine must stop using one before
    // it goes out of scope and before the engine closes its files.
    void TearDown() override {
        xb::setIoSeam(nullptr);
        EngineTest::TearDown();
    }
    std::string path() const { return dir.file("QUILL.DBF"); }

    // Appends distinct long tasks until one fails; answers how many went in.
    long appendUntilRefused() {
        // Each description starts with its own number, so every key differs, and KEYS holds it
        // twice so the index grows quickly. The return value n counts the appends committed before
        // the first refused one. If all 100000 commit, it returns -1, which fails ASSERT_GT.
        for (long n = 0; n < 100000; ++n) {
            const std::string description = std::to_string(n) + std::string(40, 'x');
            xb_AppendBlank();
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, description.c_str());
            xb_Replace("KEYS", XB_REPLACE_TEXT, (description + description).c_str());
            if (xb_Commit() == 0) return n;
        }
        return -1;
    }
};

// Only writes to the .CDX fail. The refused append must not count in xb_RecCount, and checkAllTags
// must find every tag whole. Once the seam is removed, an append commits again.
TEST_F(FullDisks, AnIndexThatCannotGrowRefusesTheAppendAndKeepsEveryTagWhole) {
    FullDiskSeam disk(".CDX");
    xb::setIoSeam(&disk);
    const long kept = appendUntilRefused();
    ASSERT_GT(kept, 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("No space left"), std::string::npos) << xb_ErrorText();
    EXPECT_EQ(xb_RecCount(), kept);
    EXPECT_EQ(checkAllTags(), "");
    xb::setIoSeam(nullptr);
    appendTask({"", "", "after the disk had room again", "", false, ""});
    EXPECT_EQ(xb_Commit(), 1) << xb_ErrorText();
    EXPECT_EQ(xb_RecCount(), kept + 1);
    EXPECT_EQ(checkAllTags(), "");
}

// Only writes to the .FPT fail. Reopening the table reads the note back from disk, which proves
// the old text was kept.
TEST_F(FullDisks, ANoteThatCannotBeWrittenFailsTheReplaceAndKeepsTheOldNote) {
    appendTask({"", "", "task", "the note as it was", false, ""});
    ASSERT_EQ(xb_Commit(), 1);
    FullDiskSeam disk(".FPT");
    xb::setIoSeam(&disk);
    EXPECT_EQ(xb_Replace("NOTE", XB_REPLACE_MEMO, std::string(5000, 'n').c_str()), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("No space left"), std::string::npos) << xb_ErrorText();
    xb::setIoSeam(nullptr);
    closeEverything();
    ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_EQ(memoText("NOTE"), "the note as it was");
}

TEST_F(FullDisks, AnAppendWhoseRecordCannotBeSyncedAddsNoKey) {
    appendTask({"", "", "kept", "", false, ""});
    ASSERT_EQ(xb_Commit(), 1);
    {
        // Here the failure must show as an input/output error. The block ends the seam's life only
        // after xb::setIoSeam(nullptr) has detached it.
        FullDiskSeam disk(".DBF", true);
        xb::setIoSeam(&disk);
        appendTask({"", "", "refused", "", false, ""});
        EXPECT_EQ(xb_Commit(), 0);
        EXPECT_NE(std::string(xb_ErrorText()).find("Input/output error"), std::string::npos) << xb_ErrorText();
        xb::setIoSeam(nullptr);
    }
    EXPECT_EQ(xb_RecCount(), 1);
    EXPECT_EQ(checkAllTags(), "");
    appendTask({"", "", "after", "", false, ""});
    ASSERT_EQ(xb_Commit(), 1) << xb_ErrorText();
    EXPECT_EQ(checkAllTags(), "");
}

// A pack that cannot write its copies leaves the table as it was and no copies behind,
// so that any user may still open it.
TEST_F(FullDisks, APackThatCannotCopyLeavesNothingBehind) {
    // Three tasks with notes, the second deleted, give the pack a record to drop and memo data to
    // copy. After the pack fails, no copy file may remain, the count stays 3, and a shared open
    // must succeed.
    for (int i = 0; i < 3; ++i) appendTask({"", "", "task", "a note", false, ""});
    xb_Go(2);
    xb_Delete();
    ASSERT_EQ(xb_Commit(), 1);
    FullDiskSeam disk(".pack");
    xb::setIoSeam(&disk);
    EXPECT_EQ(xb_Pack(), 0);
    xb::setIoSeam(nullptr);
    for (const char* leftover : {"QUILL.DBF.pack", "QUILL.FPT.pack", "QUILL.DBF.packed"})
        EXPECT_FALSE(xb::fileExists(dir.file(leftover))) << leftover;
    EXPECT_EQ(xb_RecCount(), 3);
    EXPECT_EQ(checkAllTags(), "");
    closeEverything();
    ASSERT_NE(xb_Use(path().c_str(), "", XB_SHARED, 2), 0) << xb_ErrorText();
}

}  // namespace
