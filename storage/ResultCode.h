#pragma once

#include <cstdint>
#include <string>

namespace storage {

// The 16-bit result of every table cursor operation; 0 is success.
using ResultCode = uint16_t;

namespace rc {
constexpr ResultCode Success = 0;
constexpr ResultCode EngineUnusable = 99;
constexpr ResultCode BeginningOfData = 0x2201;
constexpr ResultCode EndOfData = 0x2202;
constexpr ResultCode RecordNotVisible = 0x2205;
constexpr ResultCode KeyNotFound = 0x2206;
constexpr ResultCode NoConfigurationEntry = 0x2208;
constexpr ResultCode NoWorkArea = 0x2706;
constexpr ResultCode ValueTooWide = 0x2723;
constexpr ResultCode LockFailed = 0x2805;
constexpr ResultCode NoIndexOrder = 0x2A05;
constexpr ResultCode NoControllingIndex = 0x2A0C;
constexpr ResultCode OpenFailed = 0x2B03;
}  // namespace rc

// The message for a result code.
std::string ErrorText(ResultCode code);

}  // namespace storage
