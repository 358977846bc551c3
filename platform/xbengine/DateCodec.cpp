/*
 * Converts dates between four forms: the stored eight-digit "yyyymmdd" text, Ymd triples, Julian
 * day numbers, and text typed or shown in one of the DateFormat forms. formatDate and
 * parseDateText both take the separator and field order from shapeOf. parseDateText checks a date
 * through isValidDate and answers it in stored form through storedDate. currentYear gives the year
 * that two-digit years are placed around.
 */
#include "DateCodec.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

namespace xb {

namespace {

struct FormatShape {
    char separator;
    char order[3];  // 'y', 'm', 'd' in the order they are written
};

// American, and any value the switch does not name, fall through to month/day/year with '/'.
FormatShape shapeOf(DateFormat format) {
    switch (format) {
    case DateFormat::Ansi: return {'.', {'y', 'm', 'd'}};
    case DateFormat::British:
    case DateFormat::French: return {'/', {'d', 'm', 'y'}};
    case DateFormat::German: return {'.', {'d', 'm', 'y'}};
    case DateFormat::Italian:
    case DateFormat::Spanish: return {'-', {'d', 'm', 'y'}};
    case DateFormat::American: break;
    }
    return {'/', {'m', 'd', 'y'}};
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Expects month in 1..12; isValidDate checks the month before it calls this.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool isBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

}  // namespace

bool isValidDate(const Ymd& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

// Proleptic Gregorian calendar to Julian day number (Fliegel and Van Flandern).
int64_t julianDay(const Ymd& d) {
    // January and February count as months 10 and 11 of the year before, so a leap day ends the
    // counted year. For 2000-01-01: a=1, y=6799, m=10, giving 1+306+2481635+1699-67+16-32045 =
    // 2451545.
    const int64_t a = (14 - d.month) / 12;
    const int64_t y = d.year + 4800 - a;
    const int64_t m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Ymd fromJulianDay(int64_t jd) {
    // The inverse of julianDay; no range check is made on jd.
    const int64_t a = jd + 32044;
    const int64_t b = (4 * a + 3) / 146097;
    const int64_t c = a - 146097 * b / 4;
    const int64_t d = (4 * c + 3) / 1461;
    const int64_t e = c - 1461 * d / 4;
    const int64_t m = (5 * e + 2) / 153;
    Ymd out;
    out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    out.month = static_cast<int>(m + 3 - 12 * (m / 10));
    out.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return out;
}

std::optional<Ymd> parseStoredDate(std::string_view text) {
    // A blank stored date fails here, at the digit check, and gives nothing.
    if (text.size() != 8) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    auto number = [&](size_t from, size_t count) {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    // Digits 0-3 are the year, 4-5 the month, 6-7 the day; "20230230" parses but fails
    // isValidDate.
    Ymd d{number(0, 4), number(4, 2), number(6, 2)};
    if (!isValidDate(d)) return std::nullopt;
    return d;
}

std::string storedDate(const Ymd& d) {
    char out[16];
    std::snprintf(out, sizeof out, "%04d%02d%02d", d.year, d.month, d.day);
    return out;
}

std::string formatDate(const std::optional<Ymd>& date, DateFormat format, bool century) {
    const FormatShape shape = shapeOf(format);
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (i) out += shape.separator;
        char part[8];
        const char which = shape.order[i];
        // Only the year with century is four wide; every other part is two.
        const int width = which == 'y' && century ? 4 : 2;
        if (!date) {
            // With no date each part becomes blanks of its width, so American without century
            // gives "  /  /  ".
            out.append(static_cast<size_t>(width), ' ');
            continue;
        }
        int value = which == 'y' ? date->year : which == 'm' ? date->month : date->day;
        // Without century the year keeps its last two digits: 2024 shows as 24.
        if (which == 'y' && !century) value %= 100;
        std::snprintf(part, sizeof part, "%0*d", width, value);
        out += part;
    }
    return out;
}

std::optional<std::string> parseDateText(std::string_view text, DateFormat format, int thisYear) {
    const FormatShape shape = shapeOf(format);
    std::vector<std::string> parts(1);
    for (char c : text) {
        // Spaces are dropped wherever they stand, so "1 2" reads as 12.
        if (c == shape.separator) parts.emplace_back();
        else if (c != ' ') parts.back() += c;
    }
    // Separators with nothing between them, like "  /  /  ", count as a blank date.
    if (parts.size() == 3 && parts[0].empty() && parts[1].empty() && parts[2].empty()) return std::string(8, ' ');
    if (isBlank(text)) return std::string(8, ' ');
    // Too few or too many separators, as in "12/31", is not a date.
    if (parts.size() != 3) return std::nullopt;
    Ymd d;
    for (int i = 0; i < 3; ++i) {
        const std::string& p = parts[static_cast<size_t>(i)];
        // A part with more than four digits is refused.
        if (p.empty() || p.size() > 4) return std::nullopt;
        int value = 0;
        for (char c : p) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        const char which = shape.order[i];
        if (which == 'y') {
            if (p.size() <= 2) {
                // A year of one or two digits is put in thisYear's century, then moved by 100 into
                // thisYear-50..thisYear+49: with 2024, "75" gives 2075 > 2073 and so 1975, while
                // "30" stays 2030. Three- and four-digit years are taken as written.
                value += thisYear / 100 * 100;
                if (value > thisYear + 49) value -= 100;
                else if (value < thisYear - 50) value += 100;
            }
            d.year = value;
        } else if (which == 'm') {
            d.month = value;
        } else {
            d.day = value;
        }
    }
    if (!isValidDate(d)) return std::nullopt;
    return storedDate(d);
}

int currentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace xb
