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
    // Stores text in new blocks and answers the first (0 for an empty text). Blocks in
    // use are never written over: a record's text stays whole until the record points
    // elsewhere, so an edit that is given up or cut short leaves it as it was.
    virtual uint32_t write(std::string_view text) = 0;
    // Syncs what was written since the last sync, if anything.
    virtual void sync() = 0;
    virtual const std::string& path() const = 0;
    virtual void renameTo(const std::string& newPath) = 0;
    // A new, empty memo file of the same kind and block size at path.
    virtual std::unique_ptr<MemoFile> createEmptyLike(const std::string& path) const = 0;
};

}  // namespace xb
