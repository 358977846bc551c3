/*
 * Implements the bounds-checked reader and the appending writer. Every read goes through take,
 * which throws before moving the position when too few bytes remain. The writer encodes numbers
 * little-endian into a small buffer and then appends it.
 */
#include "HelpStream.h"

#include "ByteOrder.h"

namespace help {

const uint8_t* HelpReadStream::take(size_t count) {
    // Comparing with Left() instead of adding count to the position cannot overflow, and a throw
    // leaves the position unchanged.
    if (count > Left()) throw EHelpDataError("the help data ends inside a value");
    const uint8_t* at = data_.data() + position_;
    position_ += count;
    return at;
}

uint8_t HelpReadStream::ReadU8() { return *take(1); }

uint16_t HelpReadStream::ReadU16() { return xb::readLE16(take(2)); }

// The unsigned bits are reinterpreted, so 0xFFFF reads as -1.
int16_t HelpReadStream::ReadI16() { return static_cast<int16_t>(ReadU16()); }

uint32_t HelpReadStream::ReadU32() { return xb::readLE32(take(4)); }

int32_t HelpReadStream::ReadI32() { return static_cast<int32_t>(ReadU32()); }

std::span<const uint8_t> HelpReadStream::ReadBytes(size_t count) { return {take(count), count}; }

void HelpWriteStream::WriteU16(uint16_t value) {
    uint8_t b[2];
    xb::writeLE16(b, value);
    WriteBytes(b);
}

void HelpWriteStream::WriteU32(uint32_t value) {
    uint8_t b[4];
    xb::writeLE32(b, value);
    WriteBytes(b);
}

void HelpWriteStream::WriteBytes(const std::string& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace help
