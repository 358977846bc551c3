#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a table with fieldCount one-character fields named F1, F2, ... and one
// record whose every field holds "a": wider than any tool that makes tables allows, as
// the format itself allows (up to 2046 fields).
std::vector<uint8_t> wideTable(int fieldCount);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
