// Reads arbitrary bytes as a window's stored help and as a bare HelpData value. What is
// read must write back to bytes that read again to the same list.

#include "StoredFormHelp.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Names enough for any count a short input can give records for.
constexpr int kNames = 64;

void readStoredHelp(const uint8_t* data, size_t size) {
    try {
        const auto once = help::WriteStoredFormHelp(help::ReadStoredFormHelp({data, size}));
        if (help::WriteStoredFormHelp(help::ReadStoredFormHelp(once)) != once) std::abort();
    } catch (const help::EHelpDataError&) {
    }
}

void readHelpData(const uint8_t* data, size_t size) {
    help::TPopupHelpText text;
    for (int i = 0; i < kNames; ++i) text.Add("N");
    try {
        help::HelpReadStream stream({data, size});
        text.ReadHelpData(stream);
    } catch (const help::EHelpDataError&) {
        if (text.Count() != 0) std::abort();
        return;
    }
    help::HelpWriteStream out;
    text.WriteHelpData(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readStoredHelp(data, size);
    readHelpData(data, size);
    return 0;
}
