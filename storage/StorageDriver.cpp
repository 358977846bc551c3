/*
 * Adapts the table cursor layer to the dataset framework's CursorDriver. Nearly every override
 * forwards to one free function from TableCursor or IndexSearch with its arguments unchanged. A
 * few add conversions: bookmarks travel as four raw bytes, memos are read by asking their size
 * first, and memo text is handed over as a zero-terminated buffer. Errors are the layer's
 * ResultCodes, passed back as they come.
 */
#include "StorageDriver.h"

#include "IndexSearch.h"
#include "TableCursor.h"

#include <cstring>
#include <vector>

namespace storage {

using dataset::ResultCode;

ResultCode StorageDriver::openDatabase(const std::string& directory, uint32_t& database) {
    // As the framework does for a database named by a path: open, then set the directory.
    const ResultCode code = DatabaseOpen(nullptr, database);
    return code ? code : DbiSetDirectory(database, directory.c_str());
}

ResultCode StorageDriver::closeDatabase(uint32_t database) { return DatabaseClose(database); }

ResultCode StorageDriver::openTable(uint32_t database, const std::string& table, bool exclusive, uint32_t& cursor) {
    // Tables are opened through the engine driver named "SXFOX", with the caller's exclusive flag.
    return TableOpen(database, table.c_str(), "SXFOX", nullptr, false, exclusive, cursor);
}

ResultCode StorageDriver::closeCursor(uint32_t cursor) { return CursorClose(cursor); }

ResultCode StorageDriver::properties(uint32_t cursor, dataset::CursorProperties& p) { return CursorProps(cursor, p); }

ResultCode StorageDriver::fieldDescs(uint32_t cursor, dataset::FieldDesc* d) { return CursorFieldDescs(cursor, d); }

ResultCode StorageDriver::indexDescs(uint32_t cursor, dataset::IndexDesc* d) { return CursorIndexDescs(cursor, d); }

ResultCode StorageDriver::switchIndex(uint32_t cursor, const std::string& tag) {
    return CursorSwitchIndex(cursor, tag.c_str());
}

ResultCode StorageDriver::toStart(uint32_t cursor) { return CursorToStart(cursor); }
ResultCode StorageDriver::toEnd(uint32_t cursor) { return CursorToEnd(cursor); }

ResultCode StorageDriver::fetchNext(uint32_t cursor, uint8_t* record, dataset::RecordProperties* p) {
    return CursorFetchNext(cursor, false, record, p);
}

ResultCode StorageDriver::fetchPrior(uint32_t cursor, uint8_t* record, dataset::RecordProperties* p) {
    return CursorFetchPrior(cursor, false, record, p);
}

ResultCode StorageDriver::fetchCurrent(uint32_t cursor, uint8_t* record, dataset::RecordProperties* p) {
    return CursorFetchCurrent(cursor, false, record, p);
}

ResultCode StorageDriver::getBookmark(uint32_t cursor, uint32_t& bookmark) {
    uint8_t bytes[4];
    // The four bytes the cursor layer writes become the number in host byte order. toBookmark
    // copies them back the same way, so a value from getBookmark round-trips.
    const ResultCode code = CursorGetBookmark(cursor, bytes);
    std::memcpy(&bookmark, bytes, 4);
    return code;
}

ResultCode StorageDriver::toBookmark(uint32_t cursor, uint32_t bookmark) {
    uint8_t bytes[4];
    std::memcpy(bytes, &bookmark, 4);
    return CursorToBookmark(cursor, bytes);
}

ResultCode StorageDriver::getPosition(uint32_t cursor, double& fraction) { return CursorGetPosition(cursor, fraction); }

ResultCode StorageDriver::toPosition(uint32_t cursor, double fraction) { return CursorToPosition(cursor, fraction); }

ResultCode StorageDriver::recordInit(uint32_t cursor, uint8_t* record) { return RecordInit(cursor, record); }
ResultCode StorageDriver::recordAppend(uint32_t cursor, const uint8_t* record) { return RecordAppend(cursor, false, record); }
ResultCode StorageDriver::recordUpdate(uint32_t cursor, const uint8_t* record) { return RecordUpdate(cursor, record, false); }
ResultCode StorageDriver::recordDelete(uint32_t cursor) { return RecordDelete(cursor); }

ResultCode StorageDriver::fieldRead(uint32_t cursor, uint16_t field, const uint8_t* record, void* value, bool& blank) {
    return FieldRead(cursor, field, record, value, blank);
}

ResultCode StorageDriver::fieldWrite(uint32_t cursor, uint16_t field, uint8_t* record, const void* value) {
    return FieldWrite(cursor, field, record, value);
}

ResultCode StorageDriver::memoRead(uint32_t cursor, uint8_t* record, uint16_t field, std::string& text) {
    uint32_t length = 0;
    // A failure to learn the size is returned before anything is read.
    if (const ResultCode code = MemoSize(cursor, record, field, length)) return code;
    // One byte beyond the memo's length leaves room for a terminator; a length of 0 gives a
    // one-byte buffer.
    std::vector<char> buffer(length + 1);
    uint32_t read = 0;
    const ResultCode code = MemoRead(cursor, record, field, 0, length, buffer.data(), read);
    // Only the bytes actually read are kept, so a short read gives a shorter text. text is set
    // even when MemoRead returns a failure code.
    text.assign(buffer.data(), read);
    return code;
}

ResultCode StorageDriver::memoWrite(uint32_t cursor, uint8_t* record, uint16_t field, const std::string& text) {
    // The text gets a trailing zero, but the length passed is without it: "abc" becomes a
    // four-byte buffer written as 3 bytes.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return MemoWrite(cursor, record, field, 0, static_cast<uint32_t>(text.size()), buffer.data());
}

std::string StorageDriver::errorText(ResultCode code) { return ErrorText(code); }

}  // namespace storage
