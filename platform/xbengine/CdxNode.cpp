/*
 * Converts the B-tree nodes of a compound index between page bytes and the in-memory CdxNode.
 * decodeNode checks each page as it reads it and throws DamagedIndex on any layout it cannot
 * trust; encodeNode writes a whole node back and answers false when it does not fit one page. A
 * leaf entry packs a record number with counts of bytes shared with the previous key and of
 * trailing pad, and the rest of each key fills the page from its end downward. insertIntoLeaf adds
 * one entry in place, and LeafPacker decides how many sorted keys a new leaf takes. CdxNode caches
 * the shared and trailing counts, and its edits reset them to Unknown where a neighbour changes.
 */
#include "CdxNode.h"

#include "ByteOrder.h"
#include "CdxLayout.h"
#include "XbError.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace xb {

namespace {

[[noreturn]] void badNode(const std::string& what) { throw XbError(ErrorCode::DamagedIndex, what); }

// At least 1, so a count that is always zero still has a field: 0 gives 1, 10 gives 4, 240 gives
// 8.
int bitsFor(uint64_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return std::max(bits, 1);
}

struct LeafShape {
    int recnoBits, dupBits, trailBits, entryBytes;
};

// Duplicate and trailing counts take as many bits as the key length needs; the entry
// is the fewest bytes that leave enough for the record numbers.
LeafShape shapeFor(uint32_t keyLength, uint32_t maxRecno) {
    // A 10-byte key needs 4 bits per count; with 1000 as the largest record number (10 bits) that
    // is 18 bits, rounded up to 3 bytes, and the record number takes the 16 bits left over.
    const int countBits = bitsFor(keyLength);
    const int needed = bitsFor(maxRecno) + 2 * countBits;
    const int bytes = (needed + 7) / 8;
    return {bytes * 8 - 2 * countBits, countBits, countBits, bytes};
}

// Both run for every key each time a leaf is written, so they compare eight bytes at a
// time (keys are often mostly padding, or share long prefixes).
size_t trailingPad(std::string_view key, char pad) {
    // The pad byte in all eight lanes, so a whole word of padding compares equal in one step.
    const uint64_t padWord = 0x0101010101010101ULL * static_cast<uint8_t>(pad);
    size_t n = key.size();
    while (n >= 8) {
        uint64_t word;
        std::memcpy(&word, key.data() + n - 8, 8);
        if (word != padWord) break;
        n -= 8;
    }
    while (n > 0 && key[n - 1] == pad) --n;
    return key.size() - n;
}

static_assert(std::endian::native == std::endian::little, "the byte found first is the lowest of the word");

size_t commonPrefix(std::string_view a, std::string_view b, size_t limit) {
    // The caller's limit keeps the prefix out of the trailing pad, so shared plus trailing never
    // exceeds the key length.
    limit = std::min({limit, a.size(), b.size()});
    size_t i = 0;
    for (; i + 8 <= limit; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        // The lowest set bit of x ^ y lies in the first differing byte, so countr_zero / 8 is that
        // byte's index: a lowest differing bit of 17 means byte 2.
        if (x != y) return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

CdxNode decodeLeaf(const uint8_t* page, CdxNode node, size_t count, uint32_t keyLength, char pad) {
    const int recnoBits = page[cdx::RecnoBitsOffset], dupBits = page[cdx::DupBitsOffset];
    const int trailBits = page[cdx::TrailBitsOffset], entryBytes = page[cdx::EntryBytesOffset];
    // The widths must fit a 1-8 byte entry and the entries the 488-byte key area before any entry
    // is read, so the masks, shifts and reads stay inside the page.
    if (entryBytes < 1 || entryBytes > 8 || recnoBits + dupBits + trailBits > entryBytes * 8 || recnoBits > 32 ||
        dupBits > 16 || trailBits > 16 || count * static_cast<size_t>(entryBytes) > cdx::LeafKeyAreaSize)
        badNode("leaf layout");
    const uint64_t recnoMask = (uint64_t{1} << recnoBits) - 1;
    const uint64_t dupMask = (uint64_t{1} << dupBits) - 1, trailMask = (uint64_t{1} << trailBits) - 1;
    // Fragments are read downward from the page end; floor is where the slots end, and no fragment
    // may cross it.
    size_t end = cdx::PageSize;
    const size_t floor = cdx::LeafKeyArea + count * static_cast<size_t>(entryBytes);
    node.makeRoom(count);
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        const uint8_t* e = page + cdx::LeafKeyArea + i * static_cast<size_t>(entryBytes);
        // Slots are little-endian, so the last byte is the highest.
        for (int b = entryBytes - 1; b >= 0; --b) v = v << 8 | e[b];
        const size_t dup = (v >> recnoBits) & dupMask;
        const size_t trail = (v >> (recnoBits + dupBits)) & trailMask;
        // The first key has no previous key to share bytes with.
        if (dup + trail > keyLength || (i == 0 && dup > 0)) badNode("key compression");
        const size_t fragment = keyLength - dup - trail;
        if (fragment > end - floor) badNode("keys overlap");
        end -= fragment;
        char* key = node.keyBytes(i);
        // Keys sit back to back in the node, so key - keyLength is the previous key, already
        // decoded.
        if (dup) std::memcpy(key, key - keyLength, dup);
        std::memcpy(key + dup, page + end, fragment);
        std::memset(key + dup + fragment, pad, trail);
        const uint32_t recno = static_cast<uint32_t>(v & recnoMask);
        // Entries rise by key, then record number: walks that rely on it cannot circle.
        if (i > 0) {
            const int order = std::memcmp(key + dup, key - keyLength + dup, keyLength - dup);
            if (order < 0 || (order == 0 && recno <= node.recno(i - 1))) badNode("keys out of order in a leaf");
        }
        // The decoded counts are kept, so writing the node back need not work them out again.
        node.setNumbers(i, recno, 0);
        node.shared(i) = static_cast<uint8_t>(dup);
        node.trailing(i) = static_cast<uint8_t>(trail);
    }
    return node;
}

CdxNode decodeInterior(const uint8_t* page, CdxNode node, size_t count, uint32_t keyLength, uint64_t fileSize) {
    const size_t entrySize = keyLength + 8;
    if (count * entrySize > cdx::InteriorAreaSize) badNode("interior node too full");
    node.makeRoom(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = page + cdx::InteriorEntries + i * entrySize;
        std::memcpy(node.keyBytes(i), e, keyLength);
        const uint32_t child = readBE32(e + keyLength + 4);
        // A child must be page-aligned, past the first page and wholly inside the file, so a walk
        // never reads past it.
        if (child % cdx::PageSize || child < cdx::PageSize || child + cdx::PageSize > fileSize)
            badNode("child page outside the file");
        node.setNumbers(i, readBE32(e + keyLength), child);
    }
    return node;
}

// Works out, once, how entry i is stored; answers the length of its fragment.
size_t fragmentOf(const CdxNode& node, size_t i, char pad) {
    const uint32_t keyLength = node.keyLength();
    const std::string_view key = node.key(i);
    uint8_t& trail = node.trailing(i);
    // The node is const but the counts are a cache, worked out at most once until an edit marks
    // them Unknown; shared bytes are sought only before the trailing pad.
    if (trail == CdxNode::Unknown) trail = static_cast<uint8_t>(trailingPad(key, pad));
    uint8_t& dup = node.shared(i);
    if (dup == CdxNode::Unknown) dup = static_cast<uint8_t>(i ? commonPrefix(node.key(i - 1), key, keyLength - trail) : 0);
    return keyLength - dup - trail;
}

// The entry slots of a leaf page, as its header describes them.
struct Slots {
    explicit Slots(uint8_t* page)
        : page(page), recnoBits(page[cdx::RecnoBitsOffset]), dupBits(page[cdx::DupBitsOffset]),
          trailBits(page[cdx::TrailBitsOffset]), entryBytes(page[cdx::EntryBytesOffset]) {}
    uint8_t* at(size_t i) const { return page + cdx::LeafKeyArea + i * static_cast<size_t>(entryBytes); }
    uint64_t read(size_t i) const {
        uint64_t v = 0;
        for (int b = entryBytes - 1; b >= 0; --b) v = v << 8 | at(i)[b];
        return v;
    }
    void write(size_t i, uint64_t recno, size_t dup, size_t trail) const {
        // Record number in the low bits, then the shared count, then the trailing count, stored
        // little-endian.
        const uint64_t v = recno | uint64_t{dup} << recnoBits | uint64_t{trail} << (recnoBits + dupBits);
        for (int b = 0; b < entryBytes; ++b) at(i)[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    size_t fragment(size_t i, uint32_t keyLength) const {
        const uint64_t v = read(i);
        const size_t dup = (v >> recnoBits) & ((uint64_t{1} << dupBits) - 1);
        const size_t trail = (v >> (recnoBits + dupBits)) & ((uint64_t{1} << trailBits) - 1);
        return keyLength - dup - trail;
    }
    // With 32 or more bits any uint32_t fits, and the test keeps the shift below 32.
    bool holds(uint32_t recno) const { return recnoBits >= 32 || (recno >> recnoBits) == 0; }
    bool holds(size_t dup, size_t trail) const { return (dup >> dupBits) == 0 && (trail >> trailBits) == 0; }

    uint8_t* page;
    int recnoBits, dupBits, trailBits, entryBytes;
};

bool encodeLeaf(const CdxNode& node, char pad, uint8_t* page) {
    const uint32_t keyLength = node.keyLength();
    uint32_t maxRecno = 0;
    // One large record number widens every entry. Rounding to whole bytes can give the record
    // number more than 32 bits, and that shape is refused.
    for (size_t i = 0; i < node.size(); ++i) maxRecno = std::max(maxRecno, node.recno(i));
    const LeafShape s = shapeFor(keyLength, maxRecno);
    if (s.recnoBits > 32) return false;
    uint8_t* out = page;
    size_t end = cdx::PageSize;
    const size_t floor = cdx::LeafKeyArea + node.size() * static_cast<size_t>(s.entryBytes);
    if (floor > cdx::PageSize) return false;
    out[cdx::RecnoBitsOffset] = static_cast<uint8_t>(s.recnoBits);
    out[cdx::DupBitsOffset] = static_cast<uint8_t>(s.dupBits);
    out[cdx::TrailBitsOffset] = static_cast<uint8_t>(s.trailBits);
    out[cdx::EntryBytesOffset] = static_cast<uint8_t>(s.entryBytes);
    const Slots slots(out);
    for (size_t i = 0; i < node.size(); ++i) {
        const size_t fragment = fragmentOf(node, i, pad);
        // A false answer here leaves the page partly written.
        if (end - floor < fragment) return false;
        end -= fragment;
        std::memcpy(out + end, node.key(i).data() + node.shared(i), fragment);
        slots.write(i, node.recno(i), node.shared(i), node.trailing(i));
    }
    // The gap between slots and fragments is zeroed and its size stored as the free space.
    std::memset(out + floor, 0, end - floor);
    writeLE16(out + cdx::FreeSpaceOffset, static_cast<uint16_t>(end - floor));
    writeLE32(out + cdx::RecnoMaskOffset, static_cast<uint32_t>((uint64_t{1} << s.recnoBits) - 1));
    out[cdx::DupMaskOffset] = static_cast<uint8_t>((1u << s.dupBits) - 1);
    out[cdx::TrailMaskOffset] = static_cast<uint8_t>((1u << s.trailBits) - 1);
    return true;
}

bool encodeInterior(const CdxNode& node, uint8_t* page) {
    const uint32_t keyLength = node.keyLength();
    const size_t entrySize = keyLength + 8;
    // For example a 10-byte key gives 500 / 18 = 27 entries; the body is zeroed first so unused
    // room reads as zero.
    if (node.size() > interiorCapacity(keyLength)) return false;
    std::memset(page + cdx::NodeHeaderSize, 0, cdx::PageSize - cdx::NodeHeaderSize);
    for (size_t i = 0; i < node.size(); ++i) {
        uint8_t* e = page + cdx::InteriorEntries + i * entrySize;
        std::memcpy(e, node.key(i).data(), keyLength);
        writeBE32(e + keyLength, node.recno(i));
        writeBE32(e + keyLength + 4, node.child(i));
    }
    return true;
}

}  // namespace

int compareEntries(const CdxEntry& a, std::string_view key, uint32_t recno) {
    const int c = a.key.compare(key);
    if (c != 0) return c < 0 ? -1 : 1;
    return a.recno < recno ? -1 : (a.recno > recno ? 1 : 0);
}

size_t interiorCapacity(uint32_t keyLength) { return cdx::InteriorAreaSize / (keyLength + 8); }

CdxNode decodeNode(const uint8_t* page, uint32_t keyLength, char pad, uint64_t fileSize) {
    CdxNode node(keyLength);
    // Unknown attribute bits are dropped, so only the root and leaf bits are kept.
    node.attributes = readLE16(page + cdx::AttributesOffset) & cdx::AttributeKnownBits;
    node.left = static_cast<int32_t>(readLE32(page + cdx::LeftSiblingOffset));
    node.right = static_cast<int32_t>(readLE32(page + cdx::RightSiblingOffset));
    const size_t count = readLE16(page + cdx::KeyCountOffset);
    return node.isLeaf() ? decodeLeaf(page, std::move(node), count, keyLength, pad)
                         : decodeInterior(page, std::move(node), count, keyLength, fileSize);
}

// The page holds the leaf as it was before entry i was inserted into node. The fragments
// of the entries after the new one move down as one block and only the new entry and
// the one after it (which now follows another key) are written.
bool insertIntoLeaf(const CdxNode& node, size_t i, char pad, uint8_t* page) {
    const uint32_t keyLength = node.keyLength();
    const size_t oldCount = readLE16(page + cdx::KeyCountOffset);
    const Slots slots(page);
    // The leaf's bit widths stay as they are, so the new record number and both entries' counts
    // must fit them; every false answer comes before the page is changed.
    if (oldCount + 1 != node.size() || !slots.holds(node.recno(i))) return false;
    size_t top = cdx::PageSize;  // where the fragment of old entry i ends
    // Entries before i are the same on the page and in the node, so their fragments give where old
    // entry i's fragment ends.
    for (size_t k = 0; k < i; ++k) top -= fragmentOf(node, k, pad);
    // The free room is measured from the fragments themselves, not taken from the header.
    size_t oldEnd = top;
    for (size_t k = i; k < oldCount; ++k) oldEnd -= slots.fragment(k, keyLength);
    const size_t oldFloor = cdx::LeafKeyArea + oldCount * static_cast<size_t>(slots.entryBytes);
    // A total outside these bounds means the slots do not describe this page.
    if (oldEnd < oldFloor || oldEnd > top) return false;
    const size_t free = oldEnd - oldFloor;
    const bool hasNext = i < oldCount;
    const size_t oldNext = hasNext ? slots.fragment(i, keyLength) : 0;
    const size_t newFragment = fragmentOf(node, i, pad);
    const size_t newNext = hasNext ? fragmentOf(node, i + 1, pad) : 0;
    if (!slots.holds(node.shared(i), node.trailing(i)) ||
        (hasNext && !slots.holds(node.shared(i + 1), node.trailing(i + 1))))
        return false;
    // If the new fragment is 6 bytes and the next entry shrinks from 8 to 3 because it now shares
    // with the new key, growth is 6 + 3 - 8 = 1; free room must cover that and one more slot.
    const long grows = static_cast<long>(newFragment + newNext) - static_cast<long>(oldNext);
    if (static_cast<long>(slots.entryBytes) + grows > static_cast<long>(free)) return false;

    const size_t newEnd = static_cast<size_t>(static_cast<long>(oldEnd) - grows);
    // The fragments of the old entries after old entry i lie between oldEnd and top - oldNext and
    // move down by the growth unchanged; the two rewritten fragments then go just below top.
    std::memmove(page + newEnd, page + oldEnd, top - oldNext - oldEnd);
    std::memcpy(page + top - newFragment, node.key(i).data() + node.shared(i), newFragment);
    if (hasNext) std::memcpy(page + top - newFragment - newNext, node.key(i + 1).data() + node.shared(i + 1), newNext);
    // Slots from i on shift up one to open slot i; slot i + 1 is rewritten because its shared
    // count changed.
    std::memmove(slots.at(i + 1), slots.at(i), (oldCount - i) * static_cast<size_t>(slots.entryBytes));
    slots.write(i, node.recno(i), node.shared(i), node.trailing(i));
    if (hasNext) slots.write(i + 1, node.recno(i + 1), node.shared(i + 1), node.trailing(i + 1));
    const size_t floor = cdx::LeafKeyArea + (oldCount + 1) * static_cast<size_t>(slots.entryBytes);
    std::memset(page + floor, 0, newEnd - floor);
    writeLE16(page + cdx::KeyCountOffset, static_cast<uint16_t>(oldCount + 1));
    writeLE16(page + cdx::FreeSpaceOffset, static_cast<uint16_t>(newEnd - floor));
    return true;
}

bool encodeNode(const CdxNode& node, char pad, uint8_t* page) {
    const bool fits = node.isLeaf() ? encodeLeaf(node, pad, page) : encodeInterior(node, page);
    if (!fits) return false;
    // The header is written only once the body fits; encodeLeaf writes just the leaf's own fields.
    writeLE16(page + cdx::AttributesOffset, node.attributes);
    writeLE16(page + cdx::KeyCountOffset, static_cast<uint16_t>(node.size()));
    writeLE32(page + cdx::LeftSiblingOffset, static_cast<uint32_t>(node.left));
    writeLE32(page + cdx::RightSiblingOffset, static_cast<uint32_t>(node.right));
    return true;
}

void CdxNode::insert(size_t i, std::string_view key, uint32_t recno, uint32_t child) {
    keys_.insert(i * keyLength_, key.data(), keyLength_);
    recnos_.insert(recnos_.begin() + static_cast<long>(i), recno);
    if (!isLeaf()) children_.insert(children_.begin() + static_cast<long>(i), child);
    shared_.insert(shared_.begin() + static_cast<long>(i), Unknown);
    trailing_.insert(trailing_.begin() + static_cast<long>(i), Unknown);
    // The entry after the new one now follows a different key, so its shared count must be found
    // again.
    forgetShared(i + 1);
}

void CdxNode::erase(size_t i) {
    keys_.erase(i * keyLength_, keyLength_);
    recnos_.erase(recnos_.begin() + static_cast<long>(i));
    if (!children_.empty()) children_.erase(children_.begin() + static_cast<long>(i));
    shared_.erase(shared_.begin() + static_cast<long>(i));
    trailing_.erase(trailing_.begin() + static_cast<long>(i));
    // The entry that moved into slot i follows a different key now.
    forgetShared(i);
}

void CdxNode::set(size_t i, std::string_view key, uint32_t recno) {
    keys_.replace(i * keyLength_, keyLength_, key.data(), keyLength_);
    recnos_[i] = recno;
    // A new key changes its own pad and prefix and the prefix of the entry after it.
    trailing_[i] = Unknown;
    forgetShared(i);
    forgetShared(i + 1);
}

// The entry at i (if any) follows another key now.
void CdxNode::forgetShared(size_t i) {
    if (i < shared_.size()) shared_[i] = Unknown;
}

void CdxNode::makeRoom(size_t count) {
    keys_.resize(count * keyLength_);
    recnos_.resize(count);
    if (!isLeaf()) children_.resize(count);
    // Every count starts Unknown; decodeLeaf then fills them from the page.
    shared_.assign(count, Unknown);
    trailing_.assign(count, Unknown);
}

void CdxNode::setNumbers(size_t i, uint32_t recno, uint32_t child) {
    recnos_[i] = recno;
    // Leaves keep no children, so the child is dropped for them.
    if (!children_.empty()) children_[i] = child;
}

void CdxNode::clear() {
    keys_.clear();
    recnos_.clear();
    children_.clear();
    shared_.clear();
    trailing_.clear();
}

void LeafPacker::reset() {
    count_ = 0;
    fragmentBytes_ = 0;
    maxRecno_ = 0;
    previous_.clear();
}

// Measures the key against the last accepted one as encodeLeaf would, and recomputes the shape
// because a larger record number can widen every entry already counted; the packer's state changes
// only when the leaf still fits the 488-byte key area.
bool LeafPacker::tryAdd(const char* keyBytes, uint32_t recno) {
    const std::string key(keyBytes, keyLength_);
    const size_t trail = trailingPad(key, pad_);
    const size_t dup = count_ ? commonPrefix(previous_, key, keyLength_ - trail) : 0;
    const size_t fragment = keyLength_ - dup - trail;
    const uint32_t maxRecno = std::max(maxRecno_, recno);
    const LeafShape s = shapeFor(keyLength_, maxRecno);
    if ((count_ + 1) * static_cast<size_t>(s.entryBytes) + fragmentBytes_ + fragment > cdx::LeafKeyAreaSize) return false;
    ++count_;
    fragmentBytes_ += fragment;
    maxRecno_ = maxRecno;
    previous_ = key;
    return true;
}

}  // namespace xb
