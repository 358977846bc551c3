#pragma once

#include "HelpStream.h"
#include "PopupHelpData.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// The names of a form's controls, each with an optional help record the list owns.
// Names are in the Windows-1252 code page and compared byte for byte; the same name
// may appear more than once. Copying copies every record.
class TPopupHelpText {
public:
    TPopupHelpText() = default;
    TPopupHelpText(const TPopupHelpText& other);
    TPopupHelpText& operator=(const TPopupHelpText& other);
    TPopupHelpText(TPopupHelpText&&) noexcept = default;
    TPopupHelpText& operator=(TPopupHelpText&&) noexcept = default;

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Name(int index) const;
    // The entry's record, or null when it has none.
    TPopupHelpData* Record(int index) const;

    // Adds an entry at the end; answers its index.
    int Add(std::string name, std::unique_ptr<TPopupHelpData> record = nullptr);
    // Attaches a record to an existing entry, replacing the one it had.
    // An index outside the list throws std::out_of_range.
    void SetRecord(int index, std::unique_ptr<TPopupHelpData> record);
    void Clear() { entries_.clear(); }

    // Reads the records of the names already in the list. On an error the list is left
    // empty, names and all, and EHelpDataError is thrown: a negative count, a count
    // larger than the number of names, or a value that runs past the data.
    void ReadHelpData(HelpReadStream& stream);
    // Writes a count equal to the number of names, then each entry's present mark and
    // record. More than 32,767 names, or a text too long to store, throw std::range_error.
    void WriteHelpData(HelpWriteStream& stream) const;

    // The record whose help a control named `name` shows: the first entry of that name
    // with a text (an empty text is none); when that text is "->" and a target name (at
    // most 255 bytes of it), the same search for the target, from the start. No name, no
    // such entry, a redirect to a name without text or back to a name already visited
    // give null.
    TPopupHelpData* HelpFor(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::unique_ptr<TPopupHelpData> record;
    };
    const Entry& entry(int index) const;
    void readRecords(HelpReadStream& stream);
    const Entry* firstWithText(std::string_view name) const;

    std::vector<Entry> entries_;
};

}  // namespace help
