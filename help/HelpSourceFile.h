#pragma once

#include "StoredFormHelp.h"

#include <stdexcept>
#include <string>

namespace help {

// A help source that does not follow the format; the message starts with "line N:".
class EHelpSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a window's help source: the readable text a maintainer edits, in UTF-8.
//
//   # a comment             lines starting with "#", and blank lines, are skipped
//   color $00FFFF80         popup colour, $00BBGGRR in hexadecimal (default $00E8FFFF)
//   maxwidth 300            wrap width in pixels (default 300)
//   entry ActiveGrid        a new entry and its name; "entry" alone is an empty name
//   context 1004            optional: the entry's more-help topic (default 0)
//   text "first part\r\n"   optional: the entry's text, in double quotes; further quoted
//        "second part"      lines that follow are joined to it with nothing between
//
// Inside the quotes \r is CR, \n is LF, \" is a double quote and \\ a backslash; every
// other character stands for itself, blanks included. Each entry gets a record
// (reserved 0, flag 1); one without a text line has no text. Texts are stored in
// Windows-1252: a character that code page cannot hold is an error.
StoredFormHelp ReadHelpSource(const std::string& source);

}  // namespace help
