#pragma once

#include <cstdint>

// Byte layout of dBase DBT memo files. Integers here are little-endian.
namespace xb::dbt {

constexpr uint32_t NextFreeOffset = 0;     // u32, block number of the append point
constexpr uint32_t Dbase4BlockSizeOffset = 20;  // u16, dBase IV only
constexpr uint32_t Dbase3BlockSize = 512;
constexpr uint8_t Dbase3Terminator = 0x1A;  // a memo ends at 0x1A (written twice)
constexpr uint8_t Dbase4BlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint32_t Dbase4BlockHeaderSize = 8;  // mark, then u32 length including the header

}  // namespace xb::dbt
