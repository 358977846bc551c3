#include "ResultCode.h"

namespace storage {

namespace {

std::string& lastReason() {
    static std::string reason;
    return reason;
}

}  // namespace

std::string ErrorText(ResultCode code) {
    if (code == rc::OpenFailed) return "File Open Error";
    std::string text = "IDAPI Error : " + std::to_string(code);
    if (code == rc::EngineFailed && !lastReason().empty()) text += "\n" + lastReason();
    return text;
}

ResultCode EngineFailure(const std::string& reason) {
    lastReason() = reason;
    return rc::EngineFailed;
}

const std::string& EngineReason() { return lastReason(); }

}  // namespace storage
