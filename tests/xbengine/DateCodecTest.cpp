// Calendar arithmetic and the engine's date text forms.

#include "DateCodec.h"

#include <gtest/gtest.h>

namespace {

using xb::DateFormat;

// Each case is checked in both directions: julianDay must give the listed day number, and
// fromJulianDay must give back the same year, month and day. A fault on either side shows up this
// way, including the leap day 2000-02-29 and the outer dates of year 1 and year 9999.
TEST(DateCodec, JulianDaysMatchTheCalendar) {
    const std::pair<xb::Ymd, int64_t> cases[] = {
        {{2000, 1, 1}, 2451545}, {{1899, 12, 30}, 2415019}, {{1996, 7, 4}, 2450269},
        {{2000, 2, 29}, 2451604}, {{1, 1, 1}, 1721426},    {{9999, 12, 31}, 5373484},
    };
    for (const auto& [date, day] : cases) {
        EXPECT_EQ(xb::julianDay(date), day);
        const xb::Ymd back = xb::fromJulianDay(day);
        EXPECT_EQ(back.year, date.year);
        EXPECT_EQ(back.month, date.month);
        EXPECT_EQ(back.day, date.day);
    }
}

// parseStoredDate takes the eight-digit YYYYMMDD form. 2000-02-29 passes because 2000 is a leap
// year, and 1900-02-29 fails because 1900 is not. February 30, month 13, seven characters, all
// blanks, a letter among the digits and year zero must all be refused.
TEST(DateCodec, StoredDatesMustBeRealDays) {
    EXPECT_TRUE(xb::parseStoredDate("20000229"));
    for (const char* bad : {"19000229", "20260230", "20261301", "2026010", "        ", "2026o101", "00000101"})
        EXPECT_FALSE(xb::parseStoredDate(bad)) << bad;
}

struct TextCase {
    DateFormat format;
    const char* typed;
    const char* stored;  // nullptr: refused
};

// The last argument, 2026, decides how two-digit years widen: 75 becomes 2075, 76 becomes 1976,
// and 26 becomes 2026, so 2/29/26 is refused. Blank or empty text stores as eight blanks instead
// of failing. British order refuses 12/31/1999 because 31 cannot be a month.
TEST(DateCodec, TypedDatesReadInTheirFormat) {
    const TextCase cases[] = {
        {DateFormat::American, "12/31/1999", "19991231"}, {DateFormat::American, "1/5/98", "19980105"},
        {DateFormat::American, "2/29/26", nullptr},       {DateFormat::American, "02/03/75", "20750203"},
        {DateFormat::American, "02/03/76", "19760203"},   {DateFormat::American, "  /  /  ", "        "},
        {DateFormat::American, "", "        "},           {DateFormat::American, "1/2", nullptr},
        {DateFormat::American, "a/b/c", nullptr},         {DateFormat::Ansi, "1998.01.05", "19980105"},
        {DateFormat::German, "05.01.1998", "19980105"},   {DateFormat::Italian, "05-01-1998", "19980105"},
        {DateFormat::British, "31/12/1999", "19991231"},  {DateFormat::British, "12/31/1999", nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto stored = xb::parseDateText(c.typed, c.format, 2026);
        if (c.stored) {
            ASSERT_TRUE(stored);
            EXPECT_EQ(*stored, c.stored);
        } else {
            EXPECT_FALSE(stored);
        }
    }
}

}  // namespace
