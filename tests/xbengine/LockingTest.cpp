// Who may open a table at the same time, and record locks between shared users.

#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test starts from a closed QUILL.DBF that holds two records, "one" and "two".
class Locking : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(path(), taskFields());
        appendTask({"20260101", "", "one", "", false, ""});
        appendTask({"20260102", "", "two", "", false, ""});
        closeEverything();
    }
    std::string path() const { return dir.file("QUILL.DBF"); }
    // Returns the new work area, or 0 when the open is refused.
    int use(int mode, const char* alias) { return xb_Use(path().c_str(), alias, mode, 2); }
};

// Opens the table in a child process with mode; answers whether the child could.
bool otherProcessCanOpen(const std::string& path, int mode) {
    pid_t child = fork();
    // The child exits with 0 when its open succeeds and 1 when it fails. _exit keeps the child
    // from running the parent's test teardown. The parent's areas stay open throughout, so this
    // checks locking between processes as well as within one.
    if (child == 0) _exit(xb_Use(path.c_str(), "CHILD", mode, 2) != 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that did not exit normally counts as unable to open.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct OpenCase {
    const char* name;
    int first;
    int second;
    bool secondOpens;
};

TEST_F(Locking, ExclusiveUseShutsOutEveryoneElse) {
    const OpenCase cases[] = {
        {"exclusive then exclusive", XB_EXCLUSIVE, XB_EXCLUSIVE, false},
        {"exclusive then shared", XB_EXCLUSIVE, XB_SHARED, false},
        {"exclusive then read-only", XB_EXCLUSIVE, XB_READONLY, false},
        {"shared then exclusive", XB_SHARED, XB_EXCLUSIVE, false},
        {"shared then shared", XB_SHARED, XB_SHARED, true},
        {"read-only then shared", XB_READONLY, XB_SHARED, true},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second open in this process uses a different alias, so only the open mode can make
        // it fail.
        ASSERT_NE(use(c.first, "FIRST"), 0) << xb_ErrorText();
        const int second = use(c.second, "SECOND");
        EXPECT_EQ(second != 0, c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_NE(std::string(xb_ErrorText()).find("in use"), std::string::npos);
        }
        EXPECT_EQ(otherProcessCanOpen(path(), c.second), c.secondOpens);
        // Both areas are closed so that each case starts with the table free.
        closeEverything();
    }
}

TEST_F(Locking, SharedUsersSeeEachOthersAppends) {
    const int a = use(XB_SHARED, "A");
    const int b = use(XB_SHARED, "B");
    xb_Select(a);
    // A's append becomes record 3 and B's becomes record 4. After both commits, A sees the count
    // of 4 and B's text.
    appendTask({"", "", "from a", "", false, ""});
    xb_Commit();
    xb_Select(b);
    appendTask({"", "", "from b", "", false, ""});
    xb_Commit();
    EXPECT_EQ(xb_RecNo(), 4);
    xb_Select(a);
    EXPECT_EQ(xb_RecCount(), 4);
    xb_Go(4);
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "from b");
}

TEST_F(Locking, ARecordLockHoldsOffOtherSharedUsersUntilReleased) {
    // With a timeout of 0, a lock that is taken fails at once instead of waiting the 1 set by
    // SetUp.
    xb_SetLockTimeout(0);
    const int a = use(XB_SHARED, "A");
    const int b = use(XB_SHARED, "B");
    xb_Select(a);
    ASSERT_EQ(xb_Rlock(1), 1);
    xb_Select(b);
    EXPECT_EQ(xb_Rlock(1), 0);
    // Locks are per record: B can still lock record 2 while A holds record 1.
    EXPECT_EQ(xb_Rlock(2), 1);
    xb_Select(a);
    xb_Unlock(0);
    xb_Select(b);
    EXPECT_EQ(xb_Rlock(1), 1);
}

TEST_F(Locking, ReadOnlyUseNeverWrites) {
    // The raw bytes before and after must match, so even a header rewrite on close would fail the
    // test.
    const auto before = readBytes(path());
    use(XB_READONLY, "");
    EXPECT_EQ(xb_Replace("DESCRIPT", XB_REPLACE_TEXT, "changed"), 0);
    EXPECT_EQ(xb_AppendBlank(), 0);
    EXPECT_EQ(xb_Delete(), 0);
    EXPECT_EQ(xb_Pack(), 0);
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "one");
    closeEverything();
    EXPECT_EQ(readBytes(path()), before);
}

TEST_F(Locking, PackNeedsExclusiveUse) {
    use(XB_SHARED, "");
    EXPECT_EQ(xb_Pack(), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("exclusive"), std::string::npos);
}

TEST_F(Locking, AliasesAreUniqueAndAreasNumbered) {
    // The default alias comes from the file name and is found without regard to case. A second
    // default open fails because that alias is taken.
    const int a = use(XB_SHARED, "");
    EXPECT_EQ(xb_WorkArea("quill"), a);
    EXPECT_EQ(use(XB_SHARED, ""), 0);
    const int b = use(XB_SHARED, "QUILL_1");
    EXPECT_NE(b, a);
    EXPECT_EQ(xb_WorkArea(nullptr), b);
    // xb_Select returns the area that was current before it, so after this a is current and
    // xb_Close closes a. The alias QUILL is then no longer found.
    EXPECT_EQ(xb_Select(a), b);
    EXPECT_EQ(xb_SysProp(65002, b), 1);
    xb_Close();
    EXPECT_EQ(xb_SysProp(65002, a), 0);
    EXPECT_EQ(xb_WorkArea("QUILL"), 0);
}

}  // namespace
