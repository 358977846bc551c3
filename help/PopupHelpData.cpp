#include "PopupHelpData.h"

#include "HelpDataLayout.h"

#include <algorithm>

namespace help {

namespace {

// A length of 0 is no text; otherwise that many bytes, of which the text is the part
// before the first NUL (all of them when the writer left the NUL out).
std::optional<std::string> readCountedText(HelpReadStream& stream) {
    const uint16_t length = stream.ReadU16();
    if (length == 0) return std::nullopt;
    const auto bytes = stream.ReadBytes(length);
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::string(bytes.begin(), end);
}

void writeCountedText(HelpWriteStream& stream, const std::optional<std::string>& text) {
    if (!text) {
        stream.WriteU16(0);
        return;
    }
    stream.WriteU16(static_cast<uint16_t>(text->size() + 1));
    stream.WriteBytes(*text);
    stream.WriteU8(0);
}

}  // namespace

std::unique_ptr<TPopupHelpData> TPopupHelpData::CreateFromStream(HelpReadStream& stream) {
    auto record = std::make_unique<TPopupHelpData>();
    record->Reserved = stream.ReadU16();
    record->Text = readCountedText(stream);
    record->Flag = stream.ReadU8();
    record->ContextId = stream.ReadI32();
    return record;
}

void TPopupHelpData::StreamOut(HelpWriteStream& stream) const {
    if (Text && Text->size() > layout::MaxTextBytes)
        throw std::range_error("a help text is longer than 65,534 bytes");
    stream.WriteU16(Reserved);
    writeCountedText(stream, Text);
    stream.WriteU8(Flag);
    stream.WriteI32(ContextId);
}

}  // namespace help
