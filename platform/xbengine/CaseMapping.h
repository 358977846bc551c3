#pragma once

#include <array>
#include <cstdint>

namespace xb {

// Upper and lower case in a table's code page, byte for byte. Windows-1252 tables (code
// page mark 0x03) have accented letters in both cases, as other xBase tools map them;
// in other tables only the ASCII letters change.
using CaseTable = std::array<uint8_t, 256>;

const CaseTable& upperCaseTable(uint8_t codePageMark);
const CaseTable& lowerCaseTable(uint8_t codePageMark);

}  // namespace xb
