/*
 * Waits for one-byte file locks by polling, and ties an exclusive lock to the lifetime of a guard
 * object that releases it when the scope ends.
 */
#include "EngineLocks.h"

#include "XbError.h"

#include <chrono>
#include <thread>

namespace xb {

bool waitForLock(PosixFile& file, uint64_t byte, bool exclusive, double seconds) {
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps wall-clock changes from stretching or cutting the wait; the lock is
    // tried at least once, so 0 seconds is a single try.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!file.tryLock(byte, exclusive)) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

FileLockGuard::FileLockGuard(PosixFile& file, uint64_t byte, double seconds) : file_(file), byte_(byte) {
    // NoLock leaves the guard holding nothing, and the destructor then unlocks nothing.
    if (byte_ == NoLock) return;
    if (!waitForLock(file_, byte_, true, seconds))
        throw XbError(ErrorCode::LockFailed, "Another program keeps " + file_.path() + " locked");
}

FileLockGuard::~FileLockGuard() {
    if (byte_ != NoLock) file_.unlock(byte_);
}

}  // namespace xb
