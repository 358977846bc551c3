/*
 * Turns values of a tag's key expression into fixed-length bytes whose plain byte order is the
 * order of the values, and turns search text into the same byte form. keyShapeFor fixes the kind
 * and length once per tag from a blank record; buildKey then makes each record's key, and
 * searchKey makes the bytes that compareWithSearch tests keys against. A nullable key starts with
 * a marker byte, so a NULL key (all zeros) sorts before every value (0x80).
 */
#include "CdxKey.h"

#include "CdxLayout.h"
#include "FieldCodec.h"
#include "NumberText.h"
#include "XbError.h"

#include <cstdlib>
#include <cstring>

namespace xb {

namespace {

// Negatives are inverted so larger magnitudes sort lower, and other values get the sign bit set so
// they sort above every negative; 1.0 (0x3FF0...) becomes 0xBFF0... and -1.0 becomes 0x400F..., so
// -1.0 comes first.
void appendSortableDouble(double value, std::string& out) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits >> 63) ? ~bits : bits ^ (uint64_t{1} << 63);
    for (int i = 7; i >= 0; --i) out += static_cast<char>(bits >> (8 * i));
}

// Flipping the sign bit puts -1 at 0x7FFFFFFF and 0 at 0x80000000, so the big-endian bytes order
// as the signed values.
void appendSortableInteger(int32_t value, std::string& out) {
    const uint32_t bits = static_cast<uint32_t>(value) ^ 0x80000000u;
    for (int i = 3; i >= 0; --i) out += static_cast<char>(bits >> (8 * i));
}

// Only a bare field of type 'I' gets the four-byte form; any other numeric expression is stored as
// a double.
bool isIntegerField(const Expression& key) {
    const FieldDescriptor* f = key.root().plainField();
    return f && f->type == 'I';
}

}  // namespace

KeyShape keyShapeFor(const Expression& key, const EvalContext& blank, bool nullable) {
    KeyShape shape;
    shape.nullable = nullable;
    switch (key.type()) {
    case ExprType::Text: {
        std::string text;
        key.text(blank, text);
        shape.length = static_cast<uint32_t>(text.size());
        break;
    }
    case ExprType::Number:
        shape.kind = isIntegerField(key) ? KeyShape::Kind::Integer : KeyShape::Kind::Number;
        shape.length = shape.kind == KeyShape::Kind::Integer ? 4 : 8;
        break;
    case ExprType::Date:
        shape.kind = KeyShape::Kind::Date;
        shape.length = 8;
        break;
    case ExprType::Logical:
        shape.kind = KeyShape::Kind::Logical;
        shape.length = 1;
        break;
    }
    if (nullable) ++shape.length;
    if (shape.length == 0 || shape.length > cdx::MaxKeyLength)
        throw XbError(ErrorCode::BadArgument, "The key of \"" + key.text() + "\" is empty or longer than " +
                                                  std::to_string(cdx::MaxKeyLength) + " bytes");
    return shape;
}

void buildKey(const Expression& key, const KeyShape& shape, const EvalContext& c, std::string& out) {
    out.clear();
    if (shape.nullable) {
        const FieldDescriptor* f = key.root().plainField();
        if (f && isNull(*c.header, *f, c.record)) {
            out.assign(shape.length, '\0');
            return;
        }
        out += '\x80';
    }
    switch (shape.kind) {
    case KeyShape::Kind::Text: key.text(c, out); break;
    case KeyShape::Kind::Number: appendSortableDouble(key.number(c), out); break;
    case KeyShape::Kind::Integer: appendSortableInteger(static_cast<int32_t>(key.number(c)), out); break;
    case KeyShape::Kind::Date: appendSortableDouble(static_cast<double>(key.date(c)), out); break;
    case KeyShape::Kind::Logical: out += key.logical(c) ? 'T' : 'F'; break;
    }
    // Pads text with spaces and other kinds with zeros, and cuts text longer than the blank-record
    // length.
    out.resize(shape.length, shape.pad());
}

std::string searchKey(const std::string& text, const KeyShape& shape, bool exact, DateFormat format, int currentYear) {
    std::string out = shape.nullable ? std::string(1, '\x80') : std::string();
    switch (shape.kind) {
    case KeyShape::Kind::Text:
        out += text;
        // Without exact a short text stays a prefix, so it matches every key beginning with it; a
        // longer text is cut to the key length either way.
        if (exact) out.resize(shape.length, ' ');
        if (out.size() > shape.length) out.resize(shape.length);
        return out;
    case KeyShape::Kind::Number: appendSortableDouble(readNumber(text), out); return out;
    case KeyShape::Kind::Integer:
        appendSortableInteger(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)), out);
        return out;
    case KeyShape::Kind::Date: {
        // A date is sought as "yyyymmdd" or as a date text of the current format.
        auto ymd = parseStoredDate(text);
        if (!ymd) {
            const auto stored = parseDateText(text, format, currentYear);
            if (stored) ymd = parseStoredDate(*stored);
        }
        // A date that parses in neither form is sought as day 0.
        appendSortableDouble(ymd ? static_cast<double>(julianDay(*ymd)) : 0.0, out);
        return out;
    }
    case KeyShape::Kind::Logical: {
        // A leading '.' is skipped, so ".T." and "T" both seek true.
        const bool value = !text.empty() && std::strchr("TtYy", text[text[0] == '.' && text.size() > 1 ? 1 : 0]);
        out += value ? 'T' : 'F';
        return out;
    }
    }
    return out;
}

int compareWithSearch(std::string_view key, std::string_view search) {
    // Only the first search.size() bytes of the key count: "SMITH     " against "SMI" answers 0.
    const int c = key.substr(0, search.size()).compare(search);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace xb
