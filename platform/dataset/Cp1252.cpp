/*
 * Converts between Windows-1252 bytes and QString. Bytes below 0x80 and from 0xA0 map to the same
 * code point, while 0x80 to 0x9F go through kHighControls in both directions.
 */
#include "Cp1252.h"

#include <array>

namespace dataset {

namespace {

// 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QString fromCp1252(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        // A zero entry falls back to the byte itself, so an undefined byte comes through as the
        // same code point rather than being dropped. A byte such as 0xE9 skips the table and stays
        // U+00E9.
        const char16_t mapped = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
        text += QChar(mapped ? mapped : c);
    }
    return text;
}

std::optional<std::string> toCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        size_t i = 0;
        while (i < kHighControls.size() && kHighControls[i] != u) ++i;
        // A character in neither the direct ranges nor the table fails the whole text. Otherwise
        // the entry's index gives the byte: entry 3 gives 0x83.
        if (i == kHighControls.size()) return std::nullopt;
        bytes += static_cast<char>(0x80 + i);
    }
    return bytes;
}

}  // namespace dataset
