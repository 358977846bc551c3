/*
 * Keeps the process-wide storage state that outlives a single call, in function-local statics: the
 * engine's reason for its last failure, the notice left by the last table opened, the text of the
 * last index damage found, and a handler called on damage. EngineFailure and NoteIndexDamage fill
 * these from the engine. The Take functions hand the texts out once, and ErrorText formats codes.
 */
#include "ResultCode.h"

#include "xbengine.h"

#include <utility>

namespace storage {

namespace {

std::string& lastReason() {
    static std::string reason;
    return reason;
}

std::string& openNotice() {
    static std::string notice;
    return notice;
}

std::string& indexDamage() {
    static std::string damage;
    return damage;
}

std::function<void()>& indexDamageHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

std::string ErrorText(ResultCode code) {
    if (code == rc::OpenFailed) return "File Open Error";
    // Codes are printed in decimal: KeyNotFound (0x2206) reads "IDAPI Error : 8710".
    std::string text = "IDAPI Error : " + std::to_string(code);
    if (code == rc::EngineFailed && !lastReason().empty()) text += "\n" + lastReason();
    return text;
}

const char* const DamagedNoteText = "[The note of this task is damaged and could not be read.]";

void NoteIndexDamage() {
    // Only the engine's damaged-index error counts. The new text replaces any earlier damage not
    // yet taken, and the handler is called only when one is set.
    if (xb_Error() != XB_ERROR_DAMAGED_INDEX) return;
    indexDamage() = xb_ErrorText();
    if (indexDamageHandler()) indexDamageHandler()();
}

ResultCode EngineFailure() {
    KeepEngineReason(xb_ErrorText());
    NoteIndexDamage();
    return rc::EngineFailed;
}

const std::string& EngineReason() { return lastReason(); }

void KeepEngineReason(const std::string& reason) { lastReason() = reason; }

std::string TakeOpenNotice() { return std::exchange(openNotice(), std::string()); }

void KeepOpenNotice(const std::string& notice) { openNotice() = notice; }

std::string TakeIndexDamage() { return std::exchange(indexDamage(), std::string()); }

void SetIndexDamageHandler(std::function<void()> handler) { indexDamageHandler() = std::move(handler); }

}  // namespace storage
