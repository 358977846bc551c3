#pragma once

#include <cstdint>
#include <string>

namespace xb {

// An open file descriptor with whole-buffer reads and writes and the two kinds of lock
// the engine needs. Every failure throws XbError with the operating system's reason.
// Whatever changes the file goes through the I/O seam.
class PosixFile {
public:
    enum class Access { ReadOnly, ReadWrite };

    PosixFile() = default;
    PosixFile(const std::string& path, Access access);
    static PosixFile create(const std::string& path);  // new or truncated, read-write
    ~PosixFile();
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    const std::string& path() const { return path_; }
    bool writable() const { return access_ == Access::ReadWrite; }

    uint64_t size() const;
    // Reads up to length bytes at offset; answers how many were there before the end.
    size_t readAt(uint64_t offset, void* buffer, size_t length) const;
    void readExactly(uint64_t offset, void* buffer, size_t length) const;
    void writeAt(uint64_t offset, const void* buffer, size_t length);
    void truncate(uint64_t length);
    // Makes the file at least length bytes long, its new room allocated on disk.
    void allocate(uint64_t length);
    void sync();
    void syncData();  // the data and what reading it needs, not every attribute
    // Gives the file a new name in place of whatever had it.
    void renameTo(const std::string& newPath);

    // Locks on one byte of the file's lock range. They belong to this open file, so two
    // opens of the same file in one process exclude each other just as two processes do.
    // A byte past the end of the file may be locked. Answers false when another holder
    // has a conflicting lock.
    bool tryLock(uint64_t byte, bool exclusive);
    void unlock(uint64_t byte);

private:
    int fd_ = -1;
    Access access_ = Access::ReadOnly;
    std::string path_;
};

bool fileExists(const std::string& path);  // a regular file
bool isDirectory(const std::string& path);
// The first of path + suffix, path + suffix + "2", "3", ... that names nothing yet.
std::string unusedName(const std::string& path, const std::string& suffix);
void removeFile(const std::string& path);  // a missing file is no error
void renameFile(const std::string& from, const std::string& to);
// Makes the directory's entries (a rename, a new file) durable.
void syncDirectoryOf(const std::string& path);

}  // namespace xb
