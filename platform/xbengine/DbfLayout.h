#pragma once

#include <cstdint>

// Byte layout of a DBF table file. All integers little-endian.
namespace xb::dbf {

constexpr uint32_t HeaderSize = 32;
constexpr uint32_t DescriptorSize = 32;
constexpr uint32_t BacklinkSize = 263;  // Visual FoxPro tables only, after the terminator

// File header
constexpr uint32_t VersionOffset = 0;      // u8, table 1.3 of the format reference
constexpr uint32_t UpdateDateOffset = 1;   // u8 year (mod 100), u8 month, u8 day
constexpr uint32_t RecordCountOffset = 4;  // u32
constexpr uint32_t HeaderLengthOffset = 8; // u16, file offset of record 1
constexpr uint32_t RecordLengthOffset = 10;  // u16, including the deletion flag
// Bytes 16-27 are the multi-user area of dBase IV, which other tools ignore; this
// engine keeps there the stamp it shares with the table's own index, and whether a
// writer had the table open and has not closed it since.
constexpr uint32_t IndexStampOffset = 16;  // u32, 0 = none
constexpr uint32_t InUseOffset = 24;       // u8, 1 = changed since opened, not yet closed
constexpr uint32_t TableFlagsOffset = 28;  // u8
constexpr uint32_t CodePageOffset = 29;    // u8

// Field descriptor, relative to its start
constexpr uint32_t FieldNameOffset = 0;    // 11 bytes, NUL padded
constexpr uint32_t FieldNameSize = 11;
constexpr uint32_t FieldTypeOffset = 11;   // u8 type letter
constexpr uint32_t FieldDisplacementOffset = 12;  // u32 offset in record (Visual FoxPro)
constexpr uint32_t FieldLengthOffset = 16; // u8
constexpr uint32_t FieldDecimalsOffset = 17;  // u8
constexpr uint32_t FieldFlagsOffset = 18;  // u8

constexpr uint8_t DescriptorTerminator = 0x0D;
constexpr uint8_t EndOfFile = 0x1A;
constexpr uint8_t LiveFlag = ' ';
constexpr uint8_t DeletedFlag = '*';

// Version bytes
constexpr uint8_t VersionPlain = 0x03;       // no memo
constexpr uint8_t VersionFoxProMemo = 0xF5;  // FoxPro 2 with an FPT memo
constexpr uint8_t VersionDbase3Memo = 0x83;  // dBase III with a DBT memo
constexpr uint8_t VersionDbase4Memo = 0x8B;  // dBase IV with a DBT memo
constexpr uint8_t VersionDbase4SqlMemo = 0xCB;
constexpr uint8_t VersionVfp = 0x30;
constexpr uint8_t VersionVfpAutoinc = 0x31;
constexpr uint8_t VersionVfpVarchar = 0x32;

// Table flags
constexpr uint8_t FlagStructuralIndex = 0x01;
constexpr uint8_t FlagHasMemo = 0x02;

constexpr uint8_t CodePageWindows1252 = 0x03;

// Field flags
constexpr uint8_t FieldFlagSystem = 0x01;
constexpr uint8_t FieldFlagNullable = 0x02;

}  // namespace xb::dbf
