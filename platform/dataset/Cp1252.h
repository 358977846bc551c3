#pragma once

#include <QString>
#include <optional>
#include <string>

namespace dataset {

// Texts in tables are Windows-1252, one byte a character.
QString fromCp1252(const std::string& bytes);
// Nothing when the text holds a character that code page cannot hold.
std::optional<std::string> toCp1252(const QString& text);

}  // namespace dataset
