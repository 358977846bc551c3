// The filter expression: its text for each choice, and what the engine selects with it.

#include "TableCursor.h"
#include "TaskFilter.h"
#include "xbengine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using tasks::TaskFilterChoice;

// Builds the expression for a date window, done choice and key text; today defaults to 5 January
// 1998 for the worked example.
QString expressionFor(int dateChoice, bool includeDone, const QString& keys, QDate today = QDate(1998, 1, 5)) {
    return tasks::filterExpression(TaskFilterChoice{dateChoice, includeDone, keys}, today);
}

TEST(FilterExpression, WorkedExampleAndDefaults) {
    // Parts are parenthesised and joined with ".and.": the date window as text bounds, here today
    // to seven days on inclusive, then done excluded, then one ".or." substring test per key word
    // against the upper-cased KEYS field.
    EXPECT_EQ(expressionFor(tasks::Next7Days, false, "home, school"),
              "(DATE >=\"19980105\" and DATE <=\"19980112\").and.(.not.DONE).and."
              "(\"HOME\"$UPPER(KEYS).or.\"SCHOOL\"$UPPER(KEYS))");
    // With all dates, done included and no key words there is nothing to filter and the expression
    // is empty; excluding done alone leaves just that part.
    EXPECT_EQ(expressionFor(tasks::AllDates, true, ""), "");
    EXPECT_EQ(expressionFor(tasks::AllDates, false, ""), "(.not.DONE)");
}

TEST(FilterExpression, DateWindowsCountCalendarDays) {
    struct Case {
        int choice;
        QDate today;
        const char* low;
        const char* high;
    } cases[] = {
        {tasks::Today, {2026, 6, 15}, "20260615", "20260615"},
        {tasks::Tomorrow, {2026, 1, 31}, "20260201", "20260201"},
        {tasks::Tomorrow, {2026, 12, 31}, "20270101", "20270101"},
        {tasks::Tomorrow, {2028, 2, 28}, "20280229", "20280229"},
        {tasks::Next7Days, {2026, 12, 28}, "20261228", "20270104"},
        {tasks::Next30Days, {2026, 2, 1}, "20260201", "20260303"},
        {tasks::Next365Days, {2028, 1, 1}, "20280101", "20281231"},
        {tasks::BeforeToday, {2027, 3, 1}, "19000101", "20270228"},
    };
    // Bounds count calendar days across month, year and leap-day ends: Next7Days from 28 December
    // 2026 ends 4 January 2027, Next30Days from 1 February 2026 ends 3 March, Next365Days from 1
    // January 2028 ends 31 December as 2028 has 366 days, and BeforeToday runs from 19000101 to
    // yesterday.
    for (const auto& c : cases)
        EXPECT_EQ(expressionFor(c.choice, true, "", c.today),
                  QString("(DATE >=\"%1\" and DATE <=\"%2\")").arg(c.low, c.high))
            << "window " << c.choice << " on " << c.today.toString(Qt::ISODate).toStdString();
}

TEST(FilterExpression, KeyWordsAreTrimmedUpperCasedAndSplitAtCommas) {
    struct Case {
        const char* keys;
        const char* clause;
    } cases[] = {
        {"  Home ", "(\"HOME\"$UPPER(KEYS))"},
        {"   ", ""},
        {"a,,b", "(\"A\"$UPPER(KEYS).or.\"\"$UPPER(KEYS).or.\"B\"$UPPER(KEYS))"},
        {"école", "(\"ÉCOLE\"$UPPER(KEYS))"},  // as UPPER changes the stored Windows-1252 text
        {"straße œuvre", "(\"STRAßE ŒUVRE\"$UPPER(KEYS))"},
    };
    // Blank key text gives no clause, an empty piece between commas stays as an empty literal, and
    // upper-casing covers accented letters.
    for (const auto& c : cases) EXPECT_EQ(expressionFor(tasks::AllDates, true, c.keys), c.clause) << c.keys;
}

TEST(FilterExpression, KeyWordsThatHoldDelimitersGetAnotherDelimiter) {
    struct Case {
        const char* key;
        const char* literal;
    } cases[] = {
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"x\"", "[it's \"x\"]"},
        {"\"a\" 'b' [c]", "[\"a\" 'b' [c]+\"]\""},
        {"", "\"\""},
    };
    // The literal uses double quotes unless the text holds one, then single quotes, then brackets;
    // text holding all three is cut before its "]", so the bracketed part ends there and the "]"
    // follows in double quotes, joined with "+".
    for (const auto& c : cases) EXPECT_EQ(tasks::textLiteral(c.key), c.literal) << c.key;
}

// Tasks on disk, filtered by the engine with the expression the choice gives.
class FilterOnTable : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in the buffer itself and returns it, so each fixture gets its
        // own table directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-filter-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        storage::EngineStart();
        xb_CreateNew((dir + "/QUILL.DBF").c_str(), "QUILL", 2, 6);
        // DATE holds yyyyMMdd text, DONE a logical, KEYS and DESCRIPT text of the given widths.
        for (auto [name, type, width] : {std::tuple{"DATE", "C", 8}, {"DONE", "L", 1}, {"KEYS", "C", 60},
                                         {"DESCRIPT", "C", 50}})
            xb_CreateField(name, type, width, 0);
        // The table is only created by this call, which must return 1.
        ASSERT_EQ(xb_CreateExec(), 1);
        // Dates sit around the test's today, 12 December 2026, including one day before the
        // 19000101 lower bound; key words hold quotes, brackets and engine operators, and the last
        // row stores accented letters as single bytes in the table's code page.
        const char* rows[][4] = {{"", "F", "home", "undated"},
                                 {"18991231", "F", "School", "old"},
                                 {"19000101", "T", "say \"hi\"", "first day"},
                                 {"20261211", "F", "it's [x] $5 a.or.b", "yesterday"},
                                 {"20261212", "F", "\"q\" 'r' [s]", "today"},
                                 {"20261213", "T", "HOMEWORK", "tomorrow"},
                                 {"20270101", "T", "\xe9" "cole, na\xef" "ve", "accented"}};
        for (const auto& r : rows) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, r[0]);
            xb_Replace("DONE", XB_REPLACE_TEXT, r[1]);
            xb_Replace("KEYS", XB_REPLACE_TEXT, r[2]);
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, r[3]);
        }
    }
    // The engine is stopped before the directory holding its table is removed.
    void TearDown() override {
        storage::EngineStop();
        std::filesystem::remove_all(dir);
    }
    QStringList shown(int dateChoice, bool includeDone, const QString& keys) {
        const QString expression = expressionFor(dateChoice, includeDone, keys, QDate(2026, 12, 12));
        // The expression goes to the engine as Latin-1 bytes; a zero result fails with the
        // engine's error text, and the loop then lists descriptions of the selected records from
        // the top.
        EXPECT_NE(xb_Query(expression.toLatin1().constData()), 0) << expression.toStdString() << ": " << xb_ErrorText();
        QStringList descriptions;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) descriptions << xb_GetTrimString("DESCRIPT");
        return descriptions;
    }
    std::string dir;
};

TEST_F(FilterOnTable, DateWindowsAndDoneState) {
    // Before today takes 19000101 to 20261211, so the 18991231 row and the undated one stay out.
    EXPECT_EQ(shown(tasks::BeforeToday, true, ""), QStringList({"first day", "yesterday"}));
    EXPECT_EQ(shown(tasks::Tomorrow, true, ""), QStringList({"tomorrow"}));
    EXPECT_EQ(shown(tasks::Next7Days, false, ""), QStringList({"today"}));
    EXPECT_EQ(shown(tasks::AllDates, false, ""), QStringList({"undated", "old", "yesterday", "today"}));
}

TEST_F(FilterOnTable, KeyWordsMatchLiterallyAsSubstrings) {
    struct Case {
        const char* keys;
        QStringList shown;
    } cases[] = {
        {" ome ", {"undated", "tomorrow"}},
        {"school, Hi", {"old", "first day"}},
        {"\"HI\"", {"first day"}},
        {"it's", {"yesterday"}},
        {"[x]", {"yesterday"}},
        {"$5", {"yesterday"}},
        {".or.", {"yesterday"}},
        {"\"q\" 'r' [s]", {"today"}},
        {"\"q\" 'r' [t]", {}},
        {"nothing", {}},
        {"\u00c9cole", {"accented"}},  // upper case in the table's code page, as other tools have it
        {"NA\u00cfVE", {"accented"}},
    };
    // Key words match anywhere inside KEYS regardless of case, so " ome " finds home and HOMEWORK,
    // and quotes, brackets, "$" and ".or." are matched as text, not read as syntax.
    for (const auto& c : cases) EXPECT_EQ(shown(tasks::AllDates, true, c.keys), c.shown) << c.keys;
}

}  // namespace
