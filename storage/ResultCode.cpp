#include "ResultCode.h"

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

}  // namespace

std::string ErrorText(ResultCode code) {
    if (code == rc::OpenFailed) return "File Open Error";
    std::string text = "IDAPI Error : " + std::to_string(code);
    if (code == rc::EngineFailed && !lastReason().empty()) text += "\n" + lastReason();
    return text;
}

ResultCode EngineFailure(const std::string& reason) {
    KeepEngineReason(reason);
    return rc::EngineFailed;
}

const std::string& EngineReason() { return lastReason(); }

void KeepEngineReason(const std::string& reason) { lastReason() = reason; }

std::string TakeOpenNotice() { return std::exchange(openNotice(), std::string()); }

void KeepOpenNotice(const std::string& notice) { openNotice() = notice; }

}  // namespace storage
