/*
 * Implements the index side of the table cursor layer on the xBase engine. Each operation checks
 * the cursor, holds a detail::AreaSelection for its engine calls, and puts back the engine
 * settings or order it changed before returning. Key searches, ranges and key extraction accept
 * either a key text or a record image; for an image, the image is put into the engine and keyText
 * evaluates the controlling order's key expression on it. Results are ResultCode values, with
 * Success also returned where individual steps fail quietly.
 */
#include "IndexSearch.h"

#include "TableCursor.h"
#include "xbengine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace storage {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Zero-fills the whole field, then copies at most size - 1 bytes, so the result always ends in a
// zero; with size 8 and a ten-character text, the first seven characters are kept. size must be at
// least 1.
void copyText(char* out, size_t size, const std::string& text) {
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// The key text of the engine's current record image in the controlling order: text keys
// as they are, numbers as their plain digits, logicals as .T. or .F.
std::string keyText() {
    const std::string k = xb_IndexKey(xb_IndexOrd());
    switch (xb_EvalTest(k.c_str())) {
    case 1: return xb_EvalString(k.c_str());
    // STR pads to 19 places and LTRIM removes the padding, so 42 becomes "42".
    case 2: return xb_EvalString(("LTRIM(STR(" + k + ", 19))").c_str());
    case 3: return xb_EvalLogical(k.c_str()) ? ".T." : ".F.";
    // DTOS gives the date as the digits of its year, month and day, so dates compare in key order.
    case 4: return xb_EvalString(("DTOS(" + k + ")").c_str());
    default: return {};
    }
}

// The caller's image becomes the engine's record image (after writing what is pending).
void useImage(uint32_t cursor, const uint8_t* image) {
    // Pending changes are written first, because the copy below overwrites the engine's record
    // image with the record size bytes of the caller's image.
    xb_Commit();
    detail::AreaInfo* info = detail::areaInfo(cursor);
    std::memcpy(reinterpret_cast<uint8_t*>(xb_SysProp(65000, 0)), image, info->recordSize);
}

// Drops the directory and the last extension: "/data/CUST.CDX" gives "CUST". With no '/',
// find_last_of answers npos and npos + 1 is 0, so the whole name is kept; with no '.', substr to
// npos keeps the rest.
std::string fileStem(const std::string& name) {
    std::string file = name.substr(name.find_last_of('/') + 1);
    return file.substr(0, file.rfind('.'));
}

}  // namespace

ResultCode CursorIndexDesc(uint32_t cursor, int order, IndexDesc& d) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // The order in force is noted so it can be put back when another order was asked for.
    const int noted = xb_IndexOrd();
    if (order != 0) xb_SetOrder(order);
    const int current = xb_IndexOrd();
    ResultCode result = rc::NoIndexOrder;
    // With no order in force, the result is NoIndexOrder and d is left as it was.
    if (current != 0) {
        d = {};
        copyText(d.fileName, sizeof d.fileName, xb_IndexName(current));
        copyText(d.tagName, sizeof d.tagName, xb_TagName(current));
        d.maintained = true;
        d.keyLength = 255;
        const std::string key = xb_IndexKey(current), keyField = xb_IndexKeyField(current);
        // A key text that differs from the key field name, ignoring case, is treated as an
        // expression. A key equal to the field name lists fields instead.
        if (::strcasecmp(key.c_str(), keyField.c_str()) != 0) {
            d.expressionIndex = true;
            copyText(d.keyExpression, sizeof d.keyExpression, key);
        } else {
            // The key field first, then every other field whose name the key contains.
            d.keyFields[d.keyFieldCount++] = static_cast<uint16_t>(xb_FieldNum(keyField.c_str()));
            const std::string upperKey = upper(key);
            // The list is capped at 16 entries. Containment is by substring, so a key "CUSTNO"
            // also lists a field named "CUST".
            for (int i = 1; i <= xb_FieldCount() && d.keyFieldCount < 16; ++i) {
                const std::string name = xb_FieldName(i);
                if (::strcasecmp(name.c_str(), keyField.c_str()) != 0 && upperKey.find(upper(name)) != std::string::npos)
                    d.keyFields[d.keyFieldCount++] = static_cast<uint16_t>(i);
            }
        }
        result = rc::Success;
    }
    if (order != 0) xb_SetOrder(noted);
    return result;
}

ResultCode CursorIndexDescs(uint32_t cursor, IndexDesc* descriptions) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    int orders = 0;
    {
        detail::AreaSelection selection(cursor);
        // The order count is read under its own selection, which ends before the loop, because
        // each CursorIndexDesc takes its own selection. descriptions must have room for this many
        // entries.
        orders = static_cast<int>(xb_SysProp(3000, 0));
    }
    // Each entry's result is ignored; an order that fails leaves its entry untouched, and the call
    // still answers Success.
    for (int order = 1; order <= orders; ++order) CursorIndexDesc(cursor, order, descriptions[order - 1]);
    return rc::Success;
}

ResultCode CursorSwitchIndex(uint32_t cursor, const char* name) {
    if (!detail::validCursor(cursor)) return rc::Success;
    detail::AreaSelection selection(cursor);
    const std::string wanted = name ? name : "";
    // A null or empty name turns index order off (order 0).
    if (wanted.empty()) {
        xb_SetOrder(0);
        return rc::Success;
    }
    // Under one engine setting, the open tags are scanned until an empty tag name, comparing stems
    // without case. Otherwise the engine looks the tag up by its stem. When nothing matches, the
    // order is unchanged and the result is still Success.
    if (xb_SysProp(65006, 0) == 1) {
        for (int i = 1; *xb_TagName(i); ++i) {
            if (::strcasecmp(fileStem(xb_TagName(i)).c_str(), fileStem(wanted).c_str()) == 0) {
                xb_SetOrder(i);
                break;
            }
        }
    } else {
        xb_SetOrder(xb_TagArea(fileStem(wanted).c_str()));
    }
    return rc::Success;
}

ResultCode KeySearch(uint32_t cursor, SearchMode mode, bool keyIsText, char* key) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (xb_IndexOrd() == 0) return rc::NoControllingIndex;
    // The two settings read here are written back, under 1003 and 1001, after the seek. Every path
    // from here to the return passes those two writes.
    const intptr_t softSeek = xb_SysProp(1000, 0), exact = xb_SysProp(1002, 0);
    std::string search;
    if (keyIsText) {
        search = key;
    } else {
        // For a record image, the key is evaluated on that image, which replaces the engine's
        // current record image.
        useImage(cursor, reinterpret_cast<const uint8_t*>(key));
        search = keyText();
    }
    xb_SysProp(1003, mode == SearchMode::Equal ? 1 : 0);
    xb_SysProp(1001, mode == SearchMode::Equal ? 0 : 1);
    if (mode == SearchMode::Greater && !search.empty()) {
        // Past every key equal to it: the same text with its last character one higher.
        search.back() = static_cast<char>(search.back() + 1);
        if (keyIsText) std::strcpy(key, search.c_str());
    }
    const long before = xb_RecNo();
    const bool found = xb_Seek(search.c_str()) != 0;
    ResultCode result = rc::Success;
    if (mode == SearchMode::Equal && !found) {
        result = rc::KeyNotFound;
        // A failed equal search on a text key goes back to the record it started on. A failed
        // search on an image does not go back.
        if (keyIsText) xb_Go(before);
    }
    xb_SysProp(1003, exact);
    xb_SysProp(1001, softSeek);
    return result;
}

ResultCode KeyFetch(uint32_t cursor, bool keyIsText, char* key, uint8_t* record) {
    const ResultCode result = KeySearch(cursor, SearchMode::Equal, keyIsText, key);
    // The engine's current record is copied out whenever the buffer and cursor are valid, even
    // after KeyNotFound. For a text key, that is the record the failed search went back to.
    if (record && detail::validCursor(cursor)) {
        detail::AreaSelection selection(cursor);
        xb_GetRecord(reinterpret_cast<char*>(record));
    }
    return result;
}

ResultCode KeyExtract(uint32_t cursor, uint8_t* record, std::string& key) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    if (!record) {
        // Without an image, the key is the engine's key data for the current record.
        key = xb_KeyData();
        return rc::Success;
    }
    // With an image, keyText evaluates the key while image is in scope.
    detail::CallerImage image(cursor, record);
    key = keyText();
    return rc::Success;
}

ResultCode RangeSet(uint32_t cursor, bool keysAreText, char* low, char* high) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    {
        detail::AreaSelection selection(cursor);
        if (keysAreText) {
            xb_SetScope(low, high);
        } else {
            // The low image is loaded and its key taken before the high image overwrites it, so
            // the two steps must stay in this order.
            useImage(cursor, reinterpret_cast<const uint8_t*>(low));
            const std::string lowKey = keyText();
            useImage(cursor, reinterpret_cast<const uint8_t*>(high));
            const std::string highKey = keyText();
            xb_SetScope(lowKey.c_str(), highKey.c_str());
        }
    }
    // CursorToStart runs after the selection scope above has closed.
    return CursorToStart(cursor);
}

ResultCode RangeReset(uint32_t cursor) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    const long n = xb_RecNo();
    xb_SetScope(nullptr, nullptr);
    // A position one past the record count means past the last record (for example 101 with 100
    // records), and there is no record to go to. The position is rebuilt by going to the bottom
    // and skipping one.
    if (n == xb_RecCount() + 1) {
        xb_GoBottom();
        xb_Skip(1);
    } else {
        xb_Go(n);
    }
    return rc::Success;
}

ResultCode FilterDrop(uint32_t cursor) {
    if (!detail::validCursor(cursor)) return rc::NoWorkArea;
    detail::AreaSelection selection(cursor);
    // A null query removes the filter.
    xb_Query(nullptr);
    return rc::Success;
}

}  // namespace storage
