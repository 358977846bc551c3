#pragma once

#include <cstdint>

// Byte layout of a FoxPro FPT memo file. Integers here are big-endian.
namespace xb::fpt {

constexpr uint32_t HeaderSize = 512;
constexpr uint32_t NextFreeOffset = 0;    // u32 BE, block number of the append point
constexpr uint32_t BlockSizeOffset = 6;   // u16 BE
constexpr uint32_t BlockHeaderSize = 8;   // per memo: u32 BE type, u32 BE data length
constexpr uint32_t TypeTextMemo = 1;
constexpr uint32_t DefaultBlockSize = 64;

}  // namespace xb::fpt
