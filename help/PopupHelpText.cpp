/*
 * Keeps an ordered list of named entries, each owning an optional record. Add supplies the names,
 * ReadHelpData later attaches records to them by position, and HelpFor resolves a name through
 * "->" redirects. Every indexed access goes through entry, which throws std::out_of_range.
 */
#include "PopupHelpText.h"

#include "HelpDataLayout.h"

#include <algorithm>
#include <set>

namespace help {

namespace {

constexpr std::string_view kRedirect = "->";
constexpr size_t kMaxRedirectName = 255;

}  // namespace

TPopupHelpText::TPopupHelpText(const TPopupHelpText& other) { *this = other; }

TPopupHelpText& TPopupHelpText::operator=(const TPopupHelpText& other) {
    if (this == &other) return *this;
    std::vector<Entry> copy;
    copy.reserve(other.entries_.size());
    for (const Entry& e : other.entries_)
        copy.push_back({e.name, e.record ? std::make_unique<TPopupHelpData>(*e.record) : nullptr});
    // Built in a local vector first, so a copy that throws leaves the target unchanged.
    entries_ = std::move(copy);
    return *this;
}

const TPopupHelpText::Entry& TPopupHelpText::entry(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("no help entry at index " + std::to_string(index));
    return entries_[static_cast<size_t>(index)];
}

const std::string& TPopupHelpText::Name(int index) const { return entry(index).name; }

TPopupHelpData* TPopupHelpText::Record(int index) const { return entry(index).record.get(); }

int TPopupHelpText::Add(std::string name, std::unique_ptr<TPopupHelpData> record) {
    entries_.push_back({std::move(name), std::move(record)});
    return Count() - 1;
}

void TPopupHelpText::SetRecord(int index, std::unique_ptr<TPopupHelpData> record) {
    // Called only for its range check, before the element is written.
    entry(index);
    entries_[static_cast<size_t>(index)].record = std::move(record);
}

void TPopupHelpText::ReadHelpData(HelpReadStream& stream) {
    try {
        readRecords(stream);
    } catch (...) {
        // Names and any records already attached are discarded before the error is passed on.
        Clear();
        throw;
    }
}

void TPopupHelpText::readRecords(HelpReadStream& stream) {
    const int count = stream.ReadI16();
    if (count < 0) throw EHelpDataError("the help data has a negative count");
    if (count > Count()) throw EHelpDataError("the help data has more entries than names");
    for (int index = 0; index < count; ++index) {
        // A zero present byte means no record follows, and the entry keeps the record it had;
        // entries past count are not touched.
        if (stream.ReadU8() != 0) SetRecord(index, TPopupHelpData::CreateFromStream(stream));
    }
}

void TPopupHelpText::WriteHelpData(HelpWriteStream& stream) const {
    if (Count() > layout::MaxEntries) throw std::range_error("more than 32,767 help entries");
    stream.WriteI16(static_cast<int16_t>(Count()));
    for (const Entry& e : entries_) {
        stream.WriteU8(e.record ? layout::PresentMark : 0);
        if (e.record) e.record->StreamOut(stream);
    }
}

const TPopupHelpText::Entry* TPopupHelpText::firstWithText(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.name == name && e.record && e.record->Text && !e.record->Text->empty();
    });
    return found == entries_.end() ? nullptr : &*found;
}

TPopupHelpData* TPopupHelpText::HelpFor(std::string_view name) const {
    std::set<std::string, std::less<>> visited;
    std::string wanted(name);
    // Stops on an empty name or a repeated one: with "A" holding "->B" and "B" holding "->A", the
    // second visit to A ends the loop with null.
    while (!wanted.empty() && visited.insert(wanted).second) {
        const Entry* found = firstWithText(wanted);
        if (!found) return nullptr;
        const std::string& text = *found->record->Text;
        if (!text.starts_with(kRedirect)) return found->record.get();
        // At most 255 bytes after the "->" are kept; a bare "->" yields an empty name, which ends
        // the search.
        wanted = text.substr(kRedirect.size(), kMaxRedirectName);
    }
    return nullptr;
}

}  // namespace help
