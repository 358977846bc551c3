/*
 * Builds 256-entry byte tables that map each byte to its upper- or lower-case partner. One set
 * covers ASCII only and the other also pairs Windows-1252 accented letters. Both sets are built
 * once, on first use, in function-local statics. Any code page mark other than the Windows-1252
 * one gets the ASCII set.
 */
#include "CaseMapping.h"

#include "DbfLayout.h"

#include <cstddef>
#include <utility>

namespace xb {

namespace {

struct CaseTables {
    CaseTable upper, lower;
};

// Pairs of lower- and upper-case letters beyond ASCII in Windows-1252.
constexpr std::pair<uint8_t, uint8_t> kWindows1252Pairs[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

CaseTables makeTables(bool windows1252) {
    CaseTables t;
    // Every byte first maps to itself, so bytes with no case partner stay unchanged.
    for (int b = 0; b < 256; ++b) t.upper[static_cast<size_t>(b)] = t.lower[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    auto pair = [&](int lower, int upper) {
        t.upper[static_cast<size_t>(lower)] = static_cast<uint8_t>(upper);
        t.lower[static_cast<size_t>(upper)] = static_cast<uint8_t>(lower);
    };
    for (int b = 'a'; b <= 'z'; ++b) pair(b, b - 32);
    if (windows1252) {
        // Each lower-case letter here sits 32 above its capital: 0xE9 pairs with 0xC9.
        for (int b = 0xE0; b <= 0xFE; ++b)
            if (b != 0xF7) pair(b, b - 32);  // 0xF7 is the division sign, 0xD7 the multiplication sign
        for (const auto& [lower, upper] : kWindows1252Pairs) pair(lower, upper);
    }
    return t;
}

const CaseTables& tablesFor(uint8_t codePageMark) {
    static const CaseTables ascii = makeTables(false);
    static const CaseTables windows1252 = makeTables(true);
    return codePageMark == dbf::CodePageWindows1252 ? windows1252 : ascii;
}

}  // namespace

const CaseTable& upperCaseTable(uint8_t codePageMark) { return tablesFor(codePageMark).upper; }

const CaseTable& lowerCaseTable(uint8_t codePageMark) { return tablesFor(codePageMark).lower; }

}  // namespace xb
