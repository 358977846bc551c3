#include "MappedFile.h"

#include "IoSeam.h"
#include "XbError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>

namespace xb {

namespace {

constexpr uint64_t MinimumGrowth = 1 << 20;

}  // namespace

MappedFile::MappedFile(PosixFile& file) : file_(file) { remap(); }

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

// The new mapping is made before the old one goes, so that a failure leaves the old.
void MappedFile::mapLength(uint64_t length) {
    if (length == size_) return;
    uint8_t* mapped = nullptr;
    if (length > 0) {
        const int protection = file_.writable() ? PROT_READ | PROT_WRITE : PROT_READ;
        void* made = ::mmap(nullptr, length, protection, MAP_SHARED, file_.descriptor(), 0);
        if (made == MAP_FAILED)
            throw XbError(ErrorCode::IoFailed, "Cannot map " + file_.path() + ": " + std::strerror(errno));
        mapped = static_cast<uint8_t*>(made);
    }
    if (data_) ::munmap(data_, size_);
    data_ = mapped;
    size_ = length;
}

void MappedFile::remap() { mapLength(file_.size()); }

void MappedFile::reserve(uint64_t length) {
    if (length <= size_) return;
    const uint64_t onDisk = file_.size();
    if (length > onDisk) {
        const uint64_t target = std::max(length, onDisk + std::max(MinimumGrowth, onDisk / 8));
        file_.allocate(target);
        mapLength(target);
    } else {
        mapLength(onDisk);
    }
}

// The file is cut first: when that fails the mapping stays as it was. Nothing reads the
// mapping between the cut and the new mapping.
void MappedFile::trimTo(uint64_t length) {
    file_.truncate(length);
    remap();
}

void MappedFile::write(uint64_t offset, const void* bytes, size_t length) {
    if (offset + length > size_) throw XbError(ErrorCode::IoFailed, "Write outside the mapping of " + file_.path());
    ioSeam().writeMapped(file_.descriptor(), data_ + offset, bytes, length, static_cast<off_t>(offset));
}

void MappedFile::sync() {
    if (data_ && ioSeam().msync(data_, size_) != 0)
        throw XbError(ErrorCode::IoFailed, "Cannot flush " + file_.path() + ": " + std::strerror(errno));
}

}  // namespace xb
