#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xb {

// A memo file beside a table: texts stored in blocks, found by block number.
class MemoFile {
public:
    virtual ~MemoFile() = default;

    // The text stored at block; block 0 is the empty memo. Throws XbError (BadFile)
    // for a block that is not inside the file.
    virtual std::string read(uint32_t block) const = 0;
    // Stores text and answers its block (0 for an empty text). The blocks of oldBlock are
    // reused when the text fits in them, otherwise the text goes to the end of the file.
    virtual uint32_t write(uint32_t oldBlock, std::string_view text) = 0;
    virtual void sync() = 0;
    virtual const std::string& path() const = 0;
    virtual void renameTo(const std::string& newPath) = 0;
    // A new, empty memo file of the same kind and block size at path.
    virtual std::unique_ptr<MemoFile> createEmptyLike(const std::string& path) const = 0;
};

}  // namespace xb
