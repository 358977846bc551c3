/*
 * Helpers for the help tests. One writes a list's HelpData through a HelpWriteStream. Another
 * reads HelpData into a list of placeholder names from guarded bytes, so any read past the end
 * faults. A third builds single records.
 */
#include "HelpBytes.h"

#include "GuardedBytes.h"

namespace helptest {

Bytes helpDataOf(const help::TPopupHelpText& text) {
    help::HelpWriteStream stream;
    text.WriteHelpData(stream);
    return stream.Bytes();
}

help::TPopupHelpText readHelpData(const Bytes& bytes, int names) {
    help::TPopupHelpText text;
    // The names must exist before ReadHelpData, which fills records into the entries already in
    // the list.
    for (int i = 0; i < names; ++i) text.Add("N" + std::to_string(i));
    const GuardedBytes guarded(bytes);
    help::HelpReadStream stream(guarded.Span());
    text.ReadHelpData(stream);
    return text;
}

std::unique_ptr<help::TPopupHelpData> record(std::optional<std::string> text) {
    auto r = std::make_unique<help::TPopupHelpData>();
    r->Text = std::move(text);
    return r;
}

}  // namespace helptest
