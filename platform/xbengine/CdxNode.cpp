#include "CdxNode.h"

#include "ByteOrder.h"
#include "CdxLayout.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>

namespace xb {

namespace {

[[noreturn]] void badNode(const std::string& what) {
    throw XbError(ErrorCode::BadFile, "Damaged index: " + what);
}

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
    const int countBits = bitsFor(keyLength);
    const int needed = bitsFor(maxRecno) + 2 * countBits;
    const int bytes = (needed + 7) / 8;
    return {bytes * 8 - 2 * countBits, countBits, countBits, bytes};
}

size_t trailingPad(const std::string& key, char pad) {
    size_t n = 0;
    while (n < key.size() && key[key.size() - 1 - n] == pad) ++n;
    return n;
}

size_t commonPrefix(const std::string& a, const std::string& b, size_t limit) {
    size_t n = 0;
    while (n < limit && n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

CdxNode decodeLeaf(const uint8_t* page, CdxNode node, size_t count, uint32_t keyLength, char pad) {
    const int recnoBits = page[cdx::RecnoBitsOffset], dupBits = page[cdx::DupBitsOffset];
    const int trailBits = page[cdx::TrailBitsOffset], entryBytes = page[cdx::EntryBytesOffset];
    if (entryBytes < 1 || entryBytes > 8 || recnoBits + dupBits + trailBits > entryBytes * 8 || recnoBits > 32 ||
        dupBits > 16 || trailBits > 16 || count * static_cast<size_t>(entryBytes) > cdx::LeafKeyAreaSize)
        badNode("leaf layout");
    const uint64_t recnoMask = (uint64_t{1} << recnoBits) - 1;
    const uint64_t dupMask = (uint64_t{1} << dupBits) - 1, trailMask = (uint64_t{1} << trailBits) - 1;
    size_t end = cdx::PageSize;
    const size_t floor = cdx::LeafKeyArea + count * static_cast<size_t>(entryBytes);
    std::string previous;
    node.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        const uint8_t* e = page + cdx::LeafKeyArea + i * static_cast<size_t>(entryBytes);
        for (int b = entryBytes - 1; b >= 0; --b) v = v << 8 | e[b];
        const uint32_t recno = static_cast<uint32_t>(v & recnoMask);
        const size_t dup = (v >> recnoBits) & dupMask;
        const size_t trail = (v >> (recnoBits + dupBits)) & trailMask;
        if (dup + trail > keyLength || dup > previous.size()) badNode("key compression");
        const size_t fragment = keyLength - dup - trail;
        if (fragment > end - floor) badNode("keys overlap");
        end -= fragment;
        std::string key = previous.substr(0, dup);
        key.append(reinterpret_cast<const char*>(page + end), fragment);
        key.append(trail, pad);
        node.entries.push_back({key, recno, 0});
        previous = std::move(key);
    }
    return node;
}

CdxNode decodeInterior(const uint8_t* page, CdxNode node, size_t count, uint32_t keyLength, uint64_t fileSize) {
    const size_t entrySize = keyLength + 8;
    if (count * entrySize > cdx::InteriorAreaSize) badNode("interior node too full");
    node.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = page + cdx::InteriorEntries + i * entrySize;
        CdxEntry entry{std::string(reinterpret_cast<const char*>(e), keyLength), readBE32(e + keyLength),
                       readBE32(e + keyLength + 4)};
        if (entry.child % cdx::PageSize || entry.child < cdx::PageSize || entry.child + cdx::PageSize > fileSize)
            badNode("child page outside the file");
        node.entries.push_back(std::move(entry));
    }
    return node;
}

bool encodeLeaf(const CdxNode& node, uint32_t keyLength, char pad, uint8_t* page) {
    uint32_t maxRecno = 0;
    for (const auto& e : node.entries) maxRecno = std::max(maxRecno, e.recno);
    const LeafShape s = shapeFor(keyLength, maxRecno);
    if (s.recnoBits > 32) return false;
    uint8_t out[cdx::PageSize] = {};
    size_t end = cdx::PageSize;
    const size_t floor = cdx::LeafKeyArea + node.entries.size() * static_cast<size_t>(s.entryBytes);
    if (floor > cdx::PageSize) return false;
    const std::string* previous = nullptr;
    for (size_t i = 0; i < node.entries.size(); ++i) {
        const std::string& key = node.entries[i].key;
        const size_t trail = trailingPad(key, pad);
        const size_t dup = previous ? commonPrefix(*previous, key, keyLength - trail) : 0;
        const size_t fragment = keyLength - dup - trail;
        if (end - floor < fragment) return false;
        end -= fragment;
        std::memcpy(out + end, key.data() + dup, fragment);
        const uint64_t v = node.entries[i].recno | uint64_t{dup} << s.recnoBits |
                           uint64_t{trail} << (s.recnoBits + s.dupBits);
        for (int b = 0; b < s.entryBytes; ++b) out[cdx::LeafKeyArea + i * static_cast<size_t>(s.entryBytes) + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
        previous = &key;
    }
    writeLE16(out + cdx::FreeSpaceOffset, static_cast<uint16_t>(end - floor));
    writeLE32(out + cdx::RecnoMaskOffset, static_cast<uint32_t>((uint64_t{1} << s.recnoBits) - 1));
    out[cdx::DupMaskOffset] = static_cast<uint8_t>((1u << s.dupBits) - 1);
    out[cdx::TrailMaskOffset] = static_cast<uint8_t>((1u << s.trailBits) - 1);
    out[cdx::RecnoBitsOffset] = static_cast<uint8_t>(s.recnoBits);
    out[cdx::DupBitsOffset] = static_cast<uint8_t>(s.dupBits);
    out[cdx::TrailBitsOffset] = static_cast<uint8_t>(s.trailBits);
    out[cdx::EntryBytesOffset] = static_cast<uint8_t>(s.entryBytes);
    std::memcpy(page + cdx::NodeHeaderSize, out + cdx::NodeHeaderSize, cdx::PageSize - cdx::NodeHeaderSize);
    return true;
}

bool encodeInterior(const CdxNode& node, uint32_t keyLength, uint8_t* page) {
    const size_t entrySize = keyLength + 8;
    if (node.entries.size() > interiorCapacity(keyLength)) return false;
    std::memset(page + cdx::NodeHeaderSize, 0, cdx::PageSize - cdx::NodeHeaderSize);
    for (size_t i = 0; i < node.entries.size(); ++i) {
        uint8_t* e = page + cdx::InteriorEntries + i * entrySize;
        std::memcpy(e, node.entries[i].key.data(), keyLength);
        writeBE32(e + keyLength, node.entries[i].recno);
        writeBE32(e + keyLength + 4, node.entries[i].child);
    }
    return true;
}

}  // namespace

int compareEntries(const CdxEntry& a, const std::string& key, uint32_t recno) {
    const int c = a.key.compare(key);
    if (c != 0) return c < 0 ? -1 : 1;
    return a.recno < recno ? -1 : (a.recno > recno ? 1 : 0);
}

size_t interiorCapacity(uint32_t keyLength) { return cdx::InteriorAreaSize / (keyLength + 8); }

CdxNode decodeNode(const uint8_t* page, uint32_t keyLength, char pad, uint64_t fileSize) {
    CdxNode node;
    node.attributes = readLE16(page + cdx::AttributesOffset) & cdx::AttributeKnownBits;
    node.left = static_cast<int32_t>(readLE32(page + cdx::LeftSiblingOffset));
    node.right = static_cast<int32_t>(readLE32(page + cdx::RightSiblingOffset));
    const size_t count = readLE16(page + cdx::KeyCountOffset);
    return node.isLeaf() ? decodeLeaf(page, std::move(node), count, keyLength, pad)
                         : decodeInterior(page, std::move(node), count, keyLength, fileSize);
}

bool encodeNode(const CdxNode& node, uint32_t keyLength, char pad, uint8_t* page) {
    const bool fits = node.isLeaf() ? encodeLeaf(node, keyLength, pad, page) : encodeInterior(node, keyLength, page);
    if (!fits) return false;
    writeLE16(page + cdx::AttributesOffset, node.attributes);
    writeLE16(page + cdx::KeyCountOffset, static_cast<uint16_t>(node.entries.size()));
    writeLE32(page + cdx::LeftSiblingOffset, static_cast<uint32_t>(node.left));
    writeLE32(page + cdx::RightSiblingOffset, static_cast<uint32_t>(node.right));
    return true;
}

void LeafPacker::reset() {
    count_ = 0;
    fragmentBytes_ = 0;
    maxRecno_ = 0;
    previous_.clear();
}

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
