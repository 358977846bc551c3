#pragma once

#include "HelpStream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace help {

// One control's help: its text and the help-file topic of its more-help line.
// The text is in the Windows-1252 code page, lines broken by CR LF; a text that begins
// with "->" names the entry whose text is shown instead.
struct TPopupHelpData {
    uint16_t Reserved = 0;            // carried unchanged from reading to writing
    std::optional<std::string> Text;  // none: the record gives no help
    uint8_t Flag = 1;                 // carried unchanged from reading to writing
    int32_t ContextId = 0;            // more-help topic; 0 = none

    // Reads Reserved, the counted text, Flag and ContextId. The record keeps the text
    // up to its first NUL. Throws EHelpDataError when the record runs past the data.
    static std::unique_ptr<TPopupHelpData> CreateFromStream(HelpReadStream& stream);
    // Writes the same fields in the same order. A text of more than 65,534 bytes
    // throws std::range_error and writes nothing.
    void StreamOut(HelpWriteStream& stream) const;
};

}  // namespace help
