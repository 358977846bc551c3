#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace help {

// Stored help data that cannot be read: a count or length that runs past the end of
// the data, a negative count, more records than names, bytes after the last entry.
class EHelpDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads little-endian numbers and byte runs from a block of bytes it does not own.
// Every read checks what is left first: a read that would pass the end throws
// EHelpDataError and reads nothing.
class HelpReadStream {
public:
    explicit HelpReadStream(std::span<const uint8_t> data) : data_(data) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    int16_t ReadI16();
    uint32_t ReadU32();
    int32_t ReadI32();
    std::span<const uint8_t> ReadBytes(size_t count);

    size_t Left() const { return data_.size() - position_; }
    bool AtEnd() const { return Left() == 0; }

private:
    const uint8_t* take(size_t count);

    std::span<const uint8_t> data_;
    size_t position_ = 0;
};

// Appends little-endian numbers and byte runs to a growing block of bytes.
class HelpWriteStream {
public:
    void WriteU8(uint8_t value) { bytes_.push_back(value); }
    void WriteU16(uint16_t value);
    void WriteI16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void WriteBytes(const std::string& bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace help
