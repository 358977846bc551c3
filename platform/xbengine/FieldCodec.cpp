/*
 * Encodes and decodes single field values inside a raw record buffer, using each field's offset,
 * width and type letter from the DbfHeader. Readers turn the stored bytes into text, a memo block
 * number or a logical. Each put function checks the value and throws XbError before touching the
 * bytes when the value is the wrong kind or too wide, and afterwards clears the field's null bit.
 * Null and short-length markers are bits in the header's null-flags field.
 */
#include "FieldCodec.h"

#include "ByteOrder.h"
#include "DateCodec.h"
#include "NumberText.h"
#include "XbError.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xb {

namespace {

// Bit n is bit n%8 of byte n/8 in the flags field, so bit 10 is bit 2 of the second byte. No flags
// field, a bit of -1, or a bit past the field's width reads as false.
bool flagBit(const DbfHeader& header, const uint8_t* record, int bit) {
    const int index = header.nullFlagsField();
    if (bit < 0 || index < 0) return false;
    const FieldDescriptor& flags = header.fields[static_cast<size_t>(index)];
    if (bit / 8 >= flags.width) return false;
    return record[flags.offset + static_cast<uint32_t>(bit / 8)] & (1u << (bit % 8));
}

void setFlagBit(const DbfHeader& header, uint8_t* record, int bit, bool on) {
    const int index = header.nullFlagsField();
    if (bit < 0 || index < 0) return;
    const FieldDescriptor& flags = header.fields[static_cast<size_t>(index)];
    if (bit / 8 >= flags.width) return;
    uint8_t& byte = record[flags.offset + static_cast<uint32_t>(bit / 8)];
    byte = static_cast<uint8_t>(on ? byte | (1u << (bit % 8)) : byte & ~(1u << (bit % 8)));
}

[[noreturn]] void tooWide(const FieldDescriptor& field) {
    throw XbError(ErrorCode::ValueTooWide, "The value does not fit the field " + field.name);
}

[[noreturn]] void wrongKind(const FieldDescriptor& field) {
    throw XbError(ErrorCode::BadArgument, "The value is of the wrong kind for the field " + field.name);
}

std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Empty text counts as a number and stores as blanks. Otherwise readNumber must consume every
// character, so "12x" fails.
bool readsAsNumber(const std::string& text) {
    if (text.empty()) return true;
    size_t used = 0;
    readNumber(text, &used);
    return used == text.size();
}

// Blanks the whole width, then copies what fits, cutting longer text.
void fill(uint8_t* at, const FieldDescriptor& field, std::string_view text, bool rightAlign) {
    std::memset(at, ' ', field.width);
    const size_t n = std::min<size_t>(text.size(), field.width);
    if (n) std::memcpy(at + (rightAlign ? field.width - n : 0), text.data(), n);
}

// A Julian day and milliseconds since midnight; a day of zero or less gives fourteen blanks.
// 45296000 ms yields "123456".
std::string dateTimeText(const uint8_t* p) {
    const int32_t day = static_cast<int32_t>(readLE32(p));
    const uint32_t ms = readLE32(p + 4);
    if (day <= 0) return std::string(14, ' ');
    const Ymd d = fromJulianDay(day);
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02d%02u%02u%02u", d.year, d.month, d.day, ms / 3600000 % 24,
                  ms / 60000 % 60, ms / 1000 % 60);
    return out;
}

}  // namespace

void blankRecord(const DbfHeader& header, uint8_t* record) {
    std::memset(record, ' ', header.recordLength);
    for (const auto& f : header.fields) {
        // Binary fields start as zero bytes. This includes the type '0' null-flags field, so no
        // field starts NULL.
        const bool binary = f.type == 'I' || f.type == 'Y' || f.type == 'T' || f.type == '0' || f.type == 'Q' ||
                            (f.type == 'B' && f.width == 8) || (f.isMemo() && f.width == 4);
        if (binary) std::memset(record + f.offset, 0, f.width);
        if (f.type == 'L') record[f.offset] = 'F';  // every reader agrees a new record is false
    }
    // This is a second pass because putText sets length bits in the null-flags field, and the
    // first pass could zero that field after an earlier V or Q field.
    for (const auto& f : header.fields)
        if (f.type == 'V' || f.type == 'Q') putText(header, f, record, {});
}

std::string_view fieldBytes(const FieldDescriptor& field, const uint8_t* record) {
    return {reinterpret_cast<const char*>(record + field.offset), field.width};
}

bool isNull(const DbfHeader& header, const FieldDescriptor& field, const uint8_t* record) {
    return flagBit(header, record, field.nullBit);
}

bool logicalValue(std::string_view bytes) {
    // strchr also matches the terminating NUL, so a NUL byte has to be ruled out separately.
    return !bytes.empty() && std::strchr("TtYy", bytes[0]) && bytes[0] != '\0';
}

void fieldText(const DbfHeader& header, const FieldDescriptor& field, const uint8_t* record, std::string& out) {
    const uint8_t* p = record + field.offset;
    if (isNull(header, field, record)) {
        out.assign(field.width, ' ');
        return;
    }
    switch (field.type) {
    case 'I':
        // Binary types decode only at their standard width; other widths fall through to the raw
        // bytes.
        if (field.width == 4) return void(out = std::to_string(static_cast<int32_t>(readLE32(p))));
        break;
    case 'Y':
        // Ten-thousandths: a stored 12345 reads as 1.2345.
        if (field.width == 8)
            return void(out = fixedText(static_cast<double>(static_cast<int64_t>(readLE64(p))) / 10000.0, 4));
        break;
    case 'B':
        if (field.width == 8) {
            double value;
            std::memcpy(&value, p, sizeof value);
            return void(out = fixedText(value, field.decimals));
        }
        break;
    case 'T':
        if (field.width == 8) return void(out = dateTimeText(p));
        break;
    case 'V':
    case 'Q':
        // When the length bit is set, the last byte holds the length, capped at width-1; width 10
        // with last byte 3 gives 3 characters. Otherwise the value takes the whole width.
        if (flagBit(header, record, field.lengthBit))
            return void(out.assign(reinterpret_cast<const char*>(p),
                                   std::min<size_t>(p[field.width - 1], field.width - 1u)));
        break;
    case 'M':
    case 'G':
    case 'W':
        if (field.width == 4) return void(out = std::to_string(readLE32(p)));
        break;
    }
    out.assign(fieldBytes(field, record));
}

uint32_t memoBlock(const FieldDescriptor& field, const uint8_t* record) {
    const uint8_t* p = record + field.offset;
    if (field.width == 4) return readLE32(p);
    uint64_t block = 0;
    for (char c : fieldBytes(field, record)) {
        if (c == ' ' || c == '\0') continue;
        // Checking before multiplying keeps block*10 within range; the final check catches a last
        // digit that pushes the value past UINT32_MAX.
        if (!std::isdigit(static_cast<unsigned char>(c)) || block > UINT32_MAX / 10)
            throw XbError(ErrorCode::BadFile, "Damaged memo pointer in field " + field.name);
        block = block * 10 + static_cast<uint64_t>(c - '0');
    }
    if (block > UINT32_MAX) throw XbError(ErrorCode::BadFile, "Damaged memo pointer in field " + field.name);
    return static_cast<uint32_t>(block);
}

void setMemoBlock(const FieldDescriptor& field, uint8_t* record, uint32_t block) {
    uint8_t* p = record + field.offset;
    if (field.width == 4) {
        writeLE32(p, block);
        return;
    }
    // Block 0 writes blanks, which memoBlock reads back as 0.
    fill(p, field, block ? std::to_string(block) : std::string(), true);
}

void putText(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, std::string_view text) {
    uint8_t* p = record + field.offset;
    switch (field.type) {
    case 'C':
        fill(p, field, text, false);
        break;
    case 'N':
    case 'F': {
        // The number is stored as given, trimmed and right-aligned, without reformatting to the
        // field's decimals: "3.5" in width 5 becomes "  3.5".
        const std::string number = trimmed(text);
        if (!readsAsNumber(number)) wrongKind(field);
        if (number.size() > field.width) tooWide(field);
        fill(p, field, number, true);
        break;
    }
    case 'D':
        // D and L return early because their own writers clear the null bit.
        putStoredDate(header, field, record, text);
        return;
    case 'L':
        putLogical(header, field, record, logicalValue(trimmed(text)));
        return;
    case 'V':
    case 'Q':
        // V pads with spaces and Q with zeros. A shorter value stores its length in the last byte
        // and sets the length bit: "abc" in width 10 puts 3 in byte 9. A full-width value clears
        // the bit.
        if (text.size() > field.width) text = text.substr(0, field.width);
        std::memset(p, field.type == 'V' ? ' ' : 0, field.width);
        if (!text.empty()) std::memcpy(p, text.data(), text.size());
        if (text.size() < field.width) p[field.width - 1] = static_cast<uint8_t>(text.size());
        setFlagBit(header, record, field.lengthBit, text.size() < field.width);
        break;
    default:
        wrongKind(field);
    }
    setFlagBit(header, record, field.nullBit, false);
}

void putStoredDate(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, std::string_view date) {
    if (field.type != 'D') wrongKind(field);
    const std::string value = trimmed(date);
    if (!value.empty() && !parseStoredDate(value)) wrongKind(field);
    fill(record + field.offset, field, value.empty() ? std::string(8, ' ') : value, false);
    setFlagBit(header, record, field.nullBit, false);
}

void putLogical(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, bool value) {
    if (field.type != 'L') wrongKind(field);
    record[field.offset] = value ? 'T' : 'F';
    setFlagBit(header, record, field.nullBit, false);
}

void putNumber(const DbfHeader& header, const FieldDescriptor& field, uint8_t* record, double value) {
    uint8_t* p = record + field.offset;
    if (!std::isfinite(value)) wrongKind(field);
    switch (field.type) {
    case 'N':
    case 'F': {
        auto text = formatNumber(value, field.width, field.decimals);
        if (!text) tooWide(field);
        std::memcpy(p, text->data(), field.width);
        break;
    }
    case 'I': {
        const double whole = std::round(value);
        // 2.5 rounds to 3; values outside the 32-bit range are refused, not wrapped.
        if (whole < INT32_MIN || whole > INT32_MAX) tooWide(field);
        writeLE32(p, static_cast<uint32_t>(static_cast<int32_t>(whole)));
        break;
    }
    case 'Y': {
        // 1.23456 stores as 12346. The 9.2e18 bound keeps the int64 cast in range, and the low
        // word is written first.
        const double scaled = std::round(value * 10000.0);
        if (std::fabs(scaled) >= 9.2e18) tooWide(field);
        const auto bits = static_cast<uint64_t>(static_cast<int64_t>(scaled));
        writeLE32(p, static_cast<uint32_t>(bits));
        writeLE32(p + 4, static_cast<uint32_t>(bits >> 32));
        break;
    }
    case 'B':
        if (field.width != 8) wrongKind(field);
        std::memcpy(p, &value, sizeof value);
        break;
    default:
        wrongKind(field);
    }
    setFlagBit(header, record, field.nullBit, false);
}

// Halves round away from zero, as xBase does, not to even as printf does.
std::optional<std::string> formatNumber(double value, int width, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // 12.345 with 1 decimal scales to 123.45, rounds to 123, becomes 12.3, and pads to "  12.3" in
    // width 6. From 1e15 up, the value is passed on unrounded.
    if (std::fabs(scaled) < 1e15) value = std::round(scaled) / scale;
    std::string text = fixedText(value, decimals);
    if (text.size() > static_cast<size_t>(width)) return std::nullopt;
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace xb
