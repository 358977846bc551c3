#pragma once

#include "FieldDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xb {

enum class MemoKind { None, Fpt, Dbase3, Dbase4 };

// The header of a DBF file: the file header and the field descriptors.
struct DbfHeader {
    uint8_t version = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t tableFlags = 0;
    uint8_t codePage = 0;
    uint32_t indexStamp = 0;
    bool inUse = false;
    // Records the count names that the file does not hold whole (a torn end); the
    // count above is that of the whole records.
    uint32_t missingRecords = 0;
    std::vector<FieldDescriptor> fields;

    // Checks everything a reader relies on against the file's size; throws XbError
    // (BadFile) naming what is wrong. A file that ends inside its records keeps the
    // whole ones (see missingRecords).
    static DbfHeader parse(const std::vector<uint8_t>& bytes, uint64_t fileSize, const std::string& path);
    // A header for a new, empty table with these fields (offsets filled in here).
    static DbfHeader forNewTable(std::vector<FieldDescriptor> fields);
    std::vector<uint8_t> serialize() const;

    bool hasMemoFields() const;
    MemoKind memoKind() const;
    int nullFlagsField() const { return nullFlagsIndex; }  // the hidden null-flags field, or -1
    int nullFlagsIndex = -1;
    void findNullFlags();
    uint64_t recordOffset(uint32_t recno) const {
        return headerLength + static_cast<uint64_t>(recno - 1) * recordLength;
    }
};

}  // namespace xb
