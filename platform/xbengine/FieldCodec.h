#pragma once

#include "DbfHeader.h"
#include "FieldDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing one field's value inside a whole record (deletion flag at 0).
namespace xb {

// A new record: live, text fields blank, logicals false, binary fields zero.
void blankRecord(const DbfHeader& header, uint8_t* record);

std::string_view fieldBytes(const FieldDescriptor& field, const uint8_t* record);
bool isNull(const DbfHeader& header, const FieldDescriptor& field, const uint8_t* record);

// The field as text: the stored characters for C, N, F, D, L and dBase memo fields;
// decimal text for I, B and Y; "yyyymmddhhmmss" for T; the value itself for V and Q;
// the block number for binary memo pointers.
// Written into out, whose storage is reused.
void fieldText(const DbfHeader& header, const FieldDescriptor& field, const uint8_t* record, std::string& out);
bool logicalValue(std::string_view bytes);  // T, t, Y or y

uint32_t memoBlock(const FieldDescriptor& field, const uint8_t* record);  // 0 = no memo
void setMemoBlock(const FieldDescriptor& field, uint8_t* record, uint32_t block);

// Writers; each throws XbError (ValueTooWide or BadArgument) and leaves the record
// unchanged when the value does not fit the field or is of the wrong kind.
void putText(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, std::string_view text);
void putStoredDate(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, std::string_view date);
void putLogical(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, bool value);
void putNumber(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, double value);

// The fixed-point text of value in width characters with decimals places, right-aligned;
// nothing when it cannot fit.
std::optional<std::string> formatNumber(double value, int width, int decimals);

}  // namespace xb
