#pragma once

#include <cstdint>

// The records the dataset framework and a database driver's cursor layer exchange.
namespace dataset {

// The 16-bit result of every cursor operation; 0 is success.
using ResultCode = uint16_t;
constexpr ResultCode Success = 0;
// Codes a move may answer that are not errors.
constexpr ResultCode BeginningOfData = 0x2201;
constexpr ResultCode EndOfData = 0x2202;
constexpr ResultCode RecordNotVisible = 0x2205;

// Field types as the framework knows them.
namespace fieldtype {
constexpr uint16_t Text = 1;      // null-terminated
constexpr uint16_t Date = 2;      // signed 32-bit day number
constexpr uint16_t Blob = 3;
constexpr uint16_t Logical = 4;   // 16-bit, 0 or 1
constexpr uint16_t Integer = 5;   // 16-bit
constexpr uint16_t Double = 7;
constexpr uint16_t Unknown = 255;
constexpr uint16_t MemoSubtype = 22;
}  // namespace fieldtype

struct FieldDesc {
    uint16_t number = 0;  // from 1
    char name[32] = {};
    uint16_t type = 0;
    uint16_t subtype = 0;
    uint16_t units1 = 0;
    uint16_t units2 = 0;
    uint16_t offset = 0;  // the engine's field offset (from 1 in the record image)
    uint16_t length = 0;  // bytes in the framework's record buffer
    uint16_t reserved = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

struct CursorProperties {
    uint16_t fieldCount = 0;
    uint16_t recordSize = 0;
    uint16_t indexCount = 0;
    uint16_t bookmarkSize = 0;
    uint16_t openMode = 0;
    uint16_t validityChecks = 0;
    uint16_t flags = 0;
};

struct RecordProperties {
    uint32_t recno = 0;
    uint16_t deleted = 0;
};

struct IndexDesc {
    char fileName[261] = {};
    char tagName[32] = {};
    bool maintained = false;
    uint16_t keyLength = 0;
    bool expressionIndex = false;
    char keyExpression[256] = {};
    uint16_t keyFieldCount = 0;
    uint16_t keyFields[16] = {};
};

// The day number of 30 December 1899, the framework's day 0 of its date-time values.
constexpr int32_t DayNumberOf18991230 = 693594;

}  // namespace dataset
