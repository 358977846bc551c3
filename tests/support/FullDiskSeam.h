#pragma once

#include "IoSeam.h"

#include <string>

// An I/O seam for a disk with no room left for files whose name ends in suffix: they
// cannot grow, by writing past their end or by reserving room; with syncsFail their
// syncs fail too, as on a disk that reports write errors late. Other files work.
class FullDiskSeam : public xb::IoSeam {
public:
    explicit FullDiskSeam(std::string suffix, bool syncsFail = false)
        : suffix_(std::move(suffix)), syncsFail_(syncsFail) {}
    int fallocate(int fd, off_t length) override;
    ssize_t pwrite(int fd, const void* buffer, size_t length, off_t offset) override;
    int fsync(int fd, bool dataOnly) override;

private:
    bool full(int fd) const;
    std::string suffix_;
    bool syncsFail_;
};
