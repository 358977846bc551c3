#pragma once

#include <string>

namespace xb {

// The file beside a table with the same base name and another extension, given in upper
// case ("FPT", "CDX"). An existing file is found whatever the case of its extension;
// otherwise the answer uses the case of the table's own extension.
std::string siblingPath(const std::string& tablePath, const std::string& extension);

// The file name without directory and extension.
std::string baseName(const std::string& path);
// The file name without directory.
std::string fileName(const std::string& path);

}  // namespace xb
