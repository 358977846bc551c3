#pragma once

#include "PosixFile.h"

#include <cstdint>

namespace xb {

// Bytes of a file's lock range, all past any real file size so that locking never
// stops another program from reading the data.
constexpr uint64_t NoLock = UINT64_MAX;
constexpr uint64_t TableLockByte = 0x7FFFFFFE;   // shared by every opener, exclusive for one
constexpr uint64_t HeaderLockByte = 0x7FFFFFFD;  // held while the record count or append point moves
constexpr uint64_t RecordLockBase = 0x40000000;  // plus the record number

// Tries the lock until it is had or the time is up.
bool waitForLock(PosixFile& file, uint64_t byte, bool exclusive, double seconds);

// Holds an exclusive lock on one byte for a scope; byte NoLock holds nothing.
class FileLockGuard {
public:
    FileLockGuard(PosixFile& file, uint64_t byte, double seconds = 5.0);
    ~FileLockGuard();
    FileLockGuard(const FileLockGuard&) = delete;
    FileLockGuard& operator=(const FileLockGuard&) = delete;

private:
    PosixFile& file_;
    uint64_t byte_;
};

}  // namespace xb
