// Typed dates and times, their stored forms and the forms the grid shows.

#include "DateTimeTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tasks;

namespace {

class DateTimeTexts : public ::testing::Test {
protected:
    // Fixes the default locale so the expected texts do not depend on the machine the tests run
    // on.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

struct DateCase {
    const char* typed;
    int year, month, day;  // year 0: refused
};

TEST_F(DateTimeTexts, TypedDatesAreMonthFirst) {
    // The second argument, 2026, is the year used when none is typed. A short year lands in that
    // century: "01/05/98" gives 2098, "2/3/5" gives 2005 and "2/3/0" gives 2000. One trailing
    // slash passes but two do not. Leading zeros are allowed, but a five-digit year is refused.
    // Days that do not exist, such as 2/30 or 2/29/1900, are refused.
    const DateCase cases[] = {
        {"2/3", 2026, 2, 3},          {"2/3/5", 2005, 2, 3},          {"2/3/1998/", 1998, 2, 3},
        {" 12 / 31 / 1999 ", 1999, 12, 31}, {"01/05/98", 2098, 1, 5}, {"2/29/2000", 2000, 2, 29},
        {"0002/0003/01998", 1998, 2, 3}, {"2/3/19980", 0, 0, 0},      {"2/30/1998", 0, 0, 0},
        {"2/29/1900", 0, 0, 0},       {"13/1/1998", 0, 0, 0},          {"2", 0, 0, 0},
        {"", 0, 0, 0},                {"2/3/1998//", 0, 0, 0},         {"2-3-1998", 0, 0, 0},
        {"2/3/0", 2000, 2, 3},        {"a/b", 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto date = readDateText(c.typed, 2026);
        if (c.year == 0) {
            EXPECT_FALSE(date);
        } else {
            ASSERT_TRUE(date);
            EXPECT_EQ(*date, QDate(c.year, c.month, c.day));
        }
    }
}

struct TimeCase {
    const char* typed;
    int hour, minute;  // hour -1: refused
};

TEST_F(DateTimeTexts, TypedTimesTakeTheMorningAndAfternoonWords) {
    // With AM, 12 becomes hour 0; with PM it stays 12. An hour above 12 with AM or PM is refused,
    // and so is 0 AM. A bare hour from 0 to 23 stands alone. Seconds are range-checked and then
    // dropped, so 9:05:59 gives 9:05.
    const TimeCase cases[] = {
        {"12:30 AM", 0, 30}, {"12:30 PM", 12, 30}, {"13:00 PM", -1, 0}, {"24:00", -1, 0}, {"7", 7, 0},
        {"4:40pm", 16, 40},  {"4PM", 16, 0},       {"16", 16, 0},       {"0", 0, 0},      {"0 AM", -1, 0},
        {"9:60", -1, 0},     {"9:05:59", 9, 5},    {"9:05:60", -1, 0},  {"", -1, 0},      {"9:", -1, 0},
        {" 11 : 15 am ", 11, 15}, {"9 o'clock", -1, 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto time = readTimeText(c.typed);
        if (c.hour < 0) {
            EXPECT_FALSE(time);
        } else {
            ASSERT_TRUE(time);
            EXPECT_EQ(time->hour(), c.hour);
            EXPECT_EQ(time->minute(), c.minute);
        }
    }
}

TEST_F(DateTimeTexts, StoredFormsAndShownForms) {
    EXPECT_EQ(storedDate(QDate(1998, 1, 5)), "19980105");
    EXPECT_EQ(storedTime(QTime(16, 40)), "16:40");
    EXPECT_EQ(entryDate(QDate(1998, 1, 5)), "01/05/1998");
    EXPECT_EQ(shownDate(QDate(1998, 1, 5)), "5 Jan, 98");
    EXPECT_EQ(shownDate(QDate(2007, 12, 25)), "25 Dec, 07");
    // A shown time is always eight characters: a leading blank, a two-digit 12-hour hour, minutes
    // and lowercase am or pm. For example, 16:40 gives " 04:40pm".
    const std::pair<const char*, const char*> times[] = {
        {"00:05", " 12:05am"}, {"12:00", " 12:00pm"}, {"23:59", " 11:59pm"}, {"16:40", " 04:40pm"}};
    for (const auto& [stored, shown] : times) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(timeOfStored(stored));
        EXPECT_EQ(shownTime(*timeOfStored(stored)), shown);
        EXPECT_EQ(shownTime(*timeOfStored(stored)).size(), 8);
    }
    EXPECT_EQ(dateOfStored("19980105"), QDate(1998, 1, 5));
    EXPECT_FALSE(dateOfStored("19980230"));  // 30 February is no date
    // All-blank and empty stored texts both give no value, for dates and times alike.
    EXPECT_FALSE(dateOfStored("        "));
    EXPECT_FALSE(dateOfStored(""));
    EXPECT_FALSE(timeOfStored("     "));
}

}  // namespace
