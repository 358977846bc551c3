#pragma once

#include <cstdint>
#include <vector>

// Where the pages of one tag of an open compound index lie, read through the engine from
// the selected table, and the small edits by which tests damage them by hand in a copy
// of the file's bytes.
struct TagPages {
    uint32_t header = 0;  // the tag's header, which holds its expressions
    uint32_t root = 0;
    std::vector<uint32_t> leaves;  // in key order
    uint32_t keyLength = 0;
};

TagPages tagPages(const char* tag);

void setLeafSibling(std::vector<uint8_t>& cdx, uint32_t page, bool right, uint32_t to);
void setKeyCount(std::vector<uint8_t>& cdx, uint32_t page, uint16_t count);
// Points the first entry of an interior page at another page.
void setFirstChild(std::vector<uint8_t>& cdx, const TagPages& pages, uint32_t page, uint32_t to);
