// Compound index tags: building, order, seeks, scopes, upkeep under changes, progress,
// damaged files and the file layout other tools read.

#include "Engine.h"
#include "IndexChecker.h"
#include "PosixFile.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

class Indexes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(path(), taskFields());
        // Task e, record 5, is deleted, and task d is the only one done. In DATETIME order the
        // blank date of a sorts first, and b's blank time sorts before c's 16:40 on the same day.
        appendTask({"19980107", "16:40", "c walk", "", false, "home"});
        appendTask({"", "", "a undated", "", false, "school"});
        appendTask({"19980107", "", "b untimed", "", false, "home,school"});
        appendTask({"19980105", "09:00", "d earlier day", "", true, ""});
        appendTask({"19980110", "08:00", "e deleted", "", false, "home"});
        appendTask({"19980112", "12:00", "f last", "", false, "work"});
        xb_Go(5);
        xb_Delete();
        buildTaskTags();
        // Deleted records are hidden for every test unless a test turns this off.
        ASSERT_EQ(xb_SetOrder(xb_TagArea("DATETIME")), 4);
        xb_SetDeleted(1);
    }
    std::string path() const { return dir.file("QUILL.DBF"); }
    // First letters of the descriptions met walking from the top.
    static std::string walk() {
        std::string seen;
        // Each task is recorded by the first letter of its description, so the order of a walk
        // reads as a string such as "adbcf".
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) seen += xb_GetString("DESCRIPT")[0];
        return seen;
    }
    static std::string walkBack() {
        std::string seen;
        for (xb_GoBottom(); !xb_Bof(); xb_Skip(-1)) seen += xb_GetString("DESCRIPT")[0];
        return seen;
    }
};

TEST_F(Indexes, TheFourTaskTagsOrderAndDescribeThemselves) {
    EXPECT_EQ(walk(), "adbcf");
    EXPECT_EQ(walkBack(), "fcbda");
    EXPECT_EQ(xb_SysProp(3000, 0), 4);
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE(order);
        EXPECT_STREQ(xb_TagName(order), taskTags()[static_cast<size_t>(order - 1)].name);
        EXPECT_STREQ(xb_IndexKey(order), taskTags()[static_cast<size_t>(order - 1)].key);
        EXPECT_EQ(std::string(xb_IndexName(order)), dir.file("QUILL.CDX"));
    }
    EXPECT_STREQ(xb_TagName(5), "");
    EXPECT_STREQ(xb_IndexKeyField(3), "DONE");
    EXPECT_STREQ(xb_IndexKeyField(1), "");
    EXPECT_EQ(xb_IndexOrd(), 1);
    EXPECT_EQ(checkAllTags(), "");
    xb_SetOrder(2);
    EXPECT_EQ(walk(), "abcdf");
    xb_SetOrder(0);
    // With no order, the walk follows record numbers 1 to 6, with record 5 hidden.
    EXPECT_EQ(walk(), "cabdf");
    xb_SetDeleted(0);
    xb_SetOrder(1);
    EXPECT_EQ(walk(), "adbcf");  // the FOR condition keeps the deleted task out of this tag
    xb_SetOrder(2);
    // With deleted records shown, the DESCRIPT tag, which has no FOR condition, includes e.
    EXPECT_EQ(walk(), "abcdef");
}

TEST_F(Indexes, TheTableOpensItsOwnIndexAndMarksItInTheHeader) {
    closeEverything();
    // The test reads the low bit of header byte 28 as the mark that the table has its own index.
    EXPECT_EQ(readBytes(path())[28] & 0x01, 1);
    ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_EQ(xb_Error(), 0);
    EXPECT_EQ(xb_TagArea("datetime"), 1);
    // The index is opened with the table, but no order is controlling until one is set.
    EXPECT_EQ(xb_IndexOrd(), 0);
    xb_SetOrder(1);
    EXPECT_EQ(walk(), "adbcf");
    EXPECT_EQ(checkAllTags(), "");
    xb_CloseIndexes();
    EXPECT_EQ(xb_SysProp(3000, 0), 0);
    // After xb_CloseIndexes, no tag is left, so the walk goes back to record order.
    EXPECT_EQ(walk(), "cabdf");
}

struct SeekCase {
    const char* name;
    bool soft;
    const char* key;
    int found;
    const char* lands;  // first letter of the task, or "" for the end
};

TEST_F(Indexes, SeeksFindTheFirstMatchOrStopAsSoftSeekSays) {
    // A partial key matches by prefix. Soft seek answers 0 even when it lands on the next key, and
    // lands at the end when no key is greater. The deleted task e is both not found and passed
    // over.
    const SeekCase cases[] = {
        {"whole key", false, "1998010716:40", 1, "c"},
        {"first task of a day, untimed first", false, "19980107", 1, "b"},
        {"a day with no task", false, "19980106", 0, ""},
        {"soft: a day with no task goes to the next day's first", true, "19980106", 0, "b"},
        {"soft: past every key goes to the end", true, "20000101", 0, ""},
        {"a deleted task is not found", false, "19980110", 0, ""},
        {"soft: the deleted task is passed over", true, "19980110", 0, "f"},
        {"blank date", false, " ", 1, "a"},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        xb_SetSoftSeek(c.soft);
        EXPECT_EQ(xb_Seek(c.key), c.found);
        if (*c.lands) {
            ASSERT_EQ(xb_Eof(), 0);
            EXPECT_EQ(xb_GetString("DESCRIPT")[0], c.lands[0]);
        } else {
            EXPECT_EQ(xb_Eof(), 1);
        }
    }
    xb_SetSoftSeek(0);
    xb_SetOrder(4);
    EXPECT_EQ(xb_Seek("SCHOOL"), 1);
    // KEYS has a 60-byte key, so the key data is "SCHOOL" followed by 54 blanks.
    EXPECT_STREQ(xb_KeyData(), ("SCHOOL" + std::string(54, ' ')).c_str());
    xb_SetExact(1);
    // With exact matching on, a prefix no longer matches a longer key.
    EXPECT_EQ(xb_Seek("SCH"), 0);
    EXPECT_EQ(xb_Seek("HOME,SCHOOL"), 1);
}

TEST_F(Indexes, AFilterAndAScopeNarrowTheWalk) {
    ASSERT_EQ(xb_SetScope("19980105", "19980107"), 1);
    // The scope bounds keys from 19980105 to 19980107 inclusive, which holds d, b and c.
    EXPECT_EQ(walk(), "dbc");
    EXPECT_EQ(walkBack(), "cbd");
    // The filter narrows within the scope. Of d, b and c, only b has a blank time.
    xb_Query("TIME = ' '");
    EXPECT_EQ(walk(), "b");
    xb_Query("");
    // A null bound leaves that end open. From 19980108 onward, only f remains, because e is
    // hidden.
    xb_SetScope("19980108", nullptr);
    EXPECT_EQ(walk(), "f");
    xb_SetScope(nullptr, nullptr);
    EXPECT_EQ(walk(), "adbcf");
}

TEST_F(Indexes, FiltersOnTheLeadingKeyFieldKeepTheirMeaningInKeyOrder) {
    // Each filter is evaluated against the walk in key order. "DATE = \"199801\"" matches by
    // prefix because exact matching is off, and DATE's range from 10 to 12 holds only the hidden
    // e, so nothing is seen.
    const std::pair<const char*, const char*> cases[] = {
        {"DATE >= \"19980107\"", "bcf"},
        {"\"19980107\" >= DATE", "adbc"},
        {"DATE = \"199801\" .and. TIME = \" \"", "b"},
        {"DATE > \"19980107\" .and. DATE < \"19980112\"", ""},
        {"DATE >= \"19980107\" .or. DONE", "dbcf"},
        {"(DATE >=\"19980105\" and DATE <=\"19980112\").and.(.not.DONE)", "bcf"},
    };
    for (const auto& [filter, seen] : cases) {
        SCOPED_TRACE(filter);
        ASSERT_EQ(xb_Query(filter), 1) << xb_ErrorText();
        EXPECT_EQ(walk(), seen);
        std::string back(seen);
        // The backward walk must meet the same records in reverse.
        EXPECT_EQ(walkBack(), std::string(back.rbegin(), back.rend()));
    }
}

TEST_F(Indexes, MovesFollowTheOrderAcrossChanges) {
    xb_Seek("19980107");  // b
    xb_Replace("DATE", XB_REPLACE_TEXT, "19990101");
    // Changing the date moves b's entry to the end of the order, so the skip steps from b's new
    // place rather than its old one.
    xb_Skip(1);  // leaves b, now last; the next after its new place is the end
    EXPECT_EQ(xb_Eof(), 1);
    xb_Skip(-1);
    EXPECT_EQ(xb_GetString("DESCRIPT")[0], 'b');
    xb_Skip(-1);
    EXPECT_EQ(xb_GetString("DESCRIPT")[0], 'f');
    xb_Delete();
    // The skip from the deleted f goes to the next visible record in key order.
    xb_Skip(1);
    EXPECT_EQ(xb_GetString("DESCRIPT")[0], 'b');
    EXPECT_EQ(walk(), "adcb");
    EXPECT_EQ(checkAllTags(), "");
}

TEST_F(Indexes, TagsStayTrueUnderALongRandomSequenceOfChanges) {
    std::mt19937 random(20261212);
    // The seed is fixed, so a failing step can be repeated.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {"home", "school", "work", "garden", "", "Home,Work"};
    for (int step = 0; step < 400; ++step) {
        const int action = pick(10);
        const long count = xb_RecCount();
        char date[9];
        std::snprintf(date, sizeof date, "1998%02d%02d", 1 + pick(12), 1 + pick(28));
        // Out of ten, the draw gives four appends (and always an append while the table is empty),
        // three replacements of four fields, two deletions, and one case that packs a quarter of
        // the time and otherwise skips -1, 0 or 1.
        if (action < 4 || count == 0) {
            appendTask({pick(5) ? date : "", pick(2) ? "10:00" : "", "task " + std::to_string(step), "", pick(2) == 1,
                        words[pick(6)]});
        } else if (action < 7) {
            xb_Go(1 + pick(static_cast<int>(count)));
            xb_Replace("DATE", XB_REPLACE_TEXT, date);
            xb_Replace("KEYS", XB_REPLACE_TEXT, words[pick(6)]);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, ("changed " + std::to_string(step)).c_str());
            const unsigned char done = pick(2);
            xb_Replace("DONE", XB_REPLACE_LOGICAL, &done);
        } else if (action < 9) {
            xb_Go(1 + pick(static_cast<int>(count)));
            xb_Delete();
        } else if (pick(4) == 0) {
            ASSERT_EQ(xb_Pack(), 1) << xb_ErrorText();
        } else {
            xb_Skip(pick(3) - 1);
        }
        ASSERT_EQ(xb_Error(), 0) << "step " << step << ": " << xb_ErrorText();
        // Every step must leave all tags consistent with the table, not just the final state.
        ASSERT_EQ(checkAllTags(), "") << "step " << step;
    }
    closeEverything();
    ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_EQ(checkAllTags(), "");
}

// Stores every code passed to the notifier, in order, for the progress test to inspect.
std::vector<int> gaugeCodes;
void recordGauge(void*, int code) { gaugeCodes.push_back(code); }

TEST_F(Indexes, PackAndTagBuildsReportRisingProgressEndingAt100) {
    for (int i = 0; i < 500; ++i) appendTask({"19980101", "", "bulk", "", false, ""});
    xb_SetNotifier(recordGauge);
    int window = 0;
    // A non-null gauge hook switches progress reports on. The hook is set to nullptr further down,
    // after which no codes arrive.
    xb_SetGaugeHook(&window);
    for (auto run : {+[] { return xb_Pack(); }, +[] { return xb_IndexTag("", "KEYS", "upper(KEYS)", 0, 0, ""); }}) {
        gaugeCodes.clear();
        ASSERT_NE(run(), 0) << xb_ErrorText();
        ASSERT_FALSE(gaugeCodes.empty());
        int last = 0;
        for (int code : gaugeCodes) {
            // The percentage is carried as a negative 16-bit value. For example, 100% arrives as
            // -100, which is 0xFF9C as 16 bits, and its bits 12 to 14 are set.
            const int percent = -static_cast<int16_t>(code);
            // Each report must be strictly greater than the one before it.
            EXPECT_GT(percent, last);
            EXPECT_TRUE(code & 0x7000);  // bits 12 to 14 tell progress from ordinary keys
            last = percent;
        }
        EXPECT_EQ(last, 100);
    }
    xb_SetGaugeHook(nullptr);
    gaugeCodes.clear();
    xb_Pack();
    EXPECT_TRUE(gaugeCodes.empty());
    xb_SetNotifier(nullptr);
}

TEST_F(Indexes, ADamagedIndexIsSetAsideAndTheTableStillOpens) {
    closeEverything();
    const std::string cdx = dir.file("QUILL.CDX");
    auto bytes = readBytes(cdx);
    // The three damages are a file cut to 700 bytes, which is not a whole number of pages, a root
    // offset beyond the file, and a root page filled with 0xFF.
    const std::vector<std::function<void(std::vector<uint8_t>&)>> damages = {
        [](auto& b) { b.resize(700); },
        [](auto& b) { b[0] = 0x7F; },                    // directory root outside the file
        [](auto& b) {  // garbage in the directory's root page
            // The root offset is read from the first three bytes in little-endian order.
            const size_t root = b[0] | b[1] << 8 | b[2] << 16;
            std::fill(b.begin() + static_cast<long>(root), b.begin() + static_cast<long>(root) + 512, 0xFF);
        },
    };
    for (const auto& damage : damages) {
        auto damaged = bytes;
        damage(damaged);
        writeBytes(cdx, damaged);
        ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0);
        EXPECT_NE(xb_Error(), 0);
        EXPECT_NE(std::string(xb_ErrorText()).find("QUILL.CDX"), std::string::npos) << xb_ErrorText();
        EXPECT_EQ(xb_TagArea("DATETIME"), 0);
        EXPECT_EQ(xb_RecCount(), 6);
        closeEverything();
        // The damaged index is moved aside to a ".bad" file, and an empty file is left in its
        // place. The table's header mark is cleared so the index is not opened again.
        EXPECT_EQ(fileSize(cdx), 0u);
        EXPECT_EQ(readBytes(cdx + ".bad"), damaged);
        EXPECT_EQ(readBytes(path())[28] & 0x01, 0);
    }
}

// Keys built when UPPER changed only ASCII letters differ from those the engine makes now
// for accented letters: such an index is refused once, so that it is rebuilt; one whose
// keys hold no such letter is kept and marked as following the rules.
TEST_F(Indexes, AnIndexOfOlderUpperCaseRulesIsRebuiltOnlyWhenItsKeysDiffer) {
    closeEverything();
    for (const bool accented : {true, false}) {
        SCOPED_TRACE(accented ? "accented" : "plain");
        const std::string path = dir.file(accented ? "OLD1.DBF" : "OLD2.DBF");
        // The index shares the table's name, with CDX in place of DBF.
        const std::string index = path.substr(0, path.size() - 3) + "CDX";
        createTable(path, taskFields());
        appendTask({"", "", accented ? "\xe9" "cole" : "ecole", "", false, ""});
        closeEverything();
        auto table = readBytes(path);
        table[29] = 0;  // no code page: UPPER keeps to ASCII, as it once did for every table
        writeBytes(path, table);
        ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
        buildTaskTags();
        closeEverything();
        table = readBytes(path);
        // The table gets a code page back, so the engine now upper-cases beyond ASCII when it
        // opens the index.
        table[29] = 0x03;
        writeBytes(path, table);
        auto bytes = readBytes(index);
        bytes[36] = 0;  // built by an engine of the older rules
        writeBytes(index, bytes);

        ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0);
        const std::string warning = xb_ErrorText();
        EXPECT_EQ(warning.find("only ASCII") != std::string::npos, accented) << warning;
        EXPECT_EQ(xb_TagArea("DESCRIPT") == 0, accented);
        closeEverything();
        EXPECT_EQ(xb::fileExists(index + ".bad"), accented);
        if (!accented) {
            // The kept index is rewritten with byte 36 set to 1, so the check is not repeated on
            // the next open.
            EXPECT_EQ(readBytes(index)[36], 1);
        }
    }
}

// A table changed while its own index was closed is left marked in use, so that the
// next open builds the index anew instead of trusting it; a user who cannot rebuild it
// (shared use) opens the table without it.
TEST_F(Indexes, AnIndexThatMissedChangesIsNotTrustedAgain) {
    ASSERT_EQ(xb_CloseIndexes(), 1);
    appendTask({"19980101", "", "g unindexed", "", false, ""});
    ASSERT_EQ(xb_Commit(), 1);
    closeEverything();
    // Header byte 24 stays 1 because the table changed while its index was closed.
    EXPECT_EQ(readBytes(path())[24], 1);
    ASSERT_NE(xb_Use(path().c_str(), "", XB_SHARED, 2), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("out of date"), std::string::npos) << xb_ErrorText();
    EXPECT_EQ(xb_TagArea("DATETIME"), 0);
    closeEverything();
    ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0);
    EXPECT_EQ(xb_TagArea("DATETIME"), 0);
    // Opening the table exclusively removes the stale index instead of reading it.
    EXPECT_FALSE(xb::fileExists(dir.file("QUILL.CDX")));
    buildTaskTags();
    EXPECT_EQ(checkAllTags(), "");
    closeEverything();
    // A rebuild followed by a clean close clears the mark.
    EXPECT_EQ(readBytes(path())[24], 0);
}

// Positions come from the tag's tree: one descent whatever the size, weighing each
// node's children by how full they are (the last ones of a small tree are partly
// full). Near enough for a scroll bar, going to a position and reading it back agree,
// and a filter's stretch counts as the whole.
TEST(Positions, AreEstimatedFromTheTagsTreeWithinTheFilter) {
    TempDir dir;
    xb_CloseAll();
    const std::string path = dir.file("MANY.DBF");
    createTable(path, {{"DESCRIPT", "C", 50, 0}});
    // Appending in shuffled order means record numbers do not follow key order, so positions must
    // come from the tag and not from record numbers.
    std::vector<int> order(3000);
    for (int i = 0; i < 3000; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(4));
    for (int n : order) {
        char text[16];
        std::snprintf(text, sizeof text, "task %04d", n);
        xb_AppendBlank();
        xb_Replace("DESCRIPT", XB_REPLACE_TEXT, text);
    }
    ASSERT_NE(xb_IndexTag("", "DESCRIPT", "DESCRIPT", 0, 0, ""), 0) << xb_ErrorText();
    // Parses the four digits that follow "task " in the description.
    auto number = [] { return std::atoi(xb_GetTrimString("DESCRIPT") + 5); };
    xb_GoTop();
    EXPECT_NEAR(xb_Position(), 0.0, 0.01);
    xb_GoBottom();
    EXPECT_NEAR(xb_Position(), 1.0, 0.01);
    for (const double fraction : {0.1, 0.5, 0.9}) {
        ASSERT_EQ(xb_GoPosition(fraction), 1);
        // The estimate is allowed 150 records of error out of 3000, which is 5%.
        EXPECT_NEAR(number(), 3000 * fraction, 150) << fraction;
        EXPECT_NEAR(xb_Position(), fraction, 0.02) << fraction;
    }
    ASSERT_EQ(xb_Query("DESCRIPT >= \"task 1000\" .and. DESCRIPT <= \"task 1999\""), 1) << xb_ErrorText();
    xb_GoTop();
    // The filter's stretch from task 1000 to task 1999 is treated as the whole range, from 0 to 1.
    EXPECT_EQ(number(), 1000);
    EXPECT_NEAR(xb_Position(), 0.0, 0.02);
    ASSERT_EQ(xb_GoPosition(0.5), 1);
    EXPECT_NEAR(number(), 1500, 250);
    EXPECT_NEAR(xb_Position(), 0.5, 0.05);
    ASSERT_EQ(xb_GoPosition(1.0), 1);
    EXPECT_EQ(number(), 1999);
    xb_Skip(1);
    // Past the last visible record, the position is exactly 1.
    EXPECT_EQ(xb_Position(), 1.0);
    // A filter the index cannot narrow still puts its first record at 0 and its last at 1.
    ASSERT_EQ(xb_Query("RECNO() % 7 = 3"), 1) << xb_ErrorText();
    xb_GoTop();
    EXPECT_EQ(xb_Position(), 0.0);
    xb_GoBottom();
    EXPECT_EQ(xb_Position(), 1.0);
    xb_Query("");
    // A descending tag counts from its greatest key; hidden records are passed over.
    ASSERT_NE(xb_IndexTag("", "DOWN", "DESCRIPT", 0, 1, ""), 0) << xb_ErrorText();
    xb_GoTop();
    // In the descending tag, the greatest key comes first, so a quarter of the way is near task
    // 2250.
    EXPECT_EQ(number(), 2999);
    EXPECT_NEAR(xb_Position(), 0.0, 0.01);
    ASSERT_EQ(xb_GoPosition(0.25), 1);
    EXPECT_NEAR(number(), 2250, 150);
    EXPECT_NEAR(xb_Position(), 0.25, 0.02);
    const int landed = number();
    xb_Delete();
    xb_SetDeleted(1);
    ASSERT_EQ(xb_GoPosition(0.25), 1);
    EXPECT_EQ(xb_Deleted(), 0);
    // With the landed record hidden, the same position moves on to a neighbouring visible record,
    // which here is near the next smaller number.
    EXPECT_NEAR(number(), landed - 1, 2);
    xb_SetDeleted(0);
    xb_SetOrder(0);
    ASSERT_EQ(xb_GoPosition(0.25), 1);
    // With no order, the position follows record numbers: a quarter of 3000 is 750.
    EXPECT_NEAR(xb_RecNo(), 750, 2);
    closeEverything();
}

TEST_F(Indexes, BadTagDefinitionsAreRefusedAndChangeNothing) {
    // The bad definitions are a syntax error in the key, a FOR condition that is not logical, an
    // empty name, a name longer than ten characters, an unknown field, and a key of five 60-byte
    // KEYS fields.
    const char* const bad[][3] = {
        {"BADKEY", "DATE +", ""},       {"BADFOR", "DATE", "DATE"},     {"", "DATE", ""},
        {"TOOLONGNAME", "DATE", ""},    {"NOFIELD", "NOSUCH", ""},      {"WIDE", "KEYS+KEYS+KEYS+KEYS+KEYS", ""},
    };
    for (const auto& t : bad) {
        SCOPED_TRACE(t[0]);
        EXPECT_EQ(xb_IndexTag("", t[0], t[1], 0, 0, t[2]), 0);
        EXPECT_STRNE(xb_ErrorText(), "");
        // A refused definition must leave the four existing tags as they were.
        EXPECT_EQ(xb_SysProp(3000, 0), 4);
    }
    // A call with 1 as the fourth argument is refused as well.
    EXPECT_EQ(xb_IndexTag("", "OPT", "DATE", 1, 0, ""), 0);
    EXPECT_EQ(checkAllTags(), "");
}

}  // namespace
