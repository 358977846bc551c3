#pragma once

#include "PopupHelpText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace helptest {

using Bytes = std::vector<uint8_t>;

// The HelpData value WriteHelpData makes of a list.
Bytes helpDataOf(const help::TPopupHelpText& text);
// A list of `names` entries named N0, N1, ... with their records read from `bytes`,
// which lie right before an unreadable page.
help::TPopupHelpText readHelpData(const Bytes& bytes, int names);
// A record with this text (none: no text) and the values every stored record carries.
std::unique_ptr<help::TPopupHelpData> record(std::optional<std::string> text);

}  // namespace helptest
