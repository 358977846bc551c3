/*
 * Opens, creates and edits a compound index file through a memory mapping that holds the tag
 * headers and node pages. A directory tag at offset 0 lists each tag's name and header offset.
 * readDirectory loads it into tags_, and writeDirectory rebuilds it in name order after addTag.
 * Reads go through at and writes through change, both checked against end_. Between beginChanges
 * and keepChanges or undoChanges, change saves each older page once so undo can restore it.
 * allocate grows the file in page-aligned steps; close and the destructor trim the unused mapped
 * room.
 */
#include "CdxFile.h"

#include "ByteOrder.h"
#include "CdxLayout.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <strings.h>

namespace xb {

namespace {

// Names are stored and sorted in this form: upper-cased, then cut or space-padded to the
// directory's fixed key length.
std::string directoryKey(const std::string& name) {
    std::string key = name.substr(0, cdx::DirectoryKeyLength);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key.resize(cdx::DirectoryKeyLength, ' ');
    return key;
}

void writeHeader(uint8_t* h, uint32_t keyLength, uint8_t options, bool descending, const std::string& key,
                 const std::string& forText) {
    std::memset(h, 0, cdx::HeaderSize);
    writeLE16(h + cdx::KeyLengthOffset, static_cast<uint16_t>(keyLength));
    h[cdx::OptionsOffset] = options;
    h[cdx::SignatureOffset] = cdx::SignatureMachine;
    writeLE16(h + cdx::OrderOffset, descending ? 1 : 0);
    // The lengths count a terminating zero, which the memset left in place. The FOR text follows
    // the key and its zero: key "NAME" puts the FOR text at pool offset 5.
    const size_t keySize = key.size() + 1, forSize = forText.size() + 1;
    writeLE16(h + cdx::ForPoolOffset, static_cast<uint16_t>(keySize));
    writeLE16(h + cdx::ForLengthOffset, static_cast<uint16_t>(forSize));
    writeLE16(h + cdx::KeyExprLengthOffset, static_cast<uint16_t>(keySize));
    std::memcpy(h + cdx::PoolOffset, key.data(), key.size());
    std::memcpy(h + cdx::PoolOffset + keySize, forText.data(), forText.size());
}

}  // namespace

CdxFile::CdxFile(const std::string& path, bool writable, bool soleUser)
    : file_(path, writable ? PosixFile::Access::ReadWrite : PosixFile::Access::ReadOnly), soleUser_(soleUser) {
    map_ = std::make_unique<MappedFile>(file_);
    end_ = map_->size();
    // The file needs at least a header and one page. Offsets are stored in 32 bits, so larger
    // files are refused.
    if (end_ < cdx::HeaderSize + cdx::PageSize || end_ > UINT32_MAX)
        throw XbError(ErrorCode::DamagedIndex, "Damaged index " + path + ": too short for a compound index");
    readDirectory();
}

CdxFile::~CdxFile() {
    try {
        // allocate may leave more mapped room than end_ covers. A destructor must not throw, so a
        // failed trim is swallowed.
        if (grown_) map_->trimTo(end_);
    } catch (const XbError&) {
        // Unused room stays at the end of the file; nothing refers to it.
    }
}

void CdxFile::close() {
    if (grown_) {
        map_->trimTo(end_);
        grown_ = false;
        // Trimming changes the file, so the sync below must run even when no page changed.
        unsynced_ = true;
    }
    sync();
}

void CdxFile::createEmpty(const std::string& path) {
    PosixFile file = PosixFile::create(path);
    std::vector<uint8_t> bytes(cdx::HeaderSize + cdx::PageSize, 0);
    writeHeader(bytes.data(), cdx::DirectoryKeyLength,
                cdx::OptionCompact | cdx::OptionCompound | cdx::OptionStructural, false, "", "");
    // The directory's root page follows its header directly.
    writeLE32(bytes.data() + cdx::RootOffset, cdx::HeaderSize);
    bytes[cdx::KeyRulesOffset] = cdx::CurrentKeyRules;
    CdxNode root(cdx::DirectoryKeyLength);
    root.attributes = cdx::AttributeRoot | cdx::AttributeLeaf;
    encodeNode(root, ' ', bytes.data() + cdx::HeaderSize);
    file.writeAt(0, bytes.data(), bytes.size());
    file.sync();
}

void CdxFile::readDirectory() {
    directory_ = std::make_unique<CdxTag>(*this, "", 0);
    if (directory_->keyLength() != cdx::DirectoryKeyLength)
        throw XbError(ErrorCode::DamagedIndex, "Damaged index " + path() + ": not a compound index");
    // This caps the walk at one entry per page of the file. A next chain that cycles then ends in
    // an error rather than looping forever.
    size_t guard = end_ / cdx::PageSize;
    for (TagPosition p = directory_->first(); p.valid(); directory_->next(p)) {
        if (guard-- == 0) throw XbError(ErrorCode::DamagedIndex, "Damaged index " + path() + ": tag directory loops");
        std::string name(p.entry().key);
        // Trailing spaces and zero bytes are stripped. The count 2 makes the zero byte part of the
        // searched set. A name of only spaces and zeros becomes empty.
        name.erase(name.find_last_not_of(" \0", std::string::npos, 2) + 1);
        tags_.push_back(std::make_unique<CdxTag>(*this, name, p.entry().recno));
    }
}

void CdxFile::writeDirectory() {
    std::vector<char> keys;
    std::vector<uint32_t> offsets;
    for (const auto& t : tags_) {
        const std::string key = directoryKey(t->name());
        keys.insert(keys.end(), key.begin(), key.end());
        offsets.push_back(t->headerOffset());
    }
    std::vector<uint32_t> order(tags_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indexes instead of the keys keeps each key paired with its offset. The order is
    // byte-wise on the padded upper-case keys.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::memcmp(&keys[a * cdx::DirectoryKeyLength], &keys[b * cdx::DirectoryKeyLength],
                           cdx::DirectoryKeyLength) < 0;
    });
    directory_->buildFrom(keys, offsets, order);
}

CdxTag* CdxFile::tag(const std::string& name) const {
    for (const auto& t : tags_)
        if (::strcasecmp(t->name().c_str(), name.c_str()) == 0) return t.get();
    return nullptr;
}

CdxTag& CdxFile::addTag(const std::string& name, const std::string& key, const std::string& forText, bool descending,
                        uint32_t keyLength) {
    // Both expressions, plus one terminating zero each, must fit in the pool.
    if (key.size() + forText.size() + 2 > cdx::PoolSize)
        throw XbError(ErrorCode::BadArgument, "The expressions of tag " + name + " are too long");
    uint8_t options = cdx::OptionCompact | cdx::OptionCompound;
    if (!forText.empty()) options |= cdx::OptionFor;
    // One block holds the header and, directly after it, the tag's first root page.
    const uint32_t header = allocate(cdx::HeaderSize + cdx::PageSize);
    writeHeader(change(header, cdx::HeaderSize), keyLength, options, descending, key, forText);
    // An empty root leaf until the tag is built.
    writeLE32(change(header, cdx::HeaderSize) + cdx::RootOffset, header + cdx::HeaderSize);
    CdxNode root(keyLength);
    root.attributes = cdx::AttributeRoot | cdx::AttributeLeaf;
    encodeNode(root, ' ', change(header + cdx::HeaderSize, cdx::PageSize));

    // The stored name is the directory form without its padding, so a name longer than the key
    // length is cut.
    std::string upperName = directoryKey(name);
    upperName.erase(upperName.find_last_not_of(' ') + 1);
    auto tag = std::make_unique<CdxTag>(*this, upperName, header);
    CdxTag& added = *tag;
    auto same = std::find_if(tags_.begin(), tags_.end(),
                             [&](const auto& t) { return ::strcasecmp(t->name().c_str(), upperName.c_str()) == 0; });
    // A tag of the same name is replaced in place. Its old header stays in the file but is no
    // longer listed by writeDirectory.
    if (same != tags_.end()) *same = std::move(tag);
    else tags_.push_back(std::move(tag));
    writeDirectory();
    // added refers to the object owned by the unique_ptr, which does not move when tags_
    // reallocates.
    return added;
}

const uint8_t* CdxFile::at(uint64_t offset, uint32_t length) const {
    // A range past end_ is refused even when the mapping, possibly reserved larger, covers it.
    if (offset + length > end_ || offset + length > map_->size())
        throw XbError(ErrorCode::DamagedIndex, "Damaged index " + path() + ": a page lies outside the file");
    return map_->data() + offset;
}

uint8_t* CdxFile::change(uint64_t offset, uint32_t length) {
    if (!writable()) throw XbError(ErrorCode::ReadOnly, "The index " + path() + " is open read-only");
    uint8_t* bytes = const_cast<uint8_t*>(at(offset, length));
    unsynced_ = true;
    if (recording_) {
        // Pages added since beginChanges are given back whole; only older ones are saved.
        for (uint64_t page = offset / cdx::PageSize * cdx::PageSize; page < offset + length && page < endAtBegin_;
             page += cdx::PageSize) {
            if (std::find(savedOffsets_.begin(), savedOffsets_.end(), page) != savedOffsets_.end()) continue;
            const uint8_t* from = map_->data() + page;
            savedOffsets_.push_back(page);
            savedBytes_.insert(savedBytes_.end(), from, from + cdx::PageSize);
        }
    }
    return bytes;
}

void CdxFile::beginChanges() {
    recording_ = true;
    endAtBegin_ = end_;
    savedOffsets_.clear();
    savedBytes_.clear();
}

void CdxFile::keepChanges() {
    recording_ = false;
    savedOffsets_.clear();
    savedBytes_.clear();
}

void CdxFile::undoChanges() {
    for (size_t i = 0; i < savedOffsets_.size(); ++i)
        std::memcpy(map_->data() + savedOffsets_[i], savedBytes_.data() + i * cdx::PageSize, cdx::PageSize);
    // Moving end_ back drops the pages allocated since beginChanges. grown_ stays set, so their
    // mapped room is trimmed on close.
    end_ = endAtBegin_;
    // Tags may hold leaves decoded before the pages were restored.
    for (const auto& tag : tags_) tag->forgetCachedLeaves();
    directory_->forgetCachedLeaves();
    keepChanges();
}

uint32_t CdxFile::allocate(uint32_t bytes) {
    if (!writable()) throw XbError(ErrorCode::ReadOnly, "The index " + path() + " is open read-only");
    // end_ is rounded up to a page boundary: with end_ at 3 pages plus 1 byte, the new block
    // starts at 4 pages.
    const uint64_t offset = (end_ + cdx::PageSize - 1) / cdx::PageSize * cdx::PageSize;
    if (offset + bytes > UINT32_MAX) throw XbError(ErrorCode::IoFailed, "The index " + path() + " is full");
    map_->reserve(offset + bytes);
    grown_ = unsynced_ = true;
    // The new block is zero-filled, whatever the mapping held there.
    std::memset(map_->data() + offset, 0, bytes);
    end_ = offset + bytes;
    return static_cast<uint32_t>(offset);
}

// Pages changed through the mapping are the file's dirty pages, which a data sync of
// the file writes out like any others.
void CdxFile::sync() {
    if (!unsynced_) return;
    file_.syncData();
    unsynced_ = false;
}

uint32_t CdxFile::tableStamp() const { return readLE32(at(cdx::TableStampOffset, 4)); }

void CdxFile::setTableStamp(uint32_t stamp) { writeLE32(change(cdx::TableStampOffset, 4), stamp); }

uint8_t CdxFile::keyRules() const { return *at(cdx::KeyRulesOffset, 1); }

void CdxFile::setKeyRules(uint8_t rules) { *change(cdx::KeyRulesOffset, 1) = rules; }

}  // namespace xb
