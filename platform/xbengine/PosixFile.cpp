/*
 * Wraps one POSIX descriptor in an owning, move-only object whose reads and writes loop until the
 * whole buffer is done. It also adds file-system helpers for names, removal, renames and directory
 * syncs. Each failure becomes an XbError built by throwIo from the current errno, so a caller must
 * leave errno as the failing call set it. Opening an existing file and reading go straight to the
 * system, while creating, writing, resizing, syncing, renaming and removing go through ioSeam().
 */
#include "PosixFile.h"

#include "IoSeam.h"
#include "XbError.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xb {

namespace {

[[noreturn]] void throwIo(ErrorCode code, const std::string& what, const std::string& path) {
    throw XbError(code, what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

PosixFile::PosixFile(const std::string& path, Access access) : access_(access), path_(path) {
    // Opening never creates the file, so it bypasses the seam. A ReadOnly open uses O_RDONLY, and
    // writeAt refuses later writes.
    fd_ = ::open(path.c_str(), (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) throwIo(ErrorCode::OpenFailed, "Cannot open", path);
}

PosixFile PosixFile::create(const std::string& path) {
    PosixFile file;
    file.path_ = path;
    file.access_ = Access::ReadWrite;
    file.fd_ = ioSeam().create(path.c_str());
    if (file.fd_ < 0) throwIo(ErrorCode::OpenFailed, "Cannot create", path);
    return file;
}

PosixFile::~PosixFile() {
    if (fd_ >= 0) ::close(fd_);
}

PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(other.fd_), access_(other.access_), path_(std::move(other.path_)) {
    // The moved-from object is left with no descriptor, so its destructor closes nothing.
    other.fd_ = -1;
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed first. Self-assignment is skipped so that the
        // object's own descriptor is not closed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        access_ = other.access_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

uint64_t PosixFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwIo(ErrorCode::IoFailed, "Cannot read the size of", path_);
    return static_cast<uint64_t>(st.st_size);
}

size_t PosixFile::readAt(uint64_t offset, void* buffer, size_t length) const {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // An interrupted read is tried again. A read of 0 bytes means the end of the file, and
            // the short count is answered.
            if (errno == EINTR) continue;
            throwIo(ErrorCode::IoFailed, "Cannot read", path_);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void PosixFile::readExactly(uint64_t offset, void* buffer, size_t length) const {
    // A short read becomes BadFile rather than IoFailed, because the file holds fewer bytes than
    // the caller asked for at that offset.
    if (readAt(offset, buffer, length) != length)
        throw XbError(ErrorCode::BadFile, "Unexpected end of file in " + path_);
}

void PosixFile::writeAt(uint64_t offset, const void* buffer, size_t length) {
    if (access_ != Access::ReadWrite) throw XbError(ErrorCode::ReadOnly, path_ + " is open read-only");
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ioSeam().pwrite(fd_, in + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwIo(ErrorCode::IoFailed, "Cannot write", path_);
        }
        done += static_cast<size_t>(n);
    }
}

void PosixFile::truncate(uint64_t length) {
    if (ioSeam().ftruncate(fd_, static_cast<off_t>(length)) != 0) throwIo(ErrorCode::IoFailed, "Cannot resize", path_);
}

void PosixFile::allocate(uint64_t length) {
    const int failure = ioSeam().fallocate(fd_, static_cast<off_t>(length));
    if (failure != 0) {
        // posix_fallocate answers its error instead of setting errno, so errno is set here for
        // throwIo's message.
        errno = failure;
        throwIo(ErrorCode::IoFailed, "Cannot enlarge", path_);
    }
}

void PosixFile::sync() {
    if (ioSeam().fsync(fd_, false) != 0) throwIo(ErrorCode::IoFailed, "Cannot flush", path_);
}

void PosixFile::syncData() {
    if (ioSeam().fsync(fd_, true) != 0) throwIo(ErrorCode::IoFailed, "Cannot flush", path_);
}

void PosixFile::renameTo(const std::string& newPath) {
    renameFile(path_, newPath);
    path_ = newPath;
}

bool PosixFile::tryLock(uint64_t byte, bool exclusive) {
    struct flock lock {};
    lock.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(byte);
    lock.l_len = 1;
    // F_OFD_SETLK takes the lock without waiting and ties it to the open file description, not the
    // process. Only the one byte is locked.
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return true;
    // EAGAIN or EACCES means another holder has a conflicting lock; any other error throws
    // LockFailed.
    if (errno == EAGAIN || errno == EACCES) return false;
    throwIo(ErrorCode::LockFailed, "Cannot lock", path_);
}

void PosixFile::unlock(uint64_t byte) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(byte);
    lock.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &lock);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string unusedName(const std::string& path, const std::string& suffix) {
    std::string name = path + suffix;
    struct stat st {};
    // lstat counts any entry, even a dangling link, as taken. For "t.cdx" and ".bad" the tries are
    // "t.cdx.bad", then "t.cdx.bad2", then "t.cdx.bad3".
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = path + suffix + std::to_string(n);
    return name;
}

void removeFile(const std::string& path) {
    if (ioSeam().unlink(path.c_str()) != 0 && errno != ENOENT) throwIo(ErrorCode::IoFailed, "Cannot remove", path);
}

void renameFile(const std::string& from, const std::string& to) {
    if (ioSeam().rename(from.c_str(), to.c_str()) != 0) throwIo(ErrorCode::IoFailed, "Cannot rename", from);
}

void syncDirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    // "a.dbf" syncs ".", "/a.dbf" syncs "/", and "d/a.dbf" syncs "d".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwIo(ErrorCode::IoFailed, "Cannot open the directory", dir);
    const int synced = ioSeam().fsync(fd, false);
    // close may change errno, so the fsync's errno is saved and put back for the message.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (synced != 0) throwIo(ErrorCode::IoFailed, "Cannot flush the directory", dir);
}

}  // namespace xb
