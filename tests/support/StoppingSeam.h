#pragma once

#include "IoSeam.h"

#include <climits>
#include <map>
#include <utility>
#include <vector>

// An I/O seam that lets a given number of changes to files through (writes, syncs,
// size changes, creations, renames, removals) and ends the process at the next one, the
// way a crash would: what was written before is in the system's cache, nothing after is.
// As a power cut, it undoes first every write to a file since that file was last
// synced (writes made through a mapping are not seen, and so not undone); the disk may
// also have written some of them in another order than they were made, which keeping
// each file's last write and losing the ones before it stands for.
class StoppingSeam : public xb::IoSeam {
public:
    enum class Stop { Crash, PowerCut, PowerCutKeepingLastWrite };

    explicit StoppingSeam(long changesLetThrough = LONG_MAX, Stop stop = Stop::Crash)
        : left_(changesLetThrough), stop_(stop) {}
    long changesSeen() const { return seen_; }

    ssize_t pwrite(int fd, const void* buffer, size_t length, off_t offset) override;
    void writeMapped(int fd, uint8_t* mappedAt, const void* buffer, size_t length, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fallocate(int fd, off_t length) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;
    int create(const char* path) override;
    int fsync(int fd, bool dataOnly) override;

private:
    using FileId = std::pair<unsigned long, unsigned long>;  // device and inode
    struct Unsynced {
        long long sizeAtSync = 0;
        std::vector<std::pair<off_t, std::vector<char>>> before;  // in the order written
    };

    void change();
    Unsynced& unsyncedOf(int fd);
    void undoUnsynced();

    long left_;
    Stop stop_;
    long seen_ = 0;
    std::map<FileId, Unsynced> unsynced_;
    std::map<FileId, int> descriptors_;
};
