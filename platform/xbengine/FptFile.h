/*
 * Declares FptFile, the MemoFile for FoxPro FPT files. The public constructor opens an existing
 * file and reads its header, create makes a new empty one, and the private constructor only wraps
 * a file. The block size and append point are cached, and knownSize_ keeps a lower bound on the
 * file size for read's range checks.
 */
#pragma once

#include "MemoFile.h"
#include "PosixFile.h"

namespace xb {

// A FoxPro FPT memo file.
class FptFile : public MemoFile {
public:
    FptFile(const std::string& path, PosixFile::Access access, bool shared);
    static std::unique_ptr<FptFile> create(const std::string& path, uint32_t blockSize);

    std::string read(uint32_t block) const override;
    uint32_t write(std::string_view text) override;
    void sync() override;
    const std::string& path() const override { return file_.path(); }
    void renameTo(const std::string& newPath) override { file_.renameTo(newPath); }
    std::unique_ptr<MemoFile> createEmptyLike(const std::string& path) const override;

    uint32_t blockSize() const { return blockSize_; }
    uint32_t nextFree() const { return nextFree_; }

private:
    explicit FptFile(PosixFile file);
    void readHeader();
    uint32_t blocksFor(uint64_t textLength) const;
    uint32_t appendBlocks(std::string_view text);
    void writeBlocks(uint32_t block, std::string_view text, uint32_t blocks);
    bool insideFile(uint64_t end) const;

    PosixFile file_;
    bool shared_ = false;
    uint32_t blockSize_ = 0;
    uint32_t nextFree_ = 0;
    bool unsynced_ = false;
    mutable uint64_t knownSize_ = 0;  // the file is at least this long; asked again only when not
};

}  // namespace xb
