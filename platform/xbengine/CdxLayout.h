#pragma once

#include <cstdint>

// Byte layout of a compact compound index (CDX): 512-byte pages, a 1024-byte header for
// the tag directory at offset 0 and one for each tag. Header integers are little-endian;
// interior-node record numbers and child offsets are big-endian.
namespace xb::cdx {

constexpr uint32_t PageSize = 512;
constexpr uint32_t HeaderSize = 1024;
constexpr uint32_t MaxKeyLength = 240;
constexpr uint32_t DirectoryKeyLength = 10;

// Index header
constexpr uint32_t RootOffset = 0;         // u32
constexpr uint32_t FreeListOffset = 4;     // i32, 0 or -1 when empty
constexpr uint32_t KeyLengthOffset = 12;   // u16
constexpr uint32_t OptionsOffset = 14;     // u8
constexpr uint32_t SignatureOffset = 15;   // u8
// In the tag directory's header only: the stamp this engine shares with the table, in
// bytes other tools leave reserved (some write 16-31).
constexpr uint32_t TableStampOffset = 32;  // u32, 0 = none
// The rules the keys were built by: 0 for files of older engines and other tools, 1 when
// UPPER and LOWER map the accented letters of a Windows-1252 table.
constexpr uint32_t KeyRulesOffset = 36;    // u8
constexpr uint8_t CurrentKeyRules = 1;
constexpr uint32_t CollationOffset = 494;  // 8 bytes, zero for MACHINE
constexpr uint32_t CollationSize = 8;
constexpr uint32_t OrderOffset = 502;      // u16, 1 = descending
constexpr uint32_t ForPoolOffset = 504;    // u16, where the FOR text starts in the pool
constexpr uint32_t ForLengthOffset = 506;  // u16, including its NUL
constexpr uint32_t KeyExprLengthOffset = 510;  // u16, including its NUL
constexpr uint32_t PoolOffset = 512;
constexpr uint32_t PoolSize = 512;

constexpr uint8_t OptionUnique = 0x01;
constexpr uint8_t OptionNullableKey = 0x02;
constexpr uint8_t OptionFor = 0x08;
constexpr uint8_t OptionCompact = 0x20;
constexpr uint8_t OptionCompound = 0x40;
constexpr uint8_t OptionStructural = 0x80;
constexpr uint8_t SignatureMachine = 1;
constexpr uint8_t SignatureBinaryTag = 5;

// Node header
constexpr uint32_t AttributesOffset = 0;   // u16
constexpr uint32_t KeyCountOffset = 2;     // u16
constexpr uint32_t LeftSiblingOffset = 4;  // i32, -1 = none
constexpr uint32_t RightSiblingOffset = 8; // i32, -1 = none
constexpr uint32_t NodeHeaderSize = 12;
constexpr uint16_t AttributeRoot = 0x01;
constexpr uint16_t AttributeLeaf = 0x02;
constexpr uint16_t AttributeKnownBits = 0x03;

// Leaf node
constexpr uint32_t FreeSpaceOffset = 12;   // u16
constexpr uint32_t RecnoMaskOffset = 14;   // u32
constexpr uint32_t DupMaskOffset = 18;     // u8
constexpr uint32_t TrailMaskOffset = 19;   // u8
constexpr uint32_t RecnoBitsOffset = 20;   // u8
constexpr uint32_t DupBitsOffset = 21;     // u8
constexpr uint32_t TrailBitsOffset = 22;   // u8
constexpr uint32_t EntryBytesOffset = 23;  // u8
constexpr uint32_t LeafKeyArea = 24;
constexpr uint32_t LeafKeyAreaSize = 488;

// Interior node: entries of key, u32 BE record number, u32 BE child offset
constexpr uint32_t InteriorEntries = 12;
constexpr uint32_t InteriorAreaSize = 500;

constexpr int32_t NoSibling = -1;

}  // namespace xb::cdx
