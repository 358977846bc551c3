// Damaged and truncated table and memo files: every one is answered with an error the
// caller can read, never a crash or a read past the data.

#include "PosixFile.h"
#include "StoppingSeam.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A table whose count names records the file does not hold opens with the whole ones.
enum class Expect { OpenFails, MemoFails, KeepsWholeRecords };

struct DamageCase {
    const char* name;
    std::function<void(Bytes& dbf, Bytes& fpt)> damage;
    Expect expect;
    bool restReadable = true;  // the second record's memo still reads
    long wholeRecords = 2;
};

constexpr size_t kHeaderLength = 225;
constexpr size_t kRecordLength = 135;
constexpr size_t kNoteOffset = 64;  // in the record, after the deletion flag

void setNotePointer(Bytes& dbf, const char* pointer) {
    std::string field(10, ' ');
    field.replace(10 - std::strlen(pointer), std::strlen(pointer), pointer);
    std::copy(field.begin(), field.end(), dbf.begin() + kHeaderLength + kNoteOffset);
}

void putLE(Bytes& b, size_t at, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

const DamageCase kCases[] = {
    {"table shorter than its header", [](Bytes& d, Bytes&) { d.resize(20); }, Expect::OpenFails},
    {"empty table file", [](Bytes& d, Bytes&) { d.clear(); }, Expect::OpenFails},
    {"header length beyond the file", [](Bytes& d, Bytes&) { putLE(d, 8, 60000, 2); }, Expect::OpenFails},
    {"descriptors run past the header",
     [](Bytes& d, Bytes&) {
         d[kHeaderLength - 1] = 'X';
         putLE(d, 8, kHeaderLength - 1, 2);
     },
     Expect::OpenFails},
    {"record count beyond the file", [](Bytes& d, Bytes&) { putLE(d, 4, 1000, 4); }, Expect::KeepsWholeRecords},
    {"huge record count", [](Bytes& d, Bytes&) { putLE(d, 4, 0xFFFFFFFF, 4); }, Expect::KeepsWholeRecords},
    {"cut in the middle of a record", [](Bytes& d, Bytes&) { d.resize(kHeaderLength + kRecordLength + 40); },
     Expect::KeepsWholeRecords, true, 1},
    {"last byte cut off", [](Bytes& d, Bytes&) { d.resize(kHeaderLength + 2 * kRecordLength - 1); },
     Expect::KeepsWholeRecords, true, 1},
    {"record shorter than its fields", [](Bytes& d, Bytes&) { putLE(d, 10, 20, 2); }, Expect::OpenFails},
    {"unknown version byte", [](Bytes& d, Bytes&) { d[0] = 0x07; }, Expect::OpenFails},
    {"field of width 0", [](Bytes& d, Bytes&) { d[32 + 16] = 0; }, Expect::OpenFails},
    {"memo file shorter than its header", [](Bytes&, Bytes& f) { f.resize(100); }, Expect::OpenFails},
    {"memo block size 0", [](Bytes&, Bytes& f) { f[6] = f[7] = 0; }, Expect::OpenFails},
    {"memo pointer past the end", [](Bytes& d, Bytes&) { setNotePointer(d, "99999"); }, Expect::MemoFails},
    {"memo pointer into the header", [](Bytes& d, Bytes&) { setNotePointer(d, "3"); }, Expect::MemoFails},
    {"memo pointer beyond 32 bits", [](Bytes& d, Bytes&) { setNotePointer(d, "9999999999"); }, Expect::MemoFails},
    {"memo pointer not a number", [](Bytes& d, Bytes&) { setNotePointer(d, "12x"); }, Expect::MemoFails},
    {"memo length past the end",
     [](Bytes&, Bytes& f) {
         f[512 + 4] = 0x7F;
         f[512 + 5] = 0xFF;
     },
     Expect::MemoFails},
    {"memo file cut inside a memo", [](Bytes&, Bytes& f) { f.resize(512 + 20); }, Expect::MemoFails, false},
};

class DamagedFiles : public EngineTest {};

TEST_F(DamagedFiles, EachDamageIsReportedAsAnError) {
    const std::string good = dir.file("GOOD.DBF");
    createTable(good, taskFields());
    appendTask({"20260101", "09:00", "first", std::string(100, 'n'), false, "a"});
    appendTask({"20260102", "", "second", "note", true, "b"});
    closeEverything();
    const Bytes dbf = readBytes(good);
    const Bytes fpt = readBytes(dir.file("GOOD.FPT"));

    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes d = dbf, f = fpt;
        c.damage(d, f);
        writeBytes(dir.file("BAD.DBF"), d);
        writeBytes(dir.file("BAD.FPT"), f);
        const int area = xb_Use(dir.file("BAD.DBF").c_str(), "", XB_EXCLUSIVE, 2);
        if (c.expect == Expect::OpenFails) {
            EXPECT_EQ(area, 0);
            EXPECT_NE(xb_Error(), 0);
            EXPECT_STRNE(xb_ErrorText(), "");
            continue;
        }
        ASSERT_NE(area, 0) << xb_ErrorText();
        if (c.expect == Expect::KeepsWholeRecords) {
            EXPECT_NE(std::string(xb_ErrorText()).find("incomplete"), std::string::npos) << xb_ErrorText();
            EXPECT_EQ(xb_RecCount(), c.wholeRecords);
            EXPECT_EQ(memoText("NOTE"), std::string(100, 'n'));
            closeEverything();
            // Closing wrote the count of the whole records: the table now opens quietly.
            ASSERT_NE(xb_Use(dir.file("BAD.DBF").c_str(), "", XB_EXCLUSIVE, 2), 0);
            EXPECT_STREQ(xb_ErrorText(), "");
            EXPECT_EQ(xb_RecCount(), c.wholeRecords);
            EXPECT_EQ(readBytes(dir.file("BAD.DBF")).back(), 0x1A);
            closeEverything();
            continue;
        }
        EXPECT_EQ(xb_GetMemo("NOTE", 0), nullptr);
        EXPECT_NE(xb_Error(), 0);
        EXPECT_NE(std::string(xb_ErrorText()).find("amaged"), std::string::npos) << xb_ErrorText();
        xb_Skip(1);
        if (c.restReadable) {
            EXPECT_EQ(memoText("NOTE"), "note");
        }
        closeEverything();
    }
}

TEST_F(DamagedFiles, AMissingMemoFileFailsTheOpenAndNamesTheFile) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    closeEverything();
    std::remove(dir.file("QUILL.FPT").c_str());
    EXPECT_EQ(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("QUILL.FPT"), std::string::npos) << xb_ErrorText();
}

// Opening only reads: a table without its index, or one whose open fails, is left
// byte for byte as it was (a read-only directory would refuse any write).
TEST_F(DamagedFiles, OpeningWritesNothing) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    appendTask({"20260101", "", "kept", "note", false, ""});
    ASSERT_NE(xb_IndexTag("", "DESCRIPT", "upper(DESCRIPT)", 0, 0, ""), 0);
    closeEverything();
    std::remove(dir.file("QUILL.CDX").c_str());
    StoppingSeam counting;
    xb::setIoSeam(&counting);
    ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) memoText("NOTE");
    EXPECT_EQ(counting.changesSeen(), 0);
    xb_Close();
    std::rename(dir.file("QUILL.FPT").c_str(), dir.file("AWAY.FPT").c_str());
    const long atClose = counting.changesSeen();
    EXPECT_EQ(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_EQ(counting.changesSeen(), atClose);
    xb::setIoSeam(nullptr);
}

// Whole records past the record count: a count that lost tasks gets them back, with a
// copy of the file as found; the one record an append of ours was writing when the run
// ended (the table still marked in use) is dropped, since it was never acknowledged.
struct PastCountCase {
    const char* name;
    bool inUse;         // left marked in use by a run that did not close the table
    int past;           // whole records past the count of 2
    bool endMark;       // an end-of-file mark follows them (else the reserve's zeros)
    long countAfter;
    bool copyKept;
    bool badFlagAfter = false;  // past them, a record with no flag, and two more behind it
};

const PastCountCase kPastCount[] = {
    {"a clean table whose count lost five records", false, 5, true, 7, true},
    {"a clean table whose count lost one record", false, 1, false, 3, true},
    {"an append cut short before its count", true, 1, true, 2, false},
    {"an append cut short before its end mark", true, 1, false, 2, false},
    {"a table in use whose count lost four records", true, 4, true, 6, true},
    {"a table in use whose lost records hold a bad one", true, 4, true, 6, true, true},
};

TEST_F(DamagedFiles, RecordsPastTheCountAreTakenBackOrTheCutShortAppendDropped) {
    const std::string path = dir.file("QUILL.DBF");
    for (const PastCountCase& c : kPastCount) {
        SCOPED_TRACE(c.name);
        std::remove((path + ".bak").c_str());
        createTable(path, taskFields());
        const int records = 2 + c.past + (c.badFlagAfter ? 3 : 0);
        for (int i = 0; i < records; ++i) appendTask({"2026010" + std::to_string(i % 9 + 1), "", "task " + std::to_string(i), "note " + std::to_string(i), false, ""});
        buildTaskTags();
        closeEverything();
        Bytes d = readBytes(path);
        putLE(d, 4, 2, 4);
        d[24] = c.inUse ? 1 : 0;
        if (!c.endMark) d.back() = 0;
        if (c.badFlagAfter) d[kHeaderLength + (2 + c.past) * kRecordLength] = 'z';
        writeBytes(path, d);

        openTaskTable(path);
        EXPECT_EQ(xb_RecCount(), c.countAfter);
        EXPECT_EQ(xb::fileExists(path + ".bak"), c.copyKept);
        if (c.copyKept) {
            EXPECT_EQ(readBytes(path + ".bak"), d);
            EXPECT_EQ(checkAllTags(), "");
            xb_GoBottom();
            EXPECT_EQ(memoText("NOTE"), "note " + std::to_string(c.countAfter - 1));
        } else {
            // Other readers stop at the mark right after the counted records.
            EXPECT_EQ(readBytes(path)[kHeaderLength + 2 * kRecordLength], 0x1A);
        }
        closeEverything();
        const Bytes after = readBytes(path);
        ASSERT_GE(after.size(), kHeaderLength + c.countAfter * kRecordLength);
        EXPECT_TRUE(std::equal(d.begin() + kHeaderLength, d.begin() + kHeaderLength + c.countAfter * static_cast<long>(kRecordLength),
                               after.begin() + kHeaderLength));
        if (c.badFlagAfter) {
            // Nothing past the records taken back is cut away: it may be tasks too.
            EXPECT_EQ(after.size(), d.size());
            EXPECT_TRUE(std::equal(d.begin() + kHeaderLength, d.end(), after.begin() + kHeaderLength));
        } else {
            EXPECT_EQ(after.back(), 0x1A);
        }
        ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
        EXPECT_STREQ(xb_ErrorText(), "");
        EXPECT_EQ(xb_RecCount(), c.countAfter);
        closeEverything();
    }
}

// Bytes past the records that are not whole records are no reserve of ours either: a
// clean table keeps them through an open and a close.
TEST_F(DamagedFiles, BytesPastTheRecordsOfACleanTableStay) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    appendTask({"20260101", "", "kept", "", false, ""});
    closeEverything();
    Bytes d = readBytes(path);
    d.insert(d.end(), 40, 'z');
    writeBytes(path, d);
    ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    EXPECT_EQ(xb_RecCount(), 1);
    closeEverything();
    EXPECT_EQ(readBytes(path), d);
}

TEST_F(DamagedFiles, AMemoFileThatIsADirectoryIsNamedAsSuch) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    closeEverything();
    std::remove(dir.file("QUILL.FPT").c_str());
    ASSERT_EQ(::mkdir(dir.file("QUILL.FPT").c_str(), 0700), 0);
    EXPECT_EQ(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("is a directory"), std::string::npos) << xb_ErrorText();
}

TEST_F(DamagedFiles, AMissingTableFailsTheOpen) {
    EXPECT_EQ(xb_Use(dir.file("NONE.DBF").c_str(), "", XB_SHARED, 2), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("NONE.DBF"), std::string::npos);
    EXPECT_EQ(xb_GoTop(), 0);
}

TEST_F(DamagedFiles, ATornAppendLosesOnlyTheRecordInProgress) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    appendTask({"20260101", "", "kept", "", false, ""});
    closeEverything();
    // The record reached the disk but its count did not.
    Bytes d = readBytes(path);
    d.pop_back();
    d.insert(d.end(), kRecordLength, 'z');
    writeBytes(path, d);
    ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    EXPECT_EQ(xb_RecCount(), 1);
    appendTask({"20260102", "", "next", "", false, ""});
    xb_GoBottom();
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "next");
    EXPECT_EQ(xb_RecCount(), 2);
}

}  // namespace
