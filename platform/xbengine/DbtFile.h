#pragma once

#include "DbfHeader.h"
#include "MemoFile.h"
#include "PosixFile.h"

namespace xb {

// A dBase III or dBase IV DBT memo file, read only: the engine writes FPT memos.
class DbtFile : public MemoFile {
public:
    DbtFile(const std::string& path, MemoKind kind);

    std::string read(uint32_t block) const override;
    uint32_t write(std::string_view text) override;
    void sync() override {}
    const std::string& path() const override { return file_.path(); }
    void renameTo(const std::string& newPath) override { file_.renameTo(newPath); }
    std::unique_ptr<MemoFile> createEmptyLike(const std::string& path) const override;

private:
    std::string readDbase3(uint64_t start) const;
    std::string readDbase4(uint64_t start) const;

    PosixFile file_;
    MemoKind kind_;
    uint32_t blockSize_ = 512;
};

}  // namespace xb
