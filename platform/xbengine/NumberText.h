#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xb {

// Numbers as xBase stores and writes them, the same whatever the process locale: "."
// is the decimal point and there is no grouping.

// The number at the start of text, as strtod reads it in the C locale (blanks, a sign,
// digits, a point, an exponent); 0 when there is none. used, if given, is how many
// characters were read (0 when none).
double readNumber(std::string_view text, size_t* used = nullptr);

// value with decimals places after the point, rounded to the nearest.
std::string fixedText(double value, int decimals);

}  // namespace xb
