#pragma once

#include "CursorTypes.h"

#include <cstdint>
#include <string>

namespace dataset {

// What a table dataset asks of the database driver beneath it. Every call answers a
// result code, 0 for success; the dataset turns the others into errors with the
// driver's text, except the end-of-data codes it expects while moving.
class CursorDriver {
public:
    virtual ~CursorDriver() = default;

    virtual ResultCode openDatabase(const std::string& directory, uint32_t& database) = 0;
    virtual ResultCode closeDatabase(uint32_t database) = 0;
    virtual ResultCode openTable(uint32_t database, const std::string& table, bool exclusive, uint32_t& cursor) = 0;
    virtual ResultCode closeCursor(uint32_t cursor) = 0;
    virtual ResultCode properties(uint32_t cursor, CursorProperties& properties) = 0;
    virtual ResultCode fieldDescs(uint32_t cursor, FieldDesc* descriptors) = 0;
    virtual ResultCode indexDescs(uint32_t cursor, IndexDesc* descriptions) = 0;
    virtual ResultCode switchIndex(uint32_t cursor, const std::string& tag) = 0;

    virtual ResultCode toStart(uint32_t cursor) = 0;
    virtual ResultCode toEnd(uint32_t cursor) = 0;
    virtual ResultCode fetchNext(uint32_t cursor, uint8_t* record, RecordProperties* properties) = 0;
    virtual ResultCode fetchPrior(uint32_t cursor, uint8_t* record, RecordProperties* properties) = 0;
    virtual ResultCode fetchCurrent(uint32_t cursor, uint8_t* record, RecordProperties* properties) = 0;
    virtual ResultCode getBookmark(uint32_t cursor, uint32_t& bookmark) = 0;
    virtual ResultCode toBookmark(uint32_t cursor, uint32_t bookmark) = 0;
    // Where the record stands among those the moves meet (0 to 1), and a move to about a
    // fraction of the way through, at the same cost for any number of records.
    virtual ResultCode getPosition(uint32_t cursor, double& fraction) = 0;
    virtual ResultCode toPosition(uint32_t cursor, double fraction) = 0;

    virtual ResultCode recordInit(uint32_t cursor, uint8_t* record) = 0;
    virtual ResultCode recordAppend(uint32_t cursor, const uint8_t* record) = 0;
    virtual ResultCode recordUpdate(uint32_t cursor, const uint8_t* record) = 0;
    virtual ResultCode recordDelete(uint32_t cursor) = 0;

    virtual ResultCode fieldRead(uint32_t cursor, uint16_t field, const uint8_t* record, void* value, bool& blank) = 0;
    virtual ResultCode fieldWrite(uint32_t cursor, uint16_t field, uint8_t* record, const void* value) = 0;
    virtual ResultCode memoRead(uint32_t cursor, uint8_t* record, uint16_t field, std::string& text) = 0;
    virtual ResultCode memoWrite(uint32_t cursor, uint8_t* record, uint16_t field, const std::string& text) = 0;

    virtual std::string errorText(ResultCode code) = 0;
};

}  // namespace dataset
