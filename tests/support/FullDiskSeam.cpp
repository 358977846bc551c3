/*
 * Refuses growth of any file whose path ends in suffix_ and passes every other call on to IoSeam.
 * full() finds a descriptor's path through /proc/self/fd. fallocate and pwrite compare the end
 * they want with the file's current size, so writes inside the file still work.
 */
#include "FullDiskSeam.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int FullDiskSeam::fallocate(int fd, off_t length) {
    struct stat st {};
    ::fstat(fd, &st);
    // Unlike pwrite, the error comes back as the return value, not in errno.
    return full(fd) && length > st.st_size ? ENOSPC : IoSeam::fallocate(fd, length);
}

ssize_t FullDiskSeam::pwrite(int fd, const void* buffer, size_t length, off_t offset) {
    struct stat st {};
    ::fstat(fd, &st);
    // Example: a full 100-byte file takes a 10-byte write at offset 90 but refuses the same write
    // at offset 95.
    if (full(fd) && offset + static_cast<off_t>(length) > st.st_size) {
        errno = ENOSPC;
        return -1;
    }
    return IoSeam::pwrite(fd, buffer, length, offset);
}

int FullDiskSeam::fsync(int fd, bool dataOnly) {
    if (syncsFail_ && full(fd)) {
        errno = EIO;
        return -1;
    }
    return IoSeam::fsync(fd, dataOnly);
}

bool FullDiskSeam::full(int fd) const {
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    // A failed readlink gives an empty name.
    const std::string name(target, n > 0 ? static_cast<size_t>(n) : 0);
    return name.size() >= suffix_.size() && name.compare(name.size() - suffix_.size(), suffix_.size(), suffix_) == 0;
}
