#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace xb {

// The engine's changes to files on disk pass through the seam: writes (to the table
// through its mapping too), syncs, size changes, creations, renames and removals. Index
// pages are the exception: they change in place through the index file's mapping, which
// the table's in-use mark covers (an index a run left behind is always built anew). The
// engine uses the system's calls; a test puts its own seam in their place to stop the
// writes at a chosen point, as a crash would, or to lose what was not synced, as a power
// cut would. Each call answers as the system call does (-1 with errno set on failure).
class IoSeam {
public:
    virtual ~IoSeam() = default;
    virtual ssize_t pwrite(int fd, const void* buffer, size_t length, off_t offset);
    // A write into the file's shared mapping: mappedAt is where byte offset of the file
    // is mapped. Cheaper than a call to the system for the many small writes of records.
    virtual void writeMapped(int fd, uint8_t* mappedAt, const void* buffer, size_t length, off_t offset);
    virtual int fsync(int fd, bool dataOnly);
    virtual int ftruncate(int fd, off_t length);
    // Answers 0 or an error number, as posix_fallocate does.
    virtual int fallocate(int fd, off_t length);
    virtual int msync(void* address, size_t length);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    // A file created or truncated empty (open with O_CREAT | O_TRUNC).
    virtual int create(const char* path);
};

// The seam in use; nullptr puts the system's calls back. Not owned.
void setIoSeam(IoSeam* seam);
IoSeam& ioSeam();

}  // namespace xb
