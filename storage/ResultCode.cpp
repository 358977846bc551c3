#include "ResultCode.h"

namespace storage {

std::string ErrorText(ResultCode code) {
    if (code == rc::OpenFailed) return "File Open Error";
    return "IDAPI Error : " + std::to_string(code);
}

}  // namespace storage
