/*
 * Keeps the index files opened on one table and a flat list of their tags, in which a tag's
 * 1-based position is its order number. open binds each new file's tags, and rescan rebuilds the
 * list from the files in opening order, so a file opened later never renumbers earlier tags.
 * recordWritten brackets one record's key changes across every file between beginChanges and
 * keepChanges or undoChanges.
 */
#include "IndexOrders.h"

#include "FieldCodec.h"
#include "XbError.h"

#include <strings.h>

namespace xb {

int IndexOrders::open(const std::string& path, bool writable) {
    // Opening a path again adds nothing and answers the order of its first tag, or 0 when that
    // file has no tags.
    if (CdxFile* open = file(path)) return open->tags().empty() ? 0 : orderOf(open->tags().front().get());
    auto cdx = std::make_unique<CdxFile>(path, writable, soleUser_);
    std::vector<uint8_t> blank(header_.recordLength);
    blankRecord(header_, blank.data());
    // Each tag is bound to the header, with a context over a blank record and record number 0,
    // before it joins the orders.
    for (const auto& tag : cdx->tags()) tag->bind(header_, context_(blank.data(), 0));
    files_.push_back(std::move(cdx));
    // This is taken before rescan because the new file's tags go after every tag already listed:
    // with 3 orders open, the new file's first tag becomes order 4.
    const int first = count() + 1;
    rescan();
    return files_.back()->tags().empty() ? 0 : first;
}

int IndexOrders::create(const std::string& path) {
    CdxFile::createEmpty(path);
    return open(path, true);
}

void IndexOrders::closeAll() {
    orders_.clear();
    files_.clear();
}

CdxFile* IndexOrders::file(const std::string& path) const {
    for (const auto& f : files_)
        if (f->path() == path) return f.get();
    return nullptr;
}

CdxTag* IndexOrders::order(int number) const {
    return number >= 1 && number <= count() ? orders_[static_cast<size_t>(number - 1)] : nullptr;
}

int IndexOrders::orderOf(const CdxTag* tag) const {
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i] == tag) return static_cast<int>(i + 1);
    return 0;
}

int IndexOrders::tagArea(const std::string& name) const {
    for (size_t i = 0; i < orders_.size(); ++i)
        if (::strcasecmp(orders_[i]->name().c_str(), name.c_str()) == 0) return static_cast<int>(i + 1);
    return 0;
}

void IndexOrders::rescan() {
    orders_.clear();
    for (const auto& f : files_)
        for (const auto& t : f->tags()) orders_.push_back(t.get());
}

void IndexOrders::requireMaintainable() const {
    for (const CdxTag* tag : orders_)
        if (!tag->usable())
            throw XbError(ErrorCode::Unsupported,
                          "The tag " + tag->name() + " cannot be kept up to date: " + tag->unusableReason());
}

void IndexOrders::sync() {
    for (const auto& f : files_) f->sync();
}

void IndexOrders::close() {
    for (const auto& f : files_) f->close();
}

void IndexOrders::recordWritten(const uint8_t* before, const uint8_t* after, uint32_t recno) {
    for (const auto& f : files_) f->beginChanges();
    try {
        for (CdxTag* tag : orders_) {
            const auto oldKey = before ? tag->keyOf(context_(before, recno)) : std::nullopt;
            const auto newKey = tag->keyOf(context_(after, recno));
            // Equal keys need no change to this tag. That includes having no key both times, when
            // the record fails the tag's condition before and after the write.
            if (oldKey == newKey) continue;
            if (oldKey) tag->erase(*oldKey, recno);
            if (newKey) tag->insert(*newKey, recno);
        }
    } catch (...) {
        for (const auto& f : files_) f->undoChanges();
        throw;
    }
    for (const auto& f : files_) f->keepChanges();
}

}  // namespace xb
