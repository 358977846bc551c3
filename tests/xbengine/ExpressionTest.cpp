// The expression language on a sample record, the filters the program builds, and
// expressions that must be refused.

#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>

namespace {

// Adds a QTY number of width 7 with 2 decimals and a date DUE to the task fields. It then appends
// one task and sets QTY to 12.5 and DUE to 1998-01-31, so every case reads this single record as
// record 1.
class Expressions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto fields = taskFields();
        fields.push_back({"QTY", "N", 7, 2});
        fields.push_back({"DUE", "D", 8, 0});
        createTable(dir.file("QUILL.DBF"), fields);
        appendTask({"19980107", "16:40", "Walk the dog", "", false, "home,Garden"});
        const double qty = 12.5;
        xb_Replace("QTY", XB_REPLACE_DOUBLE, &qty);
        xb_Replace("DUE", XB_REPLACE_TEXT, "19980131");
    }
};

// A type of 0 means xb_EvalTest must refuse the expression, and shown is then not compared.
struct EvalCase {
    const char* expression;
    int type;  // 1 text, 2 number, 3 logical, 4 date
    const char* shown;
};

// xb_EvalString shows numbers right-aligned in ten characters and rounded to whole numbers. QTY
// 12.5 shows as 13, and 10 % 4 + 7 / 2 is 2 + 3.5 = 5.5, shown as 6. Text minus text moves the
// left side's trailing blanks to the end, so "ab  " - "cd" gives "abcd  ". With = a text matches
// when it starts with the right side, so DATE = "1998" holds while == does not. The date DUE minus
// 1998-01-01 counts 30 days.
TEST_F(Expressions, EvaluateOnTheCurrentRecord) {
    const EvalCase cases[] = {
        {"DATE+TIME", 1, "1998010716:40"},
        {"date + time", 1, "1998010716:40"},
        {"upper(DESCRIPT)", 1, "WALK THE DOG                                      "},
        {"TRIM(descript) + '!'", 1, "Walk the dog!"},
        {"RTRIM(DESCRIPT) - [.]", 1, "Walk the dog."},
        {"\"ab  \" - \"cd\"", 1, "abcd  "},
        {"LOWER(\"MiXeD\")", 1, "mixed"},
        {"LTRIM('  x ')", 1, "x "},
        {"ALLTRIM('  x ')", 1, "x"},
        {"SUBSTR(DATE, 5, 2)", 1, "01"},
        {"SUBSTR(DATE, 7)", 1, "07"},
        {"LEFT(TIME, 2) + RIGHT(TIME, 2)", 1, "1640"},
        {"STR(QTY)", 1, "        13"},
        {"STR(QTY, 6, 2)", 1, " 12.50"},
        {"STR(123456, 3)", 1, "***"},
        {"LTRIM(STR(QTY * 2, 19))", 1, "25"},
        {"VAL('12.5') + 1", 2, "        14"},
        {"QTY", 2, "        13"},
        {"LEN(DESCRIPT)", 2, "        50"},
        {"10 % 4 + 7 / 2", 2, "         6"},
        {"-QTY + 2 * 3", 2, "        -7"},
        {"RECNO()", 2, "         1"},
        {"DTOS(DUE)", 1, "19980131"},
        {"DTOC(DUE + 1)", 1, "02/01/98"},
        {"DUE - CTOD('01/01/98')", 2, "        30"},
        {"DUE", 4, "01/31/98"},
        {"IIF(DONE, 'done', 'open')", 1, "open"},
        {"DONE", 3, ".F."},
        {"not Deleted()", 3, ".T."},
        {".NOT.DELETED()", 3, ".T."},
        {"!DONE .and. .T.", 3, ".T."},
        {"\"HOME\"$UPPER(KEYS)", 3, ".T."},
        {"\"ome\"$KEYS", 3, ".T."},
        {"\"\"$KEYS", 3, ".F."},
        {"'GARDEN' $ KEYS", 3, ".F."},
        {"DATE >= \"19980105\" and DATE <= \"19980112\"", 3, ".T."},
        {"DATE = \"1998\"", 3, ".T."},
        {"DATE == \"1998\"", 3, ".F."},
        {"DATE <> \"1998\" .or. DATE # '19980107'", 3, ".F."},
        {"DATE != '19980108'", 3, ".T."},
        {"depto=>\"0\"", 0, ""},
        {"DATE=>\"19980107\".AND.DATE=<\"19980107\"", 3, ".T."},
        {"EMPTY(NOTE)", 0, ""},
        {"EMPTY(TIME) or EMPTY(QTY) or EMPTY(DUE)", 3, ".F."},
        {"QTY > 12 .and. QTY < 13 .and. DUE > CTOD('01/30/98')", 3, ".T."},
    };
    // SCOPED_TRACE tags any failure with its expression. The shown text is compared only for
    // accepted cases. For logical ones, xb_EvalLogical must also agree with the ".T."/".F." text.
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(xb_EvalTest(c.expression), c.type) << xb_ErrorText();
        if (c.type) {
            EXPECT_EQ(std::string(xb_EvalString(c.expression)), c.shown) << xb_ErrorText();
        }
        if (c.type == 3) {
            EXPECT_EQ(xb_EvalLogical(c.expression), std::string(c.shown) == ".T.");
        }
    }
}

// With exact on, = needs the whole text to match, so "1998" no longer equals DATE while "19980107
// " still does, trailing blanks aside. > is not affected. Turning exact off again brings back the
// prefix match, as the last check shows.
TEST_F(Expressions, TheExactSettingChangesOnlyEquality) {
    xb_SetExact(1);
    EXPECT_EQ(xb_EvalLogical("DATE = \"1998\""), 0);
    EXPECT_EQ(xb_EvalLogical("DATE = \"19980107   \""), 1);
    EXPECT_EQ(xb_EvalLogical("DATE > \"1998\""), 1);
    xb_SetExact(0);
    EXPECT_EQ(xb_EvalLogical("DATE = \"1998\""), 1);
}

// Every refused expression must leave a non-zero error code and a non-empty reason. xb_QueryTest
// must refuse it as well, so a filter can never accept what evaluation rejects. The list mixes
// syntax errors, unknown fields and functions, mismatched operand types and wrong argument counts.
TEST_F(Expressions, BadExpressionsAreRefusedWithAReason) {
    const char* bad[] = {
        "",                      "DATE +",        "(DATE",       "DATE)",          "NOSUCH = 1",
        "NOSUCH(DATE)",          "DATE + 1",      "DONE + 1",    "UPPER(QTY)",     "\"unterminated",
        "DATE $ 5",              ".and. DONE",    "DONE < DONE", "STR()",          "IIF(DONE, 1, 'a')",
        "SUBSTR('a')",           "DATE @ TIME",   "1 .x. 2",     "UPPER(DATE, 1)", "NOT",
    };
    for (const char* expression : bad) {
        SCOPED_TRACE(expression);
        EXPECT_EQ(xb_EvalTest(expression), 0);
        EXPECT_NE(xb_Error(), 0);
        EXPECT_STRNE(xb_ErrorText(), "");
        EXPECT_EQ(xb_QueryTest(expression), 0);
    }
}

// Nesting and length have limits, so that no text can exhaust the stack; a reasonable
// depth and a long chain stay within them.
TEST_F(Expressions, DeepNestingIsRefusedWithAReason) {
    // Repeats open levels times before inner, and closes one bracket per level only when open
    // starts with '('. Prefixes such as "-", ".not." and "upper(" take the other path: "-" and
    // ".not." nest without brackets, while "upper(" is left unclosed.
    auto nested = [](int levels, const char* open, const char* inner) {
        std::string e;
        for (int i = 0; i < levels; ++i) e += open;
        e += inner;
        for (int i = 0; i < levels && *open == '('; ++i) e += ')';
        return e;
    };
    // Thirty levels of brackets must stay within the limits and still evaluate as a logical.
    EXPECT_EQ(xb_EvalTest(nested(30, "(", "DONE").c_str()), 3) << xb_ErrorText();
    std::string chain = "1";
    for (int i = 0; i < 2000; ++i) chain += "+1";
    // The chain holds 2001 ones, so its sum 2001, right-aligned in ten characters, starts at
    // offset 6.
    EXPECT_EQ(std::string(xb_EvalString(chain.c_str())).find("2001"), 6u) << xb_ErrorText();
    // 2600 levels of each nesting kind, and five copies of the chain joined end to end, must each
    // be refused with a reason that mentions "expression".
    for (const std::string& bad : {nested(2600, "(", "DONE"), nested(2600, "-", "1"), nested(2600, ".not.", "DONE"),
                                   nested(2600, "upper(", "DESCRIPT"), chain + chain + chain + chain + chain}) {
        EXPECT_EQ(xb_EvalTest(bad.c_str()), 0);
        EXPECT_NE(std::string(xb_ErrorText()).find("expression"), std::string::npos) << xb_ErrorText();
    }
}

// The filter of the task list, built as the program builds it.
std::string taskFilter(const char* low, const char* high, bool hideDone, std::vector<std::string> keys) {
    // e gathers the pieces and c is the joiner written before the next piece: empty for the first
    // piece, ".and." after it. The key terms use s the same way with ".or.". high is read only
    // when low is given. With low null, hideDone true and no keys, the result is just
    // "(.not.DONE)".
    std::string e, c;
    if (low) {
        e += std::string("(DATE >=\"") + low + "\" and DATE <=\"" + high + "\")";
        c = ".and.";
    }
    if (hideDone) {
        e += c + "(.not.DONE)";
        c = ".and.";
    }
    if (!keys.empty()) {
        std::string k = "(", s;
        for (const auto& key : keys) {
            k += s + "\"" + key + "\"$UPPER(KEYS)";
            s = ".or.";
        }
        e += c + k + ")";
    }
    return e;
}

// Each description starts with the task's digit, so visible() reports the passing records as a
// string of digits. xb_Delete marks record 6, the one just appended, then xb_Go(5) marks record 5.
// xb_SetDeleted(1) hides both, so even with no filter only "1234" shows.
class TaskFilters : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(dir.file("QUILL.DBF"), taskFields());
        appendTask({"19980105", "", "1 first day", "", false, "Home"});
        appendTask({"19980112", "09:00", "2 last day", "", true, "school,home"});
        appendTask({"19980113", "", "3 after", "", false, "home"});
        appendTask({"", "", "4 no date", "", false, "SCHOOL"});
        appendTask({"19980108", "", "5 deleted", "", false, "home"});
        appendTask({"19980109", "", "6 no keys", "", false, ""});
        xb_Delete();
        xb_Go(5);
        xb_Delete();
        xb_SetDeleted(1);
    }
    static std::string visible() {
        std::string seen;
        // Walks from the top through xb_Skip, so the query filter and the deleted setting both
        // decide which records appear.
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) seen += std::string(xb_GetTrimString("DESCRIPT")).substr(0, 1);
        return seen;
    }
};

struct FilterCase {
    const char* name;
    std::string expression;
    const char* visible;
};

// The worked example keeps only task 1: task 2 is done, task 3 lies after the window, and task 4
// has no date. An empty key adds nothing, because "" $ text is false. A blank date compares below
// "19000101", so task 4 stays out of any date window.
TEST_F(TaskFilters, EveryShapeTheProgramBuildsSelectsTheRightTasks) {
    const FilterCase cases[] = {
        {"nothing", "", "1234"},
        {"worked example", taskFilter("19980105", "19980112", true, {"HOME", "SCHOOL"}), "1"},
        {"date window alone", taskFilter("19980105", "19980112", false, {}), "12"},
        {"done alone", taskFilter(nullptr, nullptr, true, {}), "134"},
        {"keys alone", taskFilter(nullptr, nullptr, false, {"SCHOOL"}), "24"},
        {"date and keys", taskFilter("19980101", "19980131", false, {"OME"}), "123"},
        {"empty key piece", taskFilter(nullptr, nullptr, false, {"", "SCHOOL"}), "24"},
        {"before today never shows undated", taskFilter("19000101", "19980112", false, {}), "12"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // xb_QueryTest answers 0 for the empty expression, yet xb_Query still accepts it as no
        // filter. xb_DBFilter must give back exactly the text that was set.
        ASSERT_EQ(xb_QueryTest(c.expression.c_str()), c.expression.empty() ? 0 : 1) << xb_ErrorText();
        ASSERT_EQ(xb_Query(c.expression.c_str()), 1) << xb_ErrorText();
        EXPECT_STREQ(xb_DBFilter(), c.expression.c_str());
        EXPECT_EQ(visible(), c.visible);
    }
    // Pins the exact text that taskFilter builds for the worked example, brackets and joiners
    // included.
    EXPECT_EQ(taskFilter("19980105", "19980112", true, {"HOME", "SCHOOL"}),
              "(DATE >=\"19980105\" and DATE <=\"19980112\").and.(.not.DONE).and."
              "(\"HOME\"$UPPER(KEYS).or.\"SCHOOL\"$UPPER(KEYS))");
}

// An unclosed bracket is refused with a reason containing "Expected", and DATE is refused because
// it is not logical. Neither refusal replaces "(.not.DONE)", so tasks 1, 3 and 4 still show. A
// null expression clears the filter.
TEST_F(TaskFilters, ARefusedFilterLeavesThePreviousOneInForce) {
    ASSERT_EQ(xb_Query("(.not.DONE)"), 1);
    EXPECT_EQ(xb_Query("(.not.DONE"), 0);
    EXPECT_NE(std::string(xb_ErrorText()).find("Expected"), std::string::npos);
    EXPECT_EQ(xb_Query("DATE"), 0);  // not logical
    EXPECT_STREQ(xb_DBFilter(), "(.not.DONE)");
    EXPECT_EQ(visible(), "134");
    EXPECT_EQ(xb_Query(nullptr), 1);
    EXPECT_STREQ(xb_DBFilter(), "");
    EXPECT_EQ(visible(), "1234");
}

// Under DATE >= "19980112" only records 2 and 3 pass, since 4 is blank and 5 and 6 are deleted.
// xb_GoBottom lands on 3. Skipping back from 2 sets Bof but leaves the record at 2. A filter
// nothing passes leaves both Eof and Bof set after xb_GoTop.
TEST_F(TaskFilters, BoundariesHonourTheFilter) {
    xb_Query("DATE >= \"19980112\"");
    xb_GoBottom();
    EXPECT_EQ(xb_RecNo(), 3);
    xb_Skip(-1);
    EXPECT_EQ(xb_RecNo(), 2);
    xb_Skip(-1);
    EXPECT_EQ(xb_Bof(), 1);
    EXPECT_EQ(xb_RecNo(), 2);
    xb_Query("DATE = \"2099\"");
    xb_GoTop();
    EXPECT_EQ(xb_Eof(), 1);
    EXPECT_EQ(xb_Bof(), 1);
}

}  // namespace
