/*
 * Reads and writes the header of a DBF table. parse checks the version byte, the header and record
 * lengths and each field descriptor against the bytes read and the file's size, throwing BadFile
 * through damaged at the first fault. It works out each field's place in the record, its null-flag
 * bits and the hidden null-flags field, and lowers the record count to the records the file holds
 * whole. forNewTable builds the header of an empty table, and serialize lays it back out as bytes,
 * stamped with today's date.
 */
#include "DbfHeader.h"

#include "ByteOrder.h"
#include "DbfLayout.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace xb {

namespace {

bool knownVersion(uint8_t v) {
    switch (v) {
    // Only these version bytes open; parse refuses any other.
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    throw XbError(ErrorCode::BadFile, "Damaged table " + path + ": " + what);
}

// The name stops at its first NUL, within the 11 name bytes. The stored displacement is not read:
// parse works the offset out from the widths.
FieldDescriptor parseDescriptor(const uint8_t* d) {
    FieldDescriptor f;
    const char* name = reinterpret_cast<const char*>(d + dbf::FieldNameOffset);
    f.name.assign(name, strnlen(name, dbf::FieldNameSize));
    f.type = static_cast<char>(d[dbf::FieldTypeOffset]);
    f.width = d[dbf::FieldLengthOffset];
    f.decimals = d[dbf::FieldDecimalsOffset];
    f.flags = d[dbf::FieldFlagsOffset];
    return f;
}

// Nullable fields and variable-length fields each take the next bit of the
// null-flags field, in field order.
void assignNullBits(std::vector<FieldDescriptor>& fields) {
    // Bits are counted in field order, skipping the null-flags field itself: with A nullable and B
    // variable-length and nullable, A takes bit 0, B takes null bit 1 and length bit 2.
    int bit = 0;
    for (auto& f : fields) {
        if (f.type == '0') continue;
        if (f.flags & dbf::FieldFlagNullable) f.nullBit = bit++;
        if (f.isVariableLength()) f.lengthBit = bit++;
    }
}

}  // namespace

DbfHeader DbfHeader::parse(const std::vector<uint8_t>& bytes, uint64_t fileSize, const std::string& path) {
    if (bytes.size() < dbf::HeaderSize) damaged(path, "shorter than its header");
    DbfHeader h;
    const uint8_t* p = bytes.data();
    h.version = p[dbf::VersionOffset];
    if (!knownVersion(h.version)) damaged(path, "unknown version byte");
    h.recordCount = readLE32(p + dbf::RecordCountOffset);
    h.headerLength = readLE16(p + dbf::HeaderLengthOffset);
    h.recordLength = readLE16(p + dbf::RecordLengthOffset);
    h.tableFlags = p[dbf::TableFlagsOffset];
    h.codePage = p[dbf::CodePageOffset];
    h.indexStamp = readLE32(p + dbf::IndexStampOffset);
    h.inUse = p[dbf::InUseOffset] == 1;
    // The header must hold 32 bytes plus at least the terminator, and lie within both the file and
    // the bytes read.
    if (h.headerLength < dbf::HeaderSize + 1 || h.headerLength > fileSize || h.headerLength > bytes.size())
        damaged(path, "header length beyond the file");
    // The smallest record is the deletion flag plus one byte.
    if (h.recordLength < 2) damaged(path, "record length too small");

    // Byte 0 of each record is the deletion flag, so the first field starts at 1.
    uint32_t offset = 1;
    size_t pos = dbf::HeaderSize;
    while (true) {
        // Running out of header before finding the terminator means the descriptors are damaged.
        if (pos >= h.headerLength) damaged(path, "field descriptors run past the header");
        if (p[pos] == dbf::DescriptorTerminator) break;
        if (pos + dbf::DescriptorSize > h.headerLength) damaged(path, "field descriptors run past the header");
        FieldDescriptor f = parseDescriptor(p + pos);
        if (f.name.empty() || f.width == 0) damaged(path, "field without name or width");
        f.offset = offset;
        offset += f.width;
        h.fields.push_back(std::move(f));
        pos += dbf::DescriptorSize;
    }
    if (h.fields.empty()) damaged(path, "no fields");
    // The fields may leave spare bytes at the end of a record, but may not run past it.
    if (offset > h.recordLength) damaged(path, "fields longer than the record");
    // The earlier check keeps headerLength within fileSize, so this does not wrap. With 1000
    // bytes, a header of 100 and records of 30, 30 records are whole; a count of 32 leaves
    // missingRecords 2.
    const uint64_t whole = (fileSize - h.headerLength) / h.recordLength;
    if (whole < h.recordCount) {
        h.missingRecords = h.recordCount - static_cast<uint32_t>(whole);
        h.recordCount = static_cast<uint32_t>(whole);
    }
    assignNullBits(h.fields);
    h.findNullFlags();
    return h;
}

DbfHeader DbfHeader::forNewTable(std::vector<FieldDescriptor> fields) {
    DbfHeader h;
    h.fields = std::move(fields);
    // Memo fields get the FoxPro memo version and the has-memo flag; any other table gets the
    // plain version.
    h.version = h.hasMemoFields() ? dbf::VersionFoxProMemo : dbf::VersionPlain;
    h.tableFlags = h.hasMemoFields() ? dbf::FlagHasMemo : 0;
    h.codePage = dbf::CodePageWindows1252;
    uint32_t offset = 1;
    for (auto& f : h.fields) {
        f.offset = offset;
        offset += f.width;
    }
    h.recordLength = static_cast<uint16_t>(offset);
    // The 32-byte file header, 32 bytes per field and the terminator byte, with no backlink area.
    h.headerLength = static_cast<uint16_t>(dbf::HeaderSize + dbf::DescriptorSize * h.fields.size() + 1);
    return h;
}

std::vector<uint8_t> DbfHeader::serialize() const {
    // Zero filled, so names are NUL padded and unused header bytes stay zero.
    std::vector<uint8_t> out(headerLength, 0);
    uint8_t* p = out.data();
    p[dbf::VersionOffset] = version;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The update date is always today's, not one kept in the header.
    p[dbf::UpdateDateOffset] = static_cast<uint8_t>(local.tm_year % 100);
    p[dbf::UpdateDateOffset + 1] = static_cast<uint8_t>(local.tm_mon + 1);
    p[dbf::UpdateDateOffset + 2] = static_cast<uint8_t>(local.tm_mday);
    writeLE32(p + dbf::RecordCountOffset, recordCount);
    writeLE16(p + dbf::HeaderLengthOffset, headerLength);
    writeLE16(p + dbf::RecordLengthOffset, recordLength);
    p[dbf::TableFlagsOffset] = tableFlags;
    p[dbf::CodePageOffset] = codePage;
    writeLE32(p + dbf::IndexStampOffset, indexStamp);
    p[dbf::InUseOffset] = inUse ? 1 : 0;
    size_t pos = dbf::HeaderSize;
    for (const auto& f : fields) {
        uint8_t* d = p + pos;
        // At most 10 name bytes are written, so the eleventh stays NUL.
        std::memcpy(d + dbf::FieldNameOffset, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[dbf::FieldTypeOffset] = static_cast<uint8_t>(f.type);
        writeLE32(d + dbf::FieldDisplacementOffset, f.offset);
        d[dbf::FieldLengthOffset] = f.width;
        d[dbf::FieldDecimalsOffset] = f.decimals;
        d[dbf::FieldFlagsOffset] = f.flags;
        pos += dbf::DescriptorSize;
    }
    p[pos] = dbf::DescriptorTerminator;
    return out;
}

bool DbfHeader::hasMemoFields() const {
    return std::any_of(fields.begin(), fields.end(), [](const FieldDescriptor& f) { return f.isMemo(); });
}

MemoKind DbfHeader::memoKind() const {
    if (!hasMemoFields()) return MemoKind::None;
    switch (version) {
    case dbf::VersionDbase3Memo: return MemoKind::Dbase3;
    case dbf::VersionDbase4Memo:
    case dbf::VersionDbase4SqlMemo: return MemoKind::Dbase4;
    // Any other version with memo fields, the FoxPro and Visual FoxPro ones among them, uses an
    // FPT memo.
    default: return MemoKind::Fpt;
    }
}

void DbfHeader::findNullFlags() {
    nullFlagsIndex = -1;
    // When more than one field has type '0', the last one is taken.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == '0') nullFlagsIndex = static_cast<int>(i);
}

}  // namespace xb
