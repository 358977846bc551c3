/*
 * Reads and appends memo texts in a FoxPro FPT file, where each memo starts on a block boundary
 * behind an 8-byte type-and-length header. Opening reads the block size and derives the append
 * point from the file size, while create writes a fresh header. write always appends new blocks
 * and then updates the stored pointer, under the header lock when the file is shared. read follows
 * a block number back to its text. Writes mark the file unsynced, and sync flushes only then.
 */
#include "FptFile.h"

#include "ByteOrder.h"
#include "EngineLocks.h"
#include "FptLayout.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xb {

FptFile::FptFile(const std::string& path, PosixFile::Access access, bool shared)
    : file_(path, access), shared_(shared) {
    readHeader();
}

FptFile::FptFile(PosixFile file) : file_(std::move(file)) {}

std::unique_ptr<FptFile> FptFile::create(const std::string& path, uint32_t blockSize) {
    std::unique_ptr<FptFile> fpt(new FptFile(PosixFile::create(path)));
    fpt->blockSize_ = blockSize;
    // The first block past the 512-byte header: 8 for 64-byte blocks, 6 for 100-byte blocks. The
    // header is zero-padded to fill those blocks.
    fpt->nextFree_ = (fpt::HeaderSize + blockSize - 1) / blockSize;
    std::vector<uint8_t> header(static_cast<size_t>(fpt->nextFree_) * blockSize, 0);
    writeBE32(header.data() + fpt::NextFreeOffset, fpt->nextFree_);
    writeBE16(header.data() + fpt::BlockSizeOffset, static_cast<uint16_t>(blockSize));
    fpt->file_.writeAt(0, header.data(), header.size());
    fpt->unsynced_ = true;
    return fpt;
}

std::unique_ptr<MemoFile> FptFile::createEmptyLike(const std::string& path) const {
    return create(path, blockSize_);
}

void FptFile::readHeader() {
    uint8_t header[fpt::HeaderSize];
    if (file_.readAt(0, header, sizeof header) != sizeof header)
        throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": shorter than its header");
    blockSize_ = readBE16(header + fpt::BlockSizeOffset);
    if (blockSize_ == 0) throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": block size 0");
    // New texts go after the last block in the file: the stored append point may lag
    // behind the file after a crash, and a damaged one may lie far past its end.
    const uint64_t blocksInFile = (file_.size() + blockSize_ - 1) / blockSize_;
    const uint64_t headerBlocks = (fpt::HeaderSize + blockSize_ - 1) / blockSize_;
    const uint64_t next = std::max(blocksInFile, headerBlocks);
    if (next > UINT32_MAX) throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": too large");
    nextFree_ = static_cast<uint32_t>(next);
}

uint32_t FptFile::blocksFor(uint64_t textLength) const {
    // 100 characters plus the header make 108 bytes, so two 64-byte blocks.
    return static_cast<uint32_t>((fpt::BlockHeaderSize + textLength + blockSize_ - 1) / blockSize_);
}

bool FptFile::insideFile(uint64_t end) const {
    // The file only grows, so the cache is a lower bound and is refreshed only when end passes it.
    if (end > knownSize_) knownSize_ = file_.size();
    return end <= knownSize_;
}

// One read fetches the block header with a short memo; a longer one takes a second.
std::string FptFile::read(uint32_t block) const {
    if (block == 0) return {};
    const uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    char first[512];
    // A block inside the header yields got 0 and is reported as damage.
    const size_t got = start >= fpt::HeaderSize ? file_.readAt(start, first, sizeof first) : 0;
    const uint32_t length = got >= fpt::BlockHeaderSize ? readBE32(reinterpret_cast<uint8_t*>(first) + 4) : 0;
    if (got < fpt::BlockHeaderSize || !insideFile(start + fpt::BlockHeaderSize + length))
        throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": memo block " +
                                              std::to_string(block) + " lies outside the file");
    std::string text(length, '\0');
    // A length of 1000 with 512 bytes read takes 504 bytes here and reads the other 496
    // separately.
    const size_t inFirst = std::min<size_t>(length, got - fpt::BlockHeaderSize);
    std::memcpy(text.data(), first + fpt::BlockHeaderSize, inFirst);
    if (inFirst < length)
        file_.readExactly(start + fpt::BlockHeaderSize + inFirst, text.data() + inFirst, length - inFirst);
    return text;
}

void FptFile::writeBlocks(uint32_t block, std::string_view text, uint32_t blocks) {
    std::vector<uint8_t> data(static_cast<size_t>(blocks) * blockSize_, 0);
    writeBE32(data.data(), fpt::TypeTextMemo);
    writeBE32(data.data() + 4, static_cast<uint32_t>(text.size()));
    std::memcpy(data.data() + fpt::BlockHeaderSize, text.data(), text.size());
    file_.writeAt(static_cast<uint64_t>(block) * blockSize_, data.data(), data.size());
    unsynced_ = true;
    knownSize_ = std::max<uint64_t>(knownSize_, static_cast<uint64_t>(block) * blockSize_ + data.size());
}

uint32_t FptFile::appendBlocks(std::string_view text) {
    FileLockGuard guard(file_, shared_ ? HeaderLockByte : NoLock);
    // Re-deriving the append point from the current file size keeps blocks appended by other
    // processes from being overwritten.
    if (shared_) readHeader();
    uint32_t blocks = blocksFor(text.size());
    if (static_cast<uint64_t>(nextFree_) + blocks > UINT32_MAX)
        throw XbError(ErrorCode::IoFailed, "Memo file " + file_.path() + " is full");
    uint32_t block = nextFree_;
    // The text goes in before the stored pointer, so a crash between them leaves the pointer
    // behind, which readHeader tolerates.
    writeBlocks(block, text, blocks);
    uint8_t next[4];
    writeBE32(next, block + blocks);
    file_.writeAt(fpt::NextFreeOffset, next, sizeof next);
    nextFree_ = block + blocks;
    return block;
}

uint32_t FptFile::write(std::string_view text) {
    // Block 0 means no memo; read turns it back into empty text.
    if (text.empty()) return 0;
    if (text.size() > UINT32_MAX - fpt::BlockHeaderSize)
        throw XbError(ErrorCode::BadArgument, "Memo text too long");
    return appendBlocks(text);
}

void FptFile::sync() {
    if (!unsynced_) return;
    file_.syncData();
    unsynced_ = false;
}

}  // namespace xb
