#pragma once

#include <cstdint>
#include <string>

namespace xb {

// One column of a table as its header describes it.
struct FieldDescriptor {
    std::string name;       // as stored, upper case in practice
    char type = 'C';        // the type letter
    uint32_t offset = 0;    // position in the record; the deletion flag is 0
    uint8_t width = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0;      // Visual FoxPro field flags
    int nullBit = -1;       // bit in the null-flags field marking NULL, or -1
    int lengthBit = -1;     // bit marking a short variable-length value, or -1

    // Memo-like fields hold a block number; dBase's B is a memo, Visual FoxPro's an 8-byte double.
    bool isMemo() const {
        return type == 'M' || type == 'G' || type == 'W' || type == 'P' || (type == 'B' && width == 10);
    }
    bool isVariableLength() const { return type == 'V' || type == 'Q'; }
};

}  // namespace xb
