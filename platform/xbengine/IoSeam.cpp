/*
 * This is the default seam: each virtual call forwards to the matching system call. current points
 * at the seam in use, which is the system one unless a test set another.
 */
#include "IoSeam.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace xb {

namespace {

IoSeam systemCalls;
IoSeam* current = &systemCalls;

}  // namespace

ssize_t IoSeam::pwrite(int fd, const void* buffer, size_t length, off_t offset) {
    return ::pwrite(fd, buffer, length, offset);
}

// The descriptor and offset are unused here, and the bytes land in the shared mapping by a plain
// copy.
void IoSeam::writeMapped(int, uint8_t* mappedAt, const void* buffer, size_t length, off_t) {
    std::memcpy(mappedAt, buffer, length);
}

int IoSeam::fsync(int fd, bool dataOnly) { return dataOnly ? ::fdatasync(fd) : ::fsync(fd); }

int IoSeam::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

// Reserves from offset 0 up to length, so afterwards the file is at least length bytes long.
int IoSeam::fallocate(int fd, off_t length) { return ::posix_fallocate(fd, 0, length); }

int IoSeam::msync(void* address, size_t length) { return ::msync(address, length, MS_SYNC); }

int IoSeam::rename(const char* from, const char* to) { return ::rename(from, to); }

int IoSeam::unlink(const char* path) { return ::unlink(path); }

int IoSeam::create(const char* path) { return ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

void setIoSeam(IoSeam* seam) { current = seam ? seam : &systemCalls; }

IoSeam& ioSeam() { return *current; }

}  // namespace xb
