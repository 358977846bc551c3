/*
 * Declares StorageDriver, the dataset framework's CursorDriver for this program. Every framework
 * operation on databases, tables, cursor movement, bookmarks, records, fields and memos is an
 * override that forwards to the storage layer. The database and cursor handles are the layer's
 * numbers, returned through out-parameters. Memo text is exchanged as std::string, and the
 * driver's result codes are passed back unchanged.
 */
#pragma once

#include "CursorDriver.h"

namespace storage {

// The table cursor layer as the dataset framework's driver: xBase tables opened with
// the driver name "SXFOX", record locks not taken.
class StorageDriver : public dataset::CursorDriver {
public:
    // Opens a database with no name and then points it at directory; a failed open skips the
    // directory step.
    dataset::ResultCode openDatabase(const std::string& directory, uint32_t& database) override;
    dataset::ResultCode closeDatabase(uint32_t database) override;
    dataset::ResultCode openTable(uint32_t database, const std::string& table, bool exclusive, uint32_t& cursor) override;
    dataset::ResultCode closeCursor(uint32_t cursor) override;
    dataset::ResultCode properties(uint32_t cursor, dataset::CursorProperties& properties) override;
    dataset::ResultCode fieldDescs(uint32_t cursor, dataset::FieldDesc* descriptors) override;
    dataset::ResultCode indexDescs(uint32_t cursor, dataset::IndexDesc* descriptions) override;
    dataset::ResultCode switchIndex(uint32_t cursor, const std::string& tag) override;
    dataset::ResultCode toStart(uint32_t cursor) override;
    dataset::ResultCode toEnd(uint32_t cursor) override;
    dataset::ResultCode fetchNext(uint32_t cursor, uint8_t* record, dataset::RecordProperties* properties) override;
    dataset::ResultCode fetchPrior(uint32_t cursor, uint8_t* record, dataset::RecordProperties* properties) override;
    dataset::ResultCode fetchCurrent(uint32_t cursor, uint8_t* record, dataset::RecordProperties* properties) override;
    // The bookmark is the four bytes the storage layer gives, read as one number in host byte
    // order; toBookmark takes the same number back.
    dataset::ResultCode getBookmark(uint32_t cursor, uint32_t& bookmark) override;
    dataset::ResultCode toBookmark(uint32_t cursor, uint32_t bookmark) override;
    dataset::ResultCode getPosition(uint32_t cursor, double& fraction) override;
    dataset::ResultCode toPosition(uint32_t cursor, double fraction) override;
    dataset::ResultCode recordInit(uint32_t cursor, uint8_t* record) override;
    dataset::ResultCode recordAppend(uint32_t cursor, const uint8_t* record) override;
    dataset::ResultCode recordUpdate(uint32_t cursor, const uint8_t* record) override;
    dataset::ResultCode recordDelete(uint32_t cursor) override;
    // blank is set by FieldRead for the field in the given record image.
    dataset::ResultCode fieldRead(uint32_t cursor, uint16_t field, const uint8_t* record, void* value, bool& blank) override;
    dataset::ResultCode fieldWrite(uint32_t cursor, uint16_t field, uint8_t* record, const void* value) override;
    // Reads the whole memo, sized first, into text; text holds only the bytes actually read.
    dataset::ResultCode memoRead(uint32_t cursor, uint8_t* record, uint16_t field, std::string& text) override;
    // Writes the whole text as the memo, length without terminator.
    dataset::ResultCode memoWrite(uint32_t cursor, uint8_t* record, uint16_t field, const std::string& text) override;
    std::string errorText(dataset::ResultCode code) override;
};

}  // namespace storage
