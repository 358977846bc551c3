/*
 * Serialises a window's help block as the names, then a length-prefixed HelpData value, then the
 * colour and the wrap width. Writing builds HelpData in a separate stream first so that its byte
 * count can precede it. Reading wraps that value in its own sub-stream, so the records cannot read
 * past their declared length. Each stage refuses bytes left over.
 */
#include "StoredFormHelp.h"

#include "HelpDataLayout.h"

namespace help {

namespace {

void writeNames(HelpWriteStream& stream, const TPopupHelpText& text) {
    if (text.Count() > layout::MaxEntries) throw std::range_error("more than 32,767 help entries");
    stream.WriteI16(static_cast<int16_t>(text.Count()));
    for (int i = 0; i < text.Count(); ++i) {
        const std::string& name = text.Name(i);
        // The length is stored in a single byte, so a longer name cannot be written.
        if (name.size() > layout::MaxNameBytes) throw std::range_error("a help entry's name is longer than 255 bytes");
        stream.WriteU8(static_cast<uint8_t>(name.size()));
        stream.WriteBytes(name);
    }
}

void readNames(HelpReadStream& stream, TPopupHelpText& text) {
    const int count = stream.ReadI16();
    if (count < 0) throw EHelpDataError("the help names have a negative count");
    for (int i = 0; i < count; ++i) {
        const auto name = stream.ReadBytes(stream.ReadU8());
        // Names are added without records; readHelpData attaches the records afterwards.
        text.Add(std::string(name.begin(), name.end()));
    }
}

void readHelpData(HelpReadStream& stream, TPopupHelpText& text) {
    HelpReadStream value(stream.ReadBytes(stream.ReadU32()));
    text.ReadHelpData(value);
    // Checked after the records, so a HelpData value with more bytes than its entries use is
    // refused.
    if (!value.AtEnd()) throw EHelpDataError("the help data has bytes after its last entry");
}

}  // namespace

std::vector<uint8_t> WriteStoredFormHelp(const StoredFormHelp& help) {
    HelpWriteStream helpData;
    help.HelpText.WriteHelpData(helpData);
    HelpWriteStream stream;
    writeNames(stream, help.HelpText);
    stream.WriteU32(static_cast<uint32_t>(helpData.Bytes().size()));
    stream.WriteBytes(helpData.Bytes());
    stream.WriteU32(help.Color);
    stream.WriteU16(help.MaxWidth);
    return stream.Bytes();
}

StoredFormHelp ReadStoredFormHelp(std::span<const uint8_t> bytes) {
    HelpReadStream stream(bytes);
    StoredFormHelp help;
    readNames(stream, help.HelpText);
    readHelpData(stream, help.HelpText);
    help.Color = stream.ReadU32();
    help.MaxWidth = stream.ReadU16();
    if (!stream.AtEnd()) throw EHelpDataError("the stored help has bytes after its wrap width");
    return help;
}

}  // namespace help
