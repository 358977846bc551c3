#pragma once

#include "CursorTypes.h"
#include "ResultCode.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The table cursor interface the dataset framework works against, on top of the xBase
// engine: databases are directories, a cursor is the engine work area of an open table,
// and records travel as the engine's record image. Every operation selects the cursor's
// work area and selects the one before it again on every way out.
namespace storage {

using dataset::CursorProperties;
using dataset::FieldDesc;
using dataset::IndexDesc;
using dataset::RecordProperties;
namespace fieldtype = dataset::fieldtype;
using dataset::DayNumberOf18991230;

// Handles beyond the work areas.
constexpr uint32_t FieldListHandle = 260;
constexpr uint32_t EmptyListHandle = 261;

ResultCode EngineStart();
ResultCode EngineStop();

ResultCode DatabaseOpen(const char* directory, uint32_t& database);
ResultCode DatabaseOpenWithParams(const std::map<std::string, std::string>& parameters);
ResultCode DatabaseClose(uint32_t database);
ResultCode DbiSetDirectory(uint32_t database, const char* directory);
ResultCode TablePath(uint32_t database, const char* tableName, std::string& path);
ResultCode DbiGetProp(uint32_t object, uint32_t property, char* text, uint16_t& length);

ResultCode TableOpen(uint32_t database, const char* tableName, const char* driverName, const char* indexName,
                     bool readOnly, bool exclusive, uint32_t& cursor);
ResultCode FieldListOpen(uint32_t database, const char* tableName, const char* driverName, uint32_t& handle);
ResultCode CursorClose(uint32_t cursor);
ResultCode CursorProps(uint32_t cursor, CursorProperties& properties);
ResultCode CursorFieldDescs(uint32_t cursor, FieldDesc* descriptors);

ResultCode CursorToStart(uint32_t cursor);
ResultCode CursorToEnd(uint32_t cursor);
ResultCode CursorFetchNext(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties);
ResultCode CursorFetchPrior(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties);
ResultCode CursorFetchCurrent(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties);
ResultCode CursorGetBookmark(uint32_t cursor, uint8_t* bookmark);
ResultCode CursorToBookmark(uint32_t cursor, const uint8_t* bookmark);
// Where the cursor's record stands among those its moves meet, from 0 to 1, and a move
// to the record about a fraction of the way through; the engine estimates both from
// the controlling index, at the same cost for any number of records.
ResultCode CursorGetPosition(uint32_t cursor, double& fraction);
ResultCode CursorToPosition(uint32_t cursor, double fraction);
ResultCode CursorSyncTo(uint32_t target, uint32_t source);

ResultCode RecordInit(uint32_t cursor, uint8_t* record);
ResultCode RecordAppend(uint32_t cursor, bool lock, const uint8_t* record);
ResultCode RecordUpdate(uint32_t cursor, const uint8_t* record, bool releaseLock);
ResultCode RecordDelete(uint32_t cursor);
ResultCode RecordUnlock(uint32_t cursor, bool all);

// Reads field (from 1) out of a record image; value may be nil. A date or number whose
// text cannot be converted throws std::invalid_argument, as a conversion would.
ResultCode FieldRead(uint32_t cursor, uint16_t field, const uint8_t* record, void* value, bool& blank);
// Writes value (nil: all zero bytes) into the record image.
ResultCode FieldWrite(uint32_t cursor, uint16_t field, uint8_t* record, const void* value);

// The memo of the selected area's current record. A memo the damaged memo file cannot
// give back reads as a short marker of the damage, so that it costs that note only; a
// memo that cannot be read for another reason is a failure, not an empty text.
ResultCode CurrentMemo(const char* field, std::string& memo);
ResultCode MemoSize(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t& length);
// Copies the whole memo and its terminator, whatever offset and length ask for.
ResultCode MemoRead(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t offset, uint32_t length, char* text,
                    uint32_t& read);
ResultCode MemoWrite(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t offset, uint32_t length, char* text);
ResultCode MemoTruncate(uint32_t cursor, uint8_t* record, uint16_t field);

// What the index operations share with the layer.
namespace detail {
struct AreaInfo {
    std::vector<FieldDesc> descriptors;
    uint16_t fieldCount = 0;
    std::vector<uint8_t> scratch;  // parks the engine's own record image
    int driver = 2;
    uint16_t recordSize = 0;
};
AreaInfo* areaInfo(uint32_t cursor);
bool validCursor(uint32_t cursor);
// Selects the cursor's area for a scope and puts the previous one back.
class AreaSelection {
public:
    explicit AreaSelection(uint32_t cursor);
    ~AreaSelection();
    AreaSelection(const AreaSelection&) = delete;
    AreaSelection& operator=(const AreaSelection&) = delete;

private:
    int previous_;
    int cursor_;
};
// Runs calls on the caller's record image instead of the engine's own: the engine's
// image is parked and put back when the scope ends.
class CallerImage {
public:
    CallerImage(uint32_t cursor, uint8_t* record);
    ~CallerImage();
    CallerImage(const CallerImage&) = delete;
    CallerImage& operator=(const CallerImage&) = delete;

private:
    AreaInfo* info_;
    uint8_t* record_;
    uint8_t* engineImage_;
};
}  // namespace detail

}  // namespace storage
