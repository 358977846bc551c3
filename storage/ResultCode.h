#pragma once

#include "CursorTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace storage {

using dataset::ResultCode;

namespace rc {
constexpr ResultCode Success = 0;
constexpr ResultCode EngineUnusable = 99;
constexpr ResultCode BeginningOfData = dataset::BeginningOfData;
constexpr ResultCode EndOfData = dataset::EndOfData;
constexpr ResultCode RecordNotVisible = dataset::RecordNotVisible;
constexpr ResultCode KeyNotFound = 0x2206;
constexpr ResultCode NoConfigurationEntry = 0x2208;
constexpr ResultCode NoWorkArea = 0x2706;
constexpr ResultCode ValueTooWide = 0x2723;
constexpr ResultCode LockFailed = 0x2805;
constexpr ResultCode NoIndexOrder = 0x2A05;
constexpr ResultCode NoControllingIndex = 0x2A0C;
constexpr ResultCode OpenFailed = 0x2B03;
constexpr ResultCode EngineFailed = 0x2101;  // an engine call failed: a full disk, a damaged file
}  // namespace rc

// The message for a result code.
std::string ErrorText(ResultCode code);

// Keeps the engine's own words for its last failure and answers EngineFailed. Damage the
// engine found in an index is also kept for TakeIndexDamage and reported to the handler.
ResultCode EngineFailure();
// After a call that succeeded: damage in an index the engine met on the way (a change
// it kept all the same) is kept and reported as a failure's would be.
void NoteIndexDamage();
// The engine's words for the last failure kept, for messages that add them.
const std::string& EngineReason();
void KeepEngineReason(const std::string& reason);

// What the engine had to tell of the last table opened although it opened (records it
// left out or took back, an index it set aside), handed out once; empty when it had
// nothing to tell.
std::string TakeOpenNotice();
void KeepOpenNotice(const std::string& notice);

// The engine's words for the damage it last found in an index, handed out once; empty
// when it found none since. The program answers damage by building the index anew.
std::string TakeIndexDamage();
// Called each time the engine reports damage in an index, inside the call that met it:
// the handler may only take note and act later.
void SetIndexDamageHandler(std::function<void()> handler);

// What a note reads as when the memo file is damaged where it lies.
extern const char* const DamagedNoteText;

}  // namespace storage
