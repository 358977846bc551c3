#pragma once

#include "CdxFile.h"
#include "DbfHeader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xb {

// The index files open on a work area and their tags, numbered from 1 in the order the
// files were opened and the tags stand in each directory.
class IndexOrders {
public:
    using Context = std::function<EvalContext(const uint8_t* record, uint32_t recno)>;

    // soleUser: the table is open exclusively, so no one else changes its index files.
    IndexOrders(const DbfHeader& header, Context context, bool soleUser)
        : header_(header), context_(std::move(context)), soleUser_(soleUser) {}

    // Opens an index file (once) and answers the order of its first tag.
    int open(const std::string& path, bool writable);
    // Creates an empty index file and opens it.
    int create(const std::string& path);
    void closeAll();
    CdxFile* file(const std::string& path) const;

    int count() const { return static_cast<int>(orders_.size()); }
    CdxTag* order(int number) const;  // nullptr outside 1..count
    int orderOf(const CdxTag* tag) const;
    int tagArea(const std::string& name) const;  // 0 when no tag has that name
    void rescan();  // after tags were added to an open file

    // Fails when a tag cannot be kept up to date, before anything is written.
    void requireMaintainable() const;
    // Keeps every tag true to a record that was added (before empty) or changed: in
    // every tag, or, when any change fails, in none.
    void recordWritten(const uint8_t* before, const uint8_t* after, uint32_t recno);
    void sync();
    // Gives back each file's room reserved for growth and syncs it.
    void close();

private:
    const DbfHeader& header_;
    Context context_;
    bool soleUser_;
    std::vector<std::unique_ptr<CdxFile>> files_;
    std::vector<CdxTag*> orders_;
};

}  // namespace xb
