// The date and time patterns the program formats with.

#include "Formats.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Every case runs under a fixed English (United States) locale, so month names, day names and the
// AM/PM words do not depend on the machine running the test.
TEST(Formats, PatternsTheProgramUses) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The short date format set here is what "ddddd" expands to, which is why that case gives
    // 01/05/1998.
    ui::Formats::setShortDateFormat("mm/dd/yyyy");
    const QDateTime afternoon(QDate(1998, 1, 5), QTime(16, 40));
    const QDateTime midnight(QDate(2026, 12, 12), QTime(0, 5));
    // Each case is a pattern, a moment and the expected text; "hh" with am/pm uses a 12-hour
    // clock, so 16:40 gives 04 and 00:05 gives 12.
    const std::tuple<const char*, QDateTime, const char*> cases[] = {
        {"d mmm, yy", afternoon, "5 Jan, 98"},
        {" hh:mmam/pm", afternoon, " 04:40pm"},
        {" hh:mmam/pm", midnight, " 12:05am"},
        {"mm/dd/yyyy", afternoon, "01/05/1998"},
        {"dd mmm, yyyy (ddd)", afternoon, "05 Jan, 1998 (Mon)"},
        {"hh:nn am/pm", midnight, "12:05 am"},
        {"ddddd", afternoon, "01/05/1998"},
        {"dddd, mmmm d", midnight, "Saturday, December 12"},
    };
    // SCOPED_TRACE adds the pattern to any failure message, so a failing case can be told apart
    // from the others.
    for (const auto& [pattern, when, expected] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(ui::FormatDateTime(pattern, when).toStdString(), expected);
    }
    EXPECT_EQ(ui::FormatDateTime("dddddd", afternoon).toStdString(), "Monday, January 5, 1998");
    EXPECT_EQ(ui::FormatDateTime("t", afternoon).toStdString(), "4:40 PM");
    EXPECT_EQ(ui::Formats::morningWord(), "AM");
}

}  // namespace
