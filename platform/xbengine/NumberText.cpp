/*
 * Reads and writes numbers with std::from_chars and std::to_chars, which ignore the process
 * locale.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace xb {

double readNumber(std::string_view text, size_t* used) {
    if (used) *used = 0;
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // from_chars accepts a leading '-' but not '+', so a '+' is stepped over here. "+-" reads as
    // no number, with used left at 0.
    const bool plus = at < text.size() && text[at] == '+';
    if (plus) ++at;
    if (plus && at < text.size() && text[at] == '-') return 0;
    double value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (end == first) return 0;
    // used counts from the start of text, with blanks and sign included: "  12x" reads 12 with
    // used 4.
    if (used) *used = static_cast<size_t>(end - text.data());
    if (error == std::errc::result_out_of_range) {
        // Too large: the infinity of its sign; too small: zero.
        const std::string_view digits(first, static_cast<size_t>(end - first));
        const bool negative = digits.front() == '-';
        const size_t exponent = digits.find_first_of("eE");
        // The sign of the exponent picks the case: "1e999" gives infinity, and "-1e-999" gives
        // negative zero.
        const bool tiny = exponent != std::string_view::npos && digits[exponent + 1] == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    return value;
}

std::string fixedText(double value, int decimals) {
    char out[640];  // the largest double and 255 places
    const auto [end, error] = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(out, end);
}

}  // namespace xb
