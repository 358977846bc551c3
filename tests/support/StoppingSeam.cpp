/*
 * Counts each file change and stops the process with _exit(0) once left_ changes have passed, to
 * stand for a crash or a power cut at that point. Unless the stop is Crash, every write keeps a
 * before-image of the bytes it overwrites, keyed by file identity, and each fsync forgets that
 * file's images. On a stop, undoUnsynced replays those images newest first, so an unsynced file
 * holds again what it held at its last sync.
 */
#include "StoppingSeam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void StoppingSeam::change() {
    // With left_ at 2 the first two changes pass and are counted in seen_; the third stops the
    // process before it happens.
    if (left_-- <= 0) {
        if (stop_ != Stop::Crash) undoUnsynced();
        ::_exit(0);
    }
    ++seen_;
}

// What a file held when it was last synced is noted at its first change after that.
StoppingSeam::Unsynced& StoppingSeam::unsyncedOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    const FileId id{st.st_dev, st.st_ino};
    descriptors_[id] = fd;
    auto [entry, added] = unsynced_.try_emplace(id);
    // Only the first change after a sync sets the size, so later growth does not move it.
    if (added) entry->second.sizeAtSync = st.st_size;
    return entry->second;
}

void StoppingSeam::undoUnsynced() {
    for (auto& [id, file] : unsynced_) {
        // A file closed since has lost its descriptor, perhaps to another file.
        const int fd = descriptors_[id];
        struct stat st {};
        if (::fstat(fd, &st) != 0 || FileId{st.st_dev, st.st_ino} != id) continue;
        auto write = file.before.rbegin();
        // Keeping the last write skips the newest image, so that one write survives.
        if (stop_ == Stop::PowerCutKeepingLastWrite && write != file.before.rend()) ++write;
        for (; write != file.before.rend(); ++write)
            if (::pwrite(fd, write->second.data(), write->second.size(), write->first) < 0) ::_exit(5);
        // Only a plain power cut shrinks the file back; keeping the last write leaves any growth
        // in place. Exit code 5 marks an undo that could not be done.
        if (stop_ == Stop::PowerCut && ::ftruncate(fd, file.sizeAtSync) != 0) ::_exit(5);
    }
}

ssize_t StoppingSeam::pwrite(int fd, const void* buffer, size_t length, off_t offset) {
    change();
    if (stop_ != Stop::Crash) {
        std::vector<char> before(length);
        const ssize_t got = ::pread(fd, before.data(), length, offset);
        // A write past the end reads back fewer bytes, or none, so the image covers only bytes
        // that existed; anything beyond them goes only by the truncation.
        before.resize(got > 0 ? static_cast<size_t>(got) : 0);
        unsyncedOf(fd).before.emplace_back(offset, std::move(before));
    }
    return IoSeam::pwrite(fd, buffer, length, offset);
}

void StoppingSeam::writeMapped(int fd, uint8_t* mappedAt, const void* buffer, size_t length, off_t offset) {
    change();
    if (stop_ != Stop::Crash)
        unsyncedOf(fd).before.emplace_back(offset, std::vector<char>(mappedAt, mappedAt + length));
    IoSeam::writeMapped(fd, mappedAt, buffer, length, offset);
}

int StoppingSeam::fsync(int fd, bool dataOnly) {
    // The sync is counted first, so a stop can fall on it, and its file's changes are then still
    // undone.
    change();
    struct stat st {};
    ::fstat(fd, &st);
    unsynced_.erase({st.st_dev, st.st_ino});
    return IoSeam::fsync(fd, dataOnly);
}

int StoppingSeam::ftruncate(int fd, off_t length) {
    change();
    // No image is kept, but the file is noted so its size at the last sync is known for the
    // truncation.
    if (stop_ != Stop::Crash) unsyncedOf(fd);
    return IoSeam::ftruncate(fd, length);
}

int StoppingSeam::fallocate(int fd, off_t length) {
    change();
    if (stop_ != Stop::Crash) unsyncedOf(fd);
    return IoSeam::fallocate(fd, length);
}

int StoppingSeam::rename(const char* from, const char* to) {
    change();
    return IoSeam::rename(from, to);
}

int StoppingSeam::unlink(const char* path) {
    change();
    return IoSeam::unlink(path);
}

int StoppingSeam::create(const char* path) {
    change();
    return IoSeam::create(path);
}
