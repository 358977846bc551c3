#pragma once

#include <stdexcept>
#include <string>

namespace xb {

// What went wrong inside the engine. The C interface turns a thrown XbError into a
// failed result and keeps the code and text for xb_Error / xb_ErrorText.
enum class ErrorCode : int {
    None = 0,
    NoTable = 1,          // the selected work area has no open table
    OpenFailed = 2,       // the file could not be opened or is locked by someone else
    BadFile = 3,          // the table, memo or index file is damaged or truncated
    MissingMemo = 4,      // a table with memo fields has no memo file beside it
    BadArgument = 5,      // a call was given a value it cannot take
    UnknownField = 6,
    ValueTooWide = 7,     // a value does not fit its field
    NoCurrentRecord = 8,  // positioned at the end of the table
    ReadOnly = 9,
    LockFailed = 10,
    IoFailed = 11,        // a read or write the operating system refused (full disk, ...)
    NotExclusive = 12,    // the operation needs the table opened exclusively
    NoFreeArea = 13,
    Unsupported = 14,
    RecordsLeftOut = 15,  // the table opened, without records its file does not hold whole
    DamagedIndex = 16,    // an index file's pages contradict each other: build it anew
};

class XbError : public std::runtime_error {
public:
    XbError(ErrorCode code, const std::string& text) : std::runtime_error(text), code_(code) {}
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

}  // namespace xb
