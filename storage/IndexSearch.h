#pragma once

#include "CursorTypes.h"
#include "ResultCode.h"

#include <cstdint>
#include <string>

// The table cursor operations that deal with index orders: describing them, switching
// the controlling one by tag name, key searches, key ranges and key texts.
namespace storage {

using dataset::CursorProperties;
using dataset::FieldDesc;
using dataset::IndexDesc;
using dataset::RecordProperties;
namespace fieldtype = dataset::fieldtype;
using dataset::DayNumberOf18991230;

enum class SearchMode { Equal = 0, Greater = 1, GreaterOrEqual = 2 };

// Order 0 describes the controlling order.
ResultCode CursorIndexDesc(uint32_t cursor, int order, IndexDesc& description);
// One description for each open order, into consecutive entries.
ResultCode CursorIndexDescs(uint32_t cursor, IndexDesc* descriptions);
// Makes the tag of that name controlling; nil or empty selects natural order.
ResultCode CursorSwitchIndex(uint32_t cursor, const char* name);

// key is a key text when keyIsText, else a record image whose key is searched.
ResultCode KeySearch(uint32_t cursor, SearchMode mode, bool keyIsText, char* key);
ResultCode KeyFetch(uint32_t cursor, bool keyIsText, char* key, uint8_t* record);
// The key of the controlling order for a record image, or for the current record.
ResultCode KeyExtract(uint32_t cursor, uint8_t* record, std::string& key);

ResultCode RangeSet(uint32_t cursor, bool keysAreText, char* low, char* high);
ResultCode RangeReset(uint32_t cursor);
ResultCode FilterDrop(uint32_t cursor);

}  // namespace storage
