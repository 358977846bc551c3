/*
 * Carries the cursor, record, field and memo calls of a dataset layer over to the xbase engine's
 * work areas. A database handle names a directory slot, and TableOpen opens a table from that
 * directory as a work area whose number becomes the cursor. CursorFieldDescs must then run, so
 * that the area's field layouts, record size and blank scratch image are cached. Each cursor call
 * selects its area through AreaSelection and reselects the earlier area afterwards. Engine answers
 * become result codes in which Success tests false, so `if (r) return r` passes failures up. Field
 * and memo calls work on the caller's own record image, which CallerImage swaps into the engine
 * when the engine must read or change it.
 */
#include "TableCursor.h"

#include "MessageBoxes.h"
#include "xbengine.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <strings.h>

namespace storage {

namespace {

constexpr int MaxDatabases = 199;

// The layer's one instance of state, made by EngineStart.
struct Layer {
    // The array is MaxDatabases + 2 long, so index 200 exists. DatabaseOpen hands out that index
    // once every slot is taken, and it never gets a directory.
    std::array<std::optional<std::string>, MaxDatabases + 2> directories;  // slots 1..199
    // This is the directory the next open or path lookup uses. TableOpen, FieldListOpen and
    // TablePath append the table name to it.
    std::string pathBuffer = "./";
    std::string defaultDirectory;
    // Its size comes from the engine at EngineStart. FieldWrite uses it to save and restore the
    // engine's state bytes around a variable-text replace.
    std::vector<uint8_t> engineStateCopy;
    // Indexed by work-area number, which is the cursor. Each entry is made by TableOpen and
    // dropped by CursorClose or EngineStop.
    std::array<std::unique_ptr<detail::AreaInfo>, 257> areas;
    std::vector<FieldDesc> fieldList;
    // The 1-based index of the descriptor the next CursorFetchNext on FieldListHandle returns.
    size_t fieldListNext = 1;
};

Layer& layer() {
    static Layer instance;
    return instance;
}

void information(const std::string& text) { ui::informationBox(QString::fromStdString(text)); }

// The answer of an engine call that answers 0 when it fails, as a result code.
ResultCode engineResult(int answer) {
    // A nonzero answer also gives NoteIndexDamage its turn after each successful call.
    if (!answer) return EngineFailure();
    NoteIndexDamage();
    return rc::Success;
}

// The engine moves to the other end when it has no visible record where it was asked to go.
ResultCode toAfterLast() {
    // Going to the last record and stepping once more leaves the area at end-of-file. That is
    // where callers expect "after the last".
    if (const ResultCode r = engineResult(xb_GoBottom())) return r;
    return engineResult(xb_Skip(1));
}

std::string withSeparator(std::string directory) {
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

// Before an open the path buffer takes the database's directory.
void useDatabaseDirectory(uint32_t database) {
    Layer& l = layer();
    // Handle 0, handle 200 or a closed slot only shows a message. The path buffer then keeps the
    // directory of the previous open.
    if (database >= 1 && database <= MaxDatabases && l.directories[database]) {
        l.pathBuffer = *l.directories[database];
        return;
    }
    information("Could not find directory associated with this database");
}

std::string bareName(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int driverFromName(const char* driverName) {
    const std::string name = driverName;
    // Names are compared without regard to case. Any name not listed, including an empty one,
    // gives driver 2.
    if (::strcasecmp(name.c_str(), "SXNTX") == 0) return 1;
    if (::strcasecmp(name.c_str(), "SXNSX") == 0) return 3;
    if (::strcasecmp(name.c_str(), "AXNTX") == 0) return 11;
    if (::strcasecmp(name.c_str(), "AXFOX") == 0) return 12;
    return 2;
}

bool siblingExists(const std::string& path, const char* extension) {
    std::filesystem::path p(path);
    p.replace_extension(extension);
    std::error_code ignored;
    return std::filesystem::exists(p, ignored);
}

// Without a driver name the table file's first byte decides.
int driverFromFile(const std::string& path) {
    // The first byte of the table file picks the driver number. A file that cannot be opened, or a
    // byte not listed, gives 2.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 2;
    const int first = std::fgetc(f);
    std::fclose(f);
    switch (first) {
    case 0x83:
    case 0x86: return 1;
    case 0xE5:
    case 0xE6: return 3;
    case 0x03:
    case 0x06:
        // For these first bytes the sibling index files decide. Only an .NSX file with no .CDX
        // beside it gives 3.
        if (siblingExists(path, ".NSX") && !siblingExists(path, ".CDX")) return 3;
        return 2;
    default: return 2;
    }
}

std::string aliasFor(const std::string& file) {
    // The directory and last extension are dropped, so "dir/my-data.dbf" becomes "my-data" and
    // then "my_data". If an open area already has that alias, the name becomes "my_data_1", then
    // "my_data_2" and so on, counting up until a free one is found. The first 8 characters are
    // kept before the suffix, and the result is cut to 13.
    std::string alias = bareName(file);
    for (size_t i = 0; i < alias.size() && i < 8; ++i)
        if (alias[i] == '~' || alias[i] == '-') alias[i] = '_';
    if (xb_WorkArea(alias.c_str()) == 0) return alias.substr(0, 13);
    for (int n = 1;; ++n) {
        std::string numbered = alias.substr(0, 8) + "_" + std::to_string(n);
        if (xb_WorkArea(numbered.c_str()) == 0) return numbered.substr(0, 13);
    }
}

void copyName(char* out, const std::string& name) {
    // Always writes 32 bytes: at most 31 characters of the name, then zero fill, so the name stays
    // terminated.
    std::memset(out, 0, 32);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), 31));
}

FieldDesc describe(int number) {
    FieldDesc d;
    d.number = static_cast<uint16_t>(number);
    const std::string name = xb_FieldName(number);
    copyName(d.name, name);
    d.offset = static_cast<uint16_t>(xb_FieldOffset(name.c_str()));
    std::string letter = xb_FieldType(name.c_str());
    // A character field is described as "V" when the engine's property 65012 for its number
    // answers nonzero. isVariable makes the same test later.
    if (letter == "C" && xb_SysProp(65012, number) != 0) letter = "V";
    const int width = xb_FieldWidth(name.c_str()), decimals = xb_FieldDecimals(name.c_str());
    auto set = [&](uint16_t type, uint16_t subtype, int units1, int units2, int length) {
        d.type = type;
        d.subtype = subtype;
        d.units1 = static_cast<uint16_t>(units1);
        d.units2 = static_cast<uint16_t>(units2);
        d.length = static_cast<uint16_t>(length);
    };
    // Each length is the size of the caller's value buffer. Text gets width + 1 for its
    // terminator. A date is a 4-byte day number and a logical is 2 bytes. Integer is a 2-byte
    // int16 and Double is 8 bytes. Blobs get 0 because their contents go through the memo calls.
    if (letter == "C") set(fieldtype::Text, 0, width, 0, width + 1);
    else if (letter == "V") set(fieldtype::Text, 0, 254, 0, 255);
    else if (letter == "D") set(fieldtype::Date, 0, 1, 0, 4);
    else if (letter == "L") set(fieldtype::Logical, 0, 1, 0, 2);
    else if (letter == "N" && decimals > 0) set(fieldtype::Double, 0, width, decimals, 8);
    else if (letter == "N" && width <= 4) set(fieldtype::Integer, 0, 1, 0, 2);
    else if (letter == "N") set(fieldtype::Double, 0, width, 0, 8);
    else if (letter == "M" || letter == "B" || letter == "P") set(fieldtype::Blob, fieldtype::MemoSubtype, 1, 0, 0);
    else {
        information("Invalid Field Type " + letter);
        d.type = fieldtype::Unknown;
    }
    return d;
}

const FieldDesc* fieldOf(detail::AreaInfo* info, uint16_t field) {
    // Field numbers count from 1. It gives nullptr for an area with no info, for 0, or for a
    // number past the cached descriptors.
    if (!info || field < 1 || field > info->descriptors.size()) return nullptr;
    return &info->descriptors[field - 1u];
}

bool isVariable(const FieldDesc& d) { return xb_SysProp(65012, d.number) != 0; }

// Day numbers count from 1 January of year 1 as day 1.
int32_t dayNumber(int year, int month, int day) {
    // Months are shifted so that March starts the year, which puts leap days at the year's end.
    // For day 1 of month 1 of year 1, a is 1, y is 4800 and m is 10. The sum is then 1721426, and
    // subtracting 1721425 gives 1.
    const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
    const int64_t julian = day + (153 * m + 2) / 5 + 365LL * y + y / 4 - y / 100 + y / 400 - 32045;
    return static_cast<int32_t>(julian - 1721425);
}

void fromDayNumber(int32_t number, int& year, int& month, int& day) {
    // Undoes dayNumber: adding 1721425 turns the day number back into the count the formula above
    // starts from, before it is split into year, month and day.
    const int64_t a = number + 1721425 + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
    const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

int wholeNumber(const std::string& text, const char* what) {
    size_t used = 0;
    // std::stoi skips leading blanks. It throws invalid_argument when no digits start the text and
    // out_of_range on overflow. Anything but blanks after the digits also throws.
    const int v = std::stoi(text, &used);
    if (text.find_first_not_of(' ', used) != std::string::npos) throw std::invalid_argument(std::string("not a ") + what);
    return v;
}

int32_t readDate(const std::string& bytes) {
    // The bytes hold the date as YYYYMMDD digits.
    const int year = wholeNumber(bytes.substr(0, 4), "year"), month = wholeNumber(bytes.substr(4, 2), "month");
    const int day = wholeNumber(bytes.substr(6, 2), "day");
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gets 29 days only in a leap year, that is, one divisible by 4 and not by 100, or
    // divisible by 400. Year 0 and out-of-range months or days throw, so a bad date reaches the
    // caller as an exception rather than a result code.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days[month - 1] + (month == 2 && leap))
        throw std::invalid_argument("'" + bytes + "' is not a valid date");
    return dayNumber(year, month, day);
}

void place(uint8_t* at, size_t width, const std::string& text, bool rightAlign) {
    // The field is blank-filled first. Text longer than the field is cut to its first width
    // characters. Right alignment of "42" in width 5 gives "   42".
    std::memset(at, ' ', width);
    const size_t n = std::min(text.size(), width);
    std::memcpy(at + (rightAlign ? width - n : 0), text.data(), n);
}

// The fixed-point text that fits the width, losing decimals one at a time; nothing when
// it cannot fit at all.
std::optional<std::string> fittedNumber(double value, int width, int decimals) {
    // The fixed-point text, with "." whatever the process locale.
    auto text = [&](int places) {
        char out[640];
        const auto written = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, places);
        return std::string(out, written.ec == std::errc() ? written.ptr : out);
    };
    // For 123.456 with 2 decimals: in width 6, "123.46" fits. In width 5, 1 decimal gives "123.5".
    // In width 3, 0 decimals gives "123". In width 2, the 6 characters exceed 2 + 2 + 1, so
    // nothing is returned at once.
    std::string s = text(decimals);
    if (static_cast<int>(s.size()) <= width) return s;
    if (static_cast<int>(s.size()) > width + decimals + 1) return std::nullopt;
    for (int places = decimals - 1; places >= 0; --places) {
        s = text(places);
        if (static_cast<int>(s.size()) <= width) return s;
    }
    return std::nullopt;
}

}  // namespace

// --- the pieces the index operations share --------------------------------------------

namespace detail {

// Cursors above 256 have no slot and give nullptr. A valid area that was not opened through
// TableOpen also gives nullptr.
AreaInfo* areaInfo(uint32_t cursor) { return cursor <= 256 ? layer().areas[cursor].get() : nullptr; }

// The cursor must be 1..255, and the engine's property 65002 for it must answer nonzero.
bool validCursor(uint32_t cursor) { return cursor >= 1 && cursor <= 255 && xb_SysProp(65002, cursor) != 0; }

// xb_Select returns the area that was selected before, which the destructor puts back unless it is
// the same one.
AreaSelection::AreaSelection(uint32_t cursor) : previous_(xb_Select(static_cast<int>(cursor))), cursor_(static_cast<int>(cursor)) {}

AreaSelection::~AreaSelection() {
    if (previous_ != cursor_) xb_Select(previous_);
}

// The engine's record buffer is saved in scratch and the caller's record copied over it. The
// area's info must exist, and CursorFieldDescs must have sized scratch and recordSize.
CallerImage::CallerImage(uint32_t cursor, uint8_t* record)
    : info_(areaInfo(cursor)), record_(record),
      engineImage_(reinterpret_cast<uint8_t*>(xb_SysProp(65000, 0))) {
    std::memcpy(info_->scratch.data(), engineImage_, info_->recordSize);
    std::memcpy(engineImage_, record_, info_->recordSize);
}

CallerImage::~CallerImage() {
    // The engine's buffer address is read again rather than the one taken at construction. The
    // engine's image, with whatever the call changed, goes back into the caller's record before
    // the engine's own image is restored.
    engineImage_ = reinterpret_cast<uint8_t*>(xb_SysProp(65000, 0));
    std::memcpy(record_, engineImage_, info_->recordSize);
    std::memcpy(engineImage_, info_->scratch.data(), info_->recordSize);
}

}  // namespace detail

// --- engine and databases --------------------------------------------------------------

ResultCode EngineStart() {
    xb_SetStringType(1);
    xb_ErrorLevel(1);
    Layer& l = layer();
    l.pathBuffer = "./";
    const std::string version = std::string(xb_Version()).substr(0, 8);
    // The state copy is sized even when the version check below fails.
    l.engineStateCopy.assign(static_cast<size_t>(xb_SysProp(65010, 0)), 0);
    // Only the first 8 characters of the engine's version string are kept; an empty string makes
    // the engine unusable here.
    if (version.empty()) {
        information("The storage bridge requires xbengine version 2.40.00 or later.");
        return rc::EngineUnusable;
    }
    return rc::Success;
}

ResultCode EngineStop() {
    xb_CloseAll();
    xb_SysProp(65005, 0);
    Layer& l = layer();
    l.engineStateCopy.clear();
    // Database directory slots and the default directory survive a stop.
    for (auto& area : l.areas) area.reset();
    return rc::Success;
}

ResultCode DatabaseOpen(const char* directory, uint32_t& database) {
    Layer& l = layer();
    // A null directory uses the default directory set by DatabaseOpenWithParams, and an empty one
    // uses "./". A trailing '/' is always added.
    l.pathBuffer = directory ? directory : l.defaultDirectory;
    if (l.pathBuffer.empty()) l.pathBuffer = "./";
    l.pathBuffer = withSeparator(l.pathBuffer);
    for (uint32_t slot = 1; slot <= MaxDatabases; ++slot) {
        if (!l.directories[slot]) {
            l.directories[slot] = l.pathBuffer;
            database = slot;
            return rc::Success;
        }
    }
    // With all 199 slots taken the call still succeeds. Opens through this handle then only show
    // the missing-directory message.
    database = MaxDatabases + 1;  // a handle with no directory
    return rc::Success;
}

ResultCode DatabaseOpenWithParams(const std::map<std::string, std::string>& parameters) {
    Layer& l = layer();
    if (l.defaultDirectory.empty()) l.defaultDirectory = "./";
    // Only the "PATH" entry is used. Other names are ignored.
    for (const auto& [name, value] : parameters)
        if (name == "PATH") l.defaultDirectory = value;
    return rc::Success;
}

ResultCode DatabaseClose(uint32_t database) {
    // Handles outside 1..199 are ignored, so closing 0 or 200 does nothing.
    if (database >= 1 && database <= MaxDatabases) layer().directories[database].reset();
    return rc::Success;
}

ResultCode DbiSetDirectory(uint32_t database, const char* directory) {
    if (database == 0) {
        information("DbiSetDirectory : hDb = 0");
        return rc::Success;
    }
    // A null directory or a handle above 199 is ignored. A handle in range gets the directory even
    // if DatabaseOpen never gave it out.
    if (!directory || database > MaxDatabases) return rc::Success;
    layer().directories[database] = withSeparator(directory);
    return rc::Success;
}

ResultCode TablePath(uint32_t database, const char* tableName, std::string& path) {
    useDatabaseDirectory(database);
    path = layer().pathBuffer + tableName;
    return rc::Success;
}

ResultCode DbiGetProp(uint32_t, uint32_t property, char* text, uint16_t& length) {
    // This property copies "STANDARD" and sets length 8, so text must hold 9 bytes with the
    // terminator. The two properties tested next are accepted silently. Every other property shows
    // its number in hex. Success is answered either way, and text is only written for the first
    // property.
    if (property == 0x40002) {
        if (text) std::strcpy(text, "STANDARD");
        length = 8;
    } else if (property != 0x20003 && property != 0x4040009) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", property);
        information(std::string("DbiGetProp: iProp = ") + hex);
    }
    return rc::Success;
}

// --- opening and describing ------------------------------------------------------------

ResultCode TableOpen(uint32_t database, const char* tableName, const char* driverName, const char* indexName,
                     bool readOnly, bool exclusive, uint32_t& cursor) {
    // The selected area is remembered so that it can be selected again at the end. xb_Use makes
    // the new area current.
    const int before = xb_WorkArea(nullptr);
    useDatabaseDirectory(database);
    const std::string path = layer().pathBuffer + tableName;
    const int driver = driverName ? driverFromName(driverName) : driverFromFile(path);
    // Read-only wins over exclusive. With neither asked for, the table opens shared.
    const int mode = readOnly ? XB_READONLY : (exclusive ? XB_EXCLUSIVE : XB_SHARED);
    const int area = xb_Use(path.c_str(), aliasFor(tableName).c_str(), mode, driver);
    ResultCode result = rc::OpenFailed;
    // A failed open keeps the engine's reason and answers OpenFailed. An open that works but still
    // reports an error keeps the text as a notice and succeeds.
    if (area == 0) KeepEngineReason(xb_ErrorText());
    else if (xb_Error() != 0) KeepOpenNotice(xb_ErrorText());
    if (area != 0) {
        auto info = std::make_unique<detail::AreaInfo>();
        info->driver = driver;
        // A fresh AreaInfo replaces any left at this area number. Its descriptors stay empty until
        // CursorFieldDescs runs.
        layer().areas[static_cast<size_t>(area)] = std::move(info);
        if (indexName && *indexName) {
            // For driver 1 the index name is a file in the table's directory, opened only if it
            // exists. For every other driver it names a tag, which becomes the controlling order.
            if (driver == 1) {
                const std::string indexPath = layer().pathBuffer + indexName;
                if (std::filesystem::exists(indexPath)) xb_IndexOpen(indexPath.c_str());
            } else {
                xb_SetOrder(xb_TagArea(indexName));
            }
        }
        cursor = static_cast<uint32_t>(area);
        result = rc::Success;
    }
    if (before != 0) xb_Select(before);
    return result;
}

ResultCode CursorFieldDescs(uint32_t cursor, FieldDesc* descriptors) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const int count = xb_FieldCount();
    std::vector<FieldDesc> described;
    for (int i = 1; i <= count; ++i) described.push_back(describe(i));
    // The caller's array must have room for one descriptor per field; CursorProps gives the count.
    std::copy(described.begin(), described.end(), descriptors);
    detail::AreaInfo& info = *detail::areaInfo(cursor);
    info.descriptors = described;
    info.fieldCount = static_cast<uint16_t>(count);
    info.recordSize = static_cast<uint16_t>(xb_RecSize());
    // The blank scratch buffer, one record long, is where CallerImage keeps the engine's image
    // during a swap.
    info.scratch.assign(info.recordSize, ' ');
    return rc::Success;
}

ResultCode FieldListOpen(uint32_t database, const char* tableName, const char* driverName, uint32_t& handle) {
    useDatabaseDirectory(database);
    Layer& l = layer();
    const int known = xb_WorkArea(bareName(tableName).c_str());
    // A table already open under its bare name reuses the descriptors cached for that area.
    // Otherwise the table is opened shared, described and closed again.
    if (known != 0 && l.areas[static_cast<size_t>(known)]) {
        l.fieldList = l.areas[static_cast<size_t>(known)]->descriptors;
    } else {
        uint32_t cursor = 0;
        if (const ResultCode r = TableOpen(database, tableName, driverName, nullptr, false, false, cursor)) return r;
        CursorProperties properties;
        CursorProps(cursor, properties);
        std::vector<FieldDesc> temporary(properties.fieldCount);
        CursorFieldDescs(cursor, temporary.data());
        l.fieldList = l.areas[cursor]->descriptors;
        CursorClose(cursor);
    }
    l.fieldListNext = 1;
    // After this, CursorFetchNext on FieldListHandle copies out one descriptor per call, then
    // answers EndOfData.
    handle = FieldListHandle;
    return rc::Success;
}

ResultCode CursorClose(uint32_t cursor) {
    Layer& l = layer();
    if (cursor == FieldListHandle) {
        l.fieldList.clear();
        l.fieldListNext = 1;
        return rc::Success;
    }
    // Handles above 255, other than FieldListHandle, close nothing and succeed.
    if (cursor > 255) return rc::Success;
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    {
        // A table that could not be closed stays open in the engine with what it holds.
        detail::AreaSelection selection(cursor);
        if (const ResultCode r = engineResult(xb_Close())) return r;
    }
    // The area's info is dropped only after the close succeeded and the earlier area was selected
    // again.
    l.areas[cursor].reset();
    return rc::Success;
}

ResultCode CursorProps(uint32_t cursor, CursorProperties& properties) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    properties = {};
    properties.fieldCount = static_cast<uint16_t>(xb_FieldCount());
    properties.recordSize = static_cast<uint16_t>(xb_RecSize());
    properties.indexCount = static_cast<uint16_t>(xb_SysProp(3000, 0));
    // A bookmark is the 32-bit record number, as CursorGetBookmark writes it.
    properties.bookmarkSize = 4;
    return rc::Success;
}

// --- moving ------------------------------------------------------------------------------

namespace {

// Without lock this always succeeds. With lock, a refused record lock gives LockFailed.
ResultCode lockCurrent(bool lock) { return lock && !xb_Rlock(xb_RecNo()) ? rc::LockFailed : rc::Success; }


void fillProperties(RecordProperties* properties) {
    if (!properties) return;
    properties->recno = static_cast<uint32_t>(xb_RecNo());
    properties->deleted = static_cast<uint16_t>(xb_Deleted());
}

}  // namespace

ResultCode CursorToStart(uint32_t cursor) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (const ResultCode r = engineResult(xb_GoTop())) return r;
    // The area is left before the first visible record, so the next CursorFetchNext goes to the
    // top.
    return engineResult(xb_Skip(-1));
}

ResultCode CursorToEnd(uint32_t cursor) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    return toAfterLast();
}

ResultCode CursorFetchNext(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties) {
    Layer& l = layer();
    if (cursor == FieldListHandle) {
        // Descriptors are handed out from fieldListNext, counting from 1, until the list runs out.
        if (l.fieldListNext > l.fieldList.size()) return rc::EndOfData;
        if (record) std::memcpy(record, &l.fieldList[l.fieldListNext - 1], sizeof(FieldDesc));
        ++l.fieldListNext;
        return rc::Success;
    }
    if (cursor > 255) return rc::EndOfData;
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // At the start the first step goes to the top; elsewhere it moves one record forward.
    // Properties and the lock are taken before the end-of-file test, so on EndOfData the image
    // copied is the engine's end-of-file record.
    if (const ResultCode r = engineResult(xb_Bof() ? xb_GoTop() : xb_Skip(1))) return r;
    fillProperties(properties);
    if (const ResultCode r = lockCurrent(lock)) return r;
    if (record) xb_GetRecord(reinterpret_cast<char*>(record));
    return xb_Eof() ? rc::EndOfData : rc::Success;
}

ResultCode CursorFetchPrior(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties) {
    if (cursor > 255) return rc::EndOfData;
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (const ResultCode r = engineResult(xb_Skip(-1))) return r;
    fillProperties(properties);
    if (const ResultCode r = lockCurrent(lock)) return r;
    // Stepping back from the first record leaves the area at the start marker. It is moved back
    // onto the top record, the record buffer is left untouched, and BeginningOfData is answered.
    if (xb_Bof()) {
        if (const ResultCode r = engineResult(xb_GoTop())) return r;
        return rc::BeginningOfData;
    }
    if (record) xb_GetRecord(reinterpret_cast<char*>(record));
    return rc::Success;
}

ResultCode CursorFetchCurrent(uint32_t cursor, bool lock, uint8_t* record, RecordProperties* properties) {
    if (cursor > 255) return rc::EndOfData;
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (xb_Eof()) return rc::EndOfData;
    if (xb_Bof()) return rc::BeginningOfData;
    if (const ResultCode r = lockCurrent(lock)) return r;
    // With a filter or hidden deleted records the current record may have dropped out of
    // view: stepping off and back shows whether it is still there.
    if (*xb_DBFilter() || xb_SysProp(1006, 0) == 1) {
        // For example, if record 5 is now filtered out, stepping forward and back lands on another
        // number. The area goes back to 5 and RecordNotVisible is answered. When n is the last
        // record number, the area goes after the last instead.
        const long n = xb_RecNo();
        if (const ResultCode r = engineResult(xb_Skip(1))) return r;
        if (const ResultCode r = engineResult(xb_Skip(-1))) return r;
        if (xb_RecNo() != n) {
            const ResultCode r = n < xb_RecCount() ? engineResult(xb_Go(n)) : toAfterLast();
            return r ? r : rc::RecordNotVisible;
        }
    }
    if (record) xb_GetRecord(reinterpret_cast<char*>(record));
    fillProperties(properties);
    return rc::Success;
}

ResultCode CursorGetBookmark(uint32_t cursor, uint8_t* bookmark) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const uint32_t recno = static_cast<uint32_t>(xb_RecNo());
    // The record number is copied in native byte order, 4 bytes, matching bookmarkSize.
    std::memcpy(bookmark, &recno, 4);
    return rc::Success;
}

ResultCode CursorToBookmark(uint32_t cursor, const uint8_t* bookmark) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    uint32_t recno = 0;
    std::memcpy(&recno, bookmark, 4);
    // A number past the record count moves after the last rather than failing in the engine.
    if (recno > static_cast<uint32_t>(xb_RecCount())) return toAfterLast();
    return engineResult(xb_Go(static_cast<long>(recno)));
}

ResultCode CursorGetPosition(uint32_t cursor, double& fraction) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    fraction = xb_Position();
    // The position call has no failing answer, so the engine's error state decides.
    return xb_Error() ? EngineFailure() : rc::Success;
}

ResultCode CursorToPosition(uint32_t cursor, double fraction) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    return engineResult(xb_GoPosition(fraction));
}

ResultCode CursorSyncTo(uint32_t target, uint32_t source) {
    if (!detail::validCursor(target) || !detail::validCursor(source)) return rc::NoWorkArea;
    long recno = 0;
    {
        // The source's record number is read in its own scope, so its selection is undone before
        // the target is selected.
        detail::AreaSelection selection(source);
        recno = xb_RecNo();
    }
    detail::AreaSelection selection(target);
    return engineResult(xb_Go(recno));
}

// --- records -----------------------------------------------------------------------------

ResultCode RecordInit(uint32_t cursor, uint8_t* record) {
    detail::AreaInfo* info = detail::areaInfo(cursor);
    if (!detail::validCursor(cursor) || !info) return rc::NoWorkArea;
    // Every byte of the image becomes a blank, the engine's empty value for each field type here,
    // including the first byte, which keeps the record's deleted mark.
    std::memset(record, ' ', info->recordSize);
    return rc::Success;
}

// Each saved change is committed: when the operation answers success, the record, its
// notes and its keys are on disk; otherwise the failure is reported with the engine's
// reason.
ResultCode RecordAppend(uint32_t cursor, bool lock, const uint8_t* record) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // The new record is appended blank, locked if asked, then filled from the caller's image and
    // committed. A lock taken here is released whatever the put or commit answered.
    if (const ResultCode r = engineResult(xb_AppendBlank())) return r;
    if (lock && !xb_Rlock(xb_RecNo())) return rc::LockFailed;
    ResultCode r = engineResult(xb_PutRecord(reinterpret_cast<const char*>(record)));
    if (!r) r = engineResult(xb_Commit());
    if (lock) xb_Unlock(xb_RecNo());
    return r;
}

ResultCode RecordUpdate(uint32_t cursor, const uint8_t* record, bool releaseLock) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // The lock is released only when both the write and the commit succeeded and releaseLock is
    // set.
    if (const ResultCode r = engineResult(xb_PutRecord(reinterpret_cast<const char*>(record)))) return r;
    if (const ResultCode r = engineResult(xb_Commit())) return r;
    if (releaseLock) xb_Unlock(xb_RecNo());
    return rc::Success;
}

ResultCode RecordDelete(uint32_t cursor) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (const ResultCode r = engineResult(xb_Delete())) return r;
    return engineResult(xb_Commit());
}

ResultCode RecordUnlock(uint32_t cursor, bool all) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // Record number 0 asks the engine to release every lock in the area.
    xb_Unlock(all ? 0 : xb_RecNo());
    return rc::Success;
}

// --- fields ------------------------------------------------------------------------------

ResultCode FieldRead(uint32_t cursor, uint16_t field, const uint8_t* record, void* value, bool& blank) {
    blank = false;
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    detail::AreaInfo* info = detail::areaInfo(cursor);
    const FieldDesc* d = fieldOf(info, field);
    // A missing field, a blob or a null value buffer succeeds with nothing written and blank
    // false.
    if (!d || d->type == fieldtype::Blob || !value) return rc::Success;
    const int width = xb_FieldWidth(d->name);
    // Descriptor offsets count from 1 within the record image, hence the - 1.
    const std::string bytes(reinterpret_cast<const char*>(record) + d->offset - 1, static_cast<size_t>(width));
    if (bytes.find_first_not_of(' ') == std::string::npos) {
        blank = true;
        return rc::Success;
    }
    switch (d->type) {
    case fieldtype::Text: {
        std::string text;
        // Variable text is read by the engine from the caller's image, swapped in for the call.
        // Fixed text is cut at its last non-blank.
        if (isVariable(*d)) {
            detail::CallerImage image(cursor, const_cast<uint8_t*>(record));
            text = xb_GetTrimString(d->name);
        } else {
            text = bytes.substr(0, bytes.find_last_not_of(' ') + 1);
        }
        // The value buffer is cleared over the field's width, then the text and its terminator are
        // copied. The caller's buffer must hold width + 1 bytes, as describe's length says.
        std::memset(value, 0, static_cast<size_t>(width));
        std::memcpy(value, text.c_str(), text.size() + 1);
        break;
    }
    case fieldtype::Date: {
        const int32_t number = readDate(bytes);
        std::memcpy(value, &number, 4);
        break;
    }
    case fieldtype::Logical: {
        // Only 'T' reads as true. Any other non-blank byte reads as false.
        const uint16_t truth = bytes[0] == 'T' ? 1 : 0;
        std::memcpy(value, &truth, 2);
        break;
    }
    case fieldtype::Integer: {
        // Leading blanks are skipped before parsing. Text that is not a whole number throws, as in
        // wholeNumber.
        const int16_t number = static_cast<int16_t>(wholeNumber(bytes.substr(bytes.find_first_not_of(' ')), "number"));
        std::memcpy(value, &number, 2);
        break;
    }
    case fieldtype::Double: {
        // Stored numbers have "." whatever the process locale.
        const std::string digits = bytes.substr(bytes.find_first_not_of(' '));
        double number = 0;
        // std::from_chars does not accept a leading '+', so it is skipped. Text left over after
        // the number, other than blanks, throws.
        const char* start = digits.data() + (digits.front() == '+' ? 1 : 0);
        const auto read = std::from_chars(start, digits.data() + digits.size(), number);
        if (read.ec != std::errc() || digits.find_first_not_of(' ', static_cast<size_t>(read.ptr - digits.data())) != std::string::npos)
            throw std::invalid_argument("\"" + digits + "\" is not a number");
        std::memcpy(value, &number, 8);
        break;
    }
    default: break;
    }
    return rc::Success;
}

ResultCode FieldWrite(uint32_t cursor, uint16_t field, uint8_t* record, const void* value) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    detail::AreaInfo* info = detail::areaInfo(cursor);
    const FieldDesc* d = fieldOf(info, field);
    // A missing field, a blob, or type 0 or 6 is skipped with Success.
    if (!d || d->type == fieldtype::Blob || d->type == 0 || d->type == 6) return rc::Success;
    static const uint8_t zeros[256] = {};
    // A null value writes zeros, which gives an empty text, false, 0, or a blank date.
    const uint8_t* v = value ? static_cast<const uint8_t*>(value) : zeros;
    const int width = xb_FieldWidth(d->name);
    uint8_t* at = record + d->offset - 1;
    if (isVariable(*d)) {
        // Through the engine, on the caller's image, with the engine's state kept.
        Layer& l = layer();
        // The engine's state bytes are copied aside before the replace and written back after it.
        // The replace itself runs on the caller's image through CallerImage, which closes before
        // the state is restored.
        uint8_t* state = reinterpret_cast<uint8_t*>(xb_SysProp(65008, 0));
        std::memcpy(l.engineStateCopy.data(), state, l.engineStateCopy.size());
        ResultCode r = rc::Success;
        {
            detail::CallerImage image(cursor, record);
            r = engineResult(xb_Replace(d->name, XB_REPLACE_TEXT, reinterpret_cast<const char*>(v)));
        }
        std::memcpy(state, l.engineStateCopy.data(), l.engineStateCopy.size());
        return r;
    }
    switch (d->type) {
    case fieldtype::Text:
        // Text runs to its first zero byte or to the field width, whichever comes first, and is
        // stored left-aligned with blank fill.
        place(at, static_cast<size_t>(width), std::string(reinterpret_cast<const char*>(v), strnlen(reinterpret_cast<const char*>(v), static_cast<size_t>(width))), false);
        break;
    case fieldtype::Date: {
        int32_t number = 0;
        std::memcpy(&number, v, 4);
        // Day numbers at or below DayNumberOf18991230 store a blank date.
        if (number <= DayNumberOf18991230) {
            place(at, 8, "", false);
            break;
        }
        int y, m, dd;
        fromDayNumber(number, y, m, dd);
        // A year past 9999 cannot fit the eight YYYYMMDD digits.
        if (y > 9999) return rc::ValueTooWide;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, dd);
        place(at, 8, text, false);
        break;
    }
    // Only the value 1 is stored as 'T'.
    case fieldtype::Logical: *at = v[0] == 1 ? 'T' : 'F'; break;
    case fieldtype::Integer: {
        int16_t number = 0;
        std::memcpy(&number, v, 2);
        const std::string text = std::to_string(number);
        // When the value is too wide, ValueTooWide is answered and the record bytes are left as
        // they were.
        if (static_cast<int>(text.size()) > width) return rc::ValueTooWide;
        place(at, static_cast<size_t>(width), text, true);
        break;
    }
    case fieldtype::Double: {
        double number = 0;
        std::memcpy(&number, v, 8);
        // The number is fitted to the field's decimals, kept by describe in units2, dropping
        // decimals as needed. When even no decimals fail to fit, ValueTooWide is answered and the
        // record is untouched.
        const auto text = fittedNumber(number, width, d->units2);
        if (!text) return rc::ValueTooWide;
        place(at, static_cast<size_t>(width), *text, true);
        break;
    }
    default: break;
    }
    return rc::Success;
}

// --- memos -------------------------------------------------------------------------------

namespace {

// The memo text of the caller's record.
ResultCode memoOf(uint32_t cursor, uint8_t* record, const FieldDesc& d, std::string& memo) {
    // The engine reads the memo from the caller's record, which the CallerImage swaps in for the
    // read and puts back.
    detail::CallerImage image(cursor, record);
    return CurrentMemo(d.name, memo);
}

}  // namespace

ResultCode CurrentMemo(const char* field, std::string& memo) {
    char* text = xb_GetMemo(field, 0);
    // An unreadable memo file yields the DamagedNoteText marker and succeeds. Any other engine
    // error fails. A null answer without an error reads as an empty memo.
    if (!text && xb_Error() == XB_ERROR_BAD_FILE) {
        memo = DamagedNoteText;
        return rc::Success;
    }
    if (!text && xb_Error() != 0) return EngineFailure();
    memo = text ? text : "";
    // The engine's buffer goes back to the engine once copied.
    xb_MemDealloc(text);
    return rc::Success;
}

ResultCode MemoSize(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t& length) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const FieldDesc* d = fieldOf(detail::areaInfo(cursor), field);
    std::string memo;
    if (d)
        if (const ResultCode r = memoOf(cursor, record, *d, memo)) return r;
    // An unknown field number gives length 0 with Success.
    length = static_cast<uint32_t>(memo.size());
    return rc::Success;
}

ResultCode MemoRead(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t, uint32_t, char* text, uint32_t& read) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const FieldDesc* d = fieldOf(detail::areaInfo(cursor), field);
    std::string memo;
    if (d)
        if (const ResultCode r = memoOf(cursor, record, *d, memo)) return r;
    // The offset and length arguments are not used; the whole memo and its terminator are copied.
    // text must hold MemoSize + 1 bytes.
    std::memcpy(text, memo.c_str(), memo.size() + 1);
    read = static_cast<uint32_t>(memo.size());
    return rc::Success;
}

ResultCode MemoWrite(uint32_t cursor, uint8_t* record, uint16_t field, uint32_t offset, uint32_t length, char* text) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const FieldDesc* d = fieldOf(detail::areaInfo(cursor), field);
    if (!d) return rc::Success;
    // The text is cut at length - offset, so the caller's buffer must hold that index. The memo is
    // then replaced whole, through the caller's image.
    text[length - offset] = '\0';
    detail::CallerImage image(cursor, record);
    return engineResult(xb_Replace(d->name, XB_REPLACE_MEMO, text));
}

ResultCode MemoTruncate(uint32_t cursor, uint8_t* record, uint16_t field) {
    // Writing an empty text through MemoWrite, with offset and length 0, empties the memo.
    char empty[1] = {'\0'};
    return MemoWrite(cursor, record, field, 0, 0, empty);
}

}  // namespace storage
