#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xb {

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The engine's date text forms, numbered as xb_SetDateFormat takes them.
enum class DateFormat { American = 0, Ansi, British, French, German, Italian, Spanish };

bool isValidDate(const Ymd& date);
int64_t julianDay(const Ymd& date);  // 1 January 2000 is 2451545
Ymd fromJulianDay(int64_t day);

// "yyyymmdd" as a date; blanks or anything else that is not a real date give nothing.
std::optional<Ymd> parseStoredDate(std::string_view text);
std::string storedDate(const Ymd& date);

// A date in the chosen form; no date gives the form with blanks for the digits.
std::string formatDate(const std::optional<Ymd>& date, DateFormat format, bool century);
// Reads a date typed in the chosen form. A two-digit year lands within fifty years of
// currentYear. Answers the stored form ("yyyymmdd", or 8 blanks for a blank text), or
// nothing when the text is not a date.
std::optional<std::string> parseDateText(std::string_view text, DateFormat format, int currentYear);

int currentYear();

}  // namespace xb
