/*
 * Assembles in memory the bytes of a table file with one-character fields and a single record. It
 * also writes any byte buffer to a path, replacing what the file held.
 */
#include "WideTable.h"

#include <fstream>

std::vector<uint8_t> wideTable(int fieldCount) {
    // The header is 32 bytes, plus one 32-byte descriptor per field and one terminator byte. For
    // example, 3 fields give 32 + 96 + 1 = 129. A record is one flag byte plus one byte per field.
    const size_t headerLength = 32 + 32 * static_cast<size_t>(fieldCount) + 1;
    const size_t recordLength = 1 + static_cast<size_t>(fieldCount);
    std::vector<uint8_t> bytes(headerLength, 0);
    bytes[0] = 0x03;
    bytes[4] = 1;
    bytes[8] = static_cast<uint8_t>(headerLength);
    bytes[9] = static_cast<uint8_t>(headerLength >> 8);
    bytes[10] = static_cast<uint8_t>(recordLength);
    bytes[11] = static_cast<uint8_t>(recordLength >> 8);
    for (int i = 0; i < fieldCount; ++i) {
        uint8_t* d = bytes.data() + 32 + 32 * static_cast<size_t>(i);
        const std::string name = "F" + std::to_string(i + 1);
        std::copy(name.begin(), name.end(), d);
        d[11] = 'C';
        d[16] = 1;
    }
    bytes[headerLength - 1] = 0x0D;
    // The record follows the header: a blank flag byte, then one 'a' per field, then a closing
    // byte.
    bytes.push_back(' ');
    bytes.insert(bytes.end(), static_cast<size_t>(fieldCount), 'a');
    bytes.push_back(0x1A);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
