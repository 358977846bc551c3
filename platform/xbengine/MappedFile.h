#pragma once

#include "PosixFile.h"

#include <cstdint>

namespace xb {

// A file's bytes mapped into memory and shared with every other user of the file: a
// write to the mapping is in the operating system's cache at once, as a write call
// would be, so it survives the program stopping, at the cost of no system call.
// The file grows in reserved steps, so a full disk is reported when reserving,
// never when writing; trimTo gives back what was reserved but not used.
class MappedFile {
public:
    explicit MappedFile(PosixFile& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Makes bytes [0, length) addressable, growing the file when it is shorter.
    void reserve(uint64_t length);
    // Maps whatever the file has now (after someone else made it longer).
    void remap();
    void trimTo(uint64_t length);
    void sync();
    // Writes bytes already mapped (reserve first to write past the end).
    void write(uint64_t offset, const void* bytes, size_t length);

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }

private:
    void mapLength(uint64_t length);

    PosixFile& file_;
    uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace xb
