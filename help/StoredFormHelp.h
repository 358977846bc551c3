#pragma once

#include "PopupHelpText.h"

#include <cstdint>
#include <span>
#include <vector>

namespace help {

// What one window stores for its help component: the names and records of its texts,
// the popup colour ($00BBGGRR) and the wrap width in pixels. The program carries one
// such block per window, made from the window's help source when the program is built.
struct StoredFormHelp {
    TPopupHelpText HelpText;
    uint32_t Color = 0x00E8FFFF;
    uint16_t MaxWidth = 300;
};

// The names (a count, then each name with its length), the HelpData value (its byte
// count, then the bytes WriteHelpData makes), the colour and the wrap width. A name of
// more than 255 bytes, or what WriteHelpData refuses, throws std::range_error.
std::vector<uint8_t> WriteStoredFormHelp(const StoredFormHelp& help);
// Reads what WriteStoredFormHelp wrote and nothing else: a value that runs past the end
// of its block, a negative count, more records than names or bytes left over throw
// EHelpDataError. Never reads outside `bytes`.
StoredFormHelp ReadStoredFormHelp(std::span<const uint8_t> bytes);

}  // namespace help
