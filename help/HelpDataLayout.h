#pragma once

#include <cstdint>

// Byte layout of a help component's stored texts. All integers little-endian.
namespace help::layout {

// The HelpData value: a count, then per entry a present mark and, when it is not 0, a record.
constexpr uint32_t CountSize = 2;       // i16, the number of entries; equals the number of names
constexpr uint32_t PresentSize = 1;     // u8, 0 = no record follows; any other value = a record follows
constexpr uint8_t PresentMark = 1;      // what the writer puts for an entry with a record

// A record, in this order.
constexpr uint32_t ReservedSize = 2;    // u16, carried unchanged
constexpr uint32_t TextLengthSize = 2;  // u16, text bytes including the NUL; 0 = no text, no bytes
constexpr uint32_t FlagSize = 1;        // u8, carried unchanged
constexpr uint32_t ContextIdSize = 4;   // i32, help-file topic of the more-help line; 0 = none
constexpr uint32_t RecordFixedSize = ReservedSize + TextLengthSize + FlagSize + ContextIdSize;

constexpr int32_t MaxEntries = 32767;     // the count is signed 16-bit
constexpr uint32_t MaxTextBytes = 65534;  // without the NUL, which the unsigned 16-bit length counts

// A window's stored help, in this order: the names, the HelpData value, the colour and
// the wrap width, as the component's properties are stored.
constexpr uint32_t NameCountSize = 2;   // i16, the number of names
constexpr uint32_t NameLengthSize = 1;  // u8, then that many bytes of the name
constexpr uint32_t MaxNameBytes = 255;
constexpr uint32_t HelpDataSizeSize = 4;  // u32, then that many bytes of HelpData
constexpr uint32_t ColorSize = 4;         // u32, $00BBGGRR
constexpr uint32_t MaxWidthSize = 2;      // u16, pixels

}  // namespace help::layout
