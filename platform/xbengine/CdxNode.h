#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

// One key of an index node as seen in place: the key bytes, its record number and, in
// interior nodes, the child whose greatest key it is. Valid while its node is.
struct CdxEntry {
    std::string_view key;
    uint32_t recno = 0;
    uint32_t child = 0;
};

int compareEntries(const CdxEntry& a, std::string_view key, uint32_t recno);

// A node decoded from its 512-byte page. The keys lie back to back in one buffer, so
// that decoding, inserting and re-encoding a node allocate once, not once per key.
class CdxNode {
public:
    CdxNode() = default;
    explicit CdxNode(uint32_t keyLength) : keyLength_(keyLength) {}

    uint16_t attributes = 0;
    int32_t left = -1;
    int32_t right = -1;

    bool isLeaf() const { return attributes & 0x02; }
    bool isRoot() const { return attributes & 0x01; }
    uint32_t keyLength() const { return keyLength_; }

    size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    std::string_view key(size_t i) const { return {keys_.data() + i * keyLength_, keyLength_}; }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    uint32_t child(size_t i) const { return children_.empty() ? 0 : children_[i]; }
    CdxEntry entry(size_t i) const { return {key(i), recno(i), child(i)}; }
    CdxEntry back() const { return entry(size() - 1); }

    void insert(size_t i, std::string_view key, uint32_t recno, uint32_t child = 0);
    void erase(size_t i);
    void set(size_t i, std::string_view key, uint32_t recno);
    void clear();

    // For filling a node in place while decoding its page: room for count entries,
    // then each key's bytes and numbers set one by one.
    void makeRoom(size_t count);
    char* keyBytes(size_t i) { return keys_.data() + i * keyLength_; }
    void setNumbers(size_t i, uint32_t recno, uint32_t child);

    // How a leaf entry is stored: the leading bytes it shares with the entry before it
    // and its trailing pad bytes. Kept from decoding and worked out again only for the
    // entries a change touches, so that writing a leaf back does not scan every key.
    static constexpr uint8_t Unknown = 0xFF;
    uint8_t& shared(size_t i) const { return shared_[i]; }
    uint8_t& trailing(size_t i) const { return trailing_[i]; }

private:
    void forgetShared(size_t i);

    uint32_t keyLength_ = 0;
    std::string keys_;
    std::vector<uint32_t> recnos_;
    std::vector<uint32_t> children_;  // interior nodes only
    mutable std::vector<uint8_t> shared_, trailing_;
};

// Reads a node; throws XbError (DamagedIndex), saying what is wrong with the page, when it
// does not hold a valid node for keys of this length, a leaf's entries rising by key and
// record number. pad fills the trailing blanks that leaves leave out.
CdxNode decodeNode(const uint8_t* page, uint32_t keyLength, char pad, uint64_t fileSize);
// Writes a node into a page; answers false when the entries do not fit, the page then
// holding part of them (so callers encode into a page of their own first).
bool encodeNode(const CdxNode& node, char pad, uint8_t* page);

// Writes entry i, just inserted into the leaf node, into the page that holds the leaf
// as it was before; answers false, leaving the page as it was, when the entry does not
// fit or needs entries of another shape.
bool insertIntoLeaf(const CdxNode& node, size_t i, char pad, uint8_t* page);

// How many entries an interior node holds.
size_t interiorCapacity(uint32_t keyLength);

// Adds entries to a leaf being filled one by one, keeping track of whether they fit.
class LeafPacker {
public:
    LeafPacker(uint32_t keyLength, char pad) : keyLength_(keyLength), pad_(pad) {}
    // Answers false when the entry would no longer fit; it is then not added.
    bool tryAdd(const char* key, uint32_t recno);
    size_t count() const { return count_; }
    void reset();

private:
    uint32_t keyLength_;
    char pad_;
    size_t count_ = 0;
    size_t fragmentBytes_ = 0;
    uint32_t maxRecno_ = 0;
    std::string previous_;
};

}  // namespace xb
