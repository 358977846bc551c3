#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb {

// One key of an index node: the key bytes, its record number and, in interior nodes,
// the child whose greatest key it is.
struct CdxEntry {
    std::string key;
    uint32_t recno = 0;
    uint32_t child = 0;
};

int compareEntries(const CdxEntry& a, const std::string& key, uint32_t recno);

// A node decoded from its 512-byte page.
struct CdxNode {
    uint16_t attributes = 0;
    int32_t left = -1;
    int32_t right = -1;
    std::vector<CdxEntry> entries;

    bool isLeaf() const { return attributes & 0x02; }
    bool isRoot() const { return attributes & 0x01; }
};

// Reads a node; throws XbError (BadFile) when the page does not hold a valid node for
// keys of this length. pad fills the trailing blanks that leaves leave out.
CdxNode decodeNode(const uint8_t* page, uint32_t keyLength, char pad, uint64_t fileSize);
// Writes a node into its page; answers false, leaving the page as it was, when the
// entries do not fit.
bool encodeNode(const CdxNode& node, uint32_t keyLength, char pad, uint8_t* page);

// Room a node offers: the bytes of a leaf's key area, or the interior entries.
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
