#pragma once

#include "CdxKey.h"
#include "CdxNode.h"
#include "Expression.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace xb {

class CdxFile;

// A place in a tag: a leaf and an entry of it. Past the last entry (or before the
// first) the position is invalid.
struct TagPosition {
    uint32_t leaf = 0;
    int index = -1;
    CdxNode node;

    bool valid() const { return leaf != 0 && index >= 0 && index < static_cast<int>(node.size()); }
    CdxEntry entry() const { return node.entry(static_cast<size_t>(index)); }
};

// One tag of a compound index: its header, its expressions and its B-tree of keys.
class CdxTag {
public:
    CdxTag(CdxFile& file, std::string name, uint32_t headerOffset);

    const std::string& name() const { return name_; }
    uint32_t headerOffset() const { return headerOffset_; }
    const std::string& keyText() const { return keyText_; }
    const std::string& forText() const { return forText_; }
    bool descending() const { return descending_; }
    uint32_t keyLength() const { return keyLength_; }
    CdxFile& file() const { return file_; }

    // Compiles the expressions against the table. A tag whose collation, kind or
    // expressions the engine cannot handle stays listed; unusableReason says why.
    void bind(const DbfHeader& header, const EvalContext& blank);
    const std::string& unusableReason() const { return unusable_; }
    bool usable() const { return unusable_.empty(); }
    const KeyShape& keyShape() const { return shape_; }

    // The record's key, or nothing when the FOR condition keeps it out of the tag.
    std::optional<std::string> keyOf(const EvalContext& record) const;
    // The record's key whatever the FOR condition says.
    std::string keyIgnoringFor(const EvalContext& record) const;
    const Expression& keyExpression() const { return *key_; }

    // Walking, in stored (ascending) order.
    TagPosition first() const;
    TagPosition last() const;
    void next(TagPosition& position) const;
    void prev(TagPosition& position) const;
    // The first entry at or after (key, recno); invalid when there is none.
    TagPosition lowerBound(const std::string& key, uint32_t recno) const;
    // The first entry whose key does not order below the search bytes.
    TagPosition lowerBoundPrefix(const std::string& search) const;
    // The first entry whose key orders above the search bytes.
    TagPosition upperBoundPrefix(const std::string& search) const;

    // Where the first entry passing atOrAfter stands, as a fraction from 0 (the first
    // entry) to 1 (past the last), estimated on the way down from how full the nodes
    // are, so it costs one descent whatever the size of the tag.
    double fractionBefore(const std::function<bool(const CdxEntry&)>& atOrAfter) const;
    // The entry about that fraction of the way through, by the same shares.
    TagPosition atFraction(double fraction) const;

    // Whether any key holds a byte that passes the test, walking every leaf.
    bool anyKeyByte(const std::function<bool(uint8_t)>& test) const;

    void insert(const std::string& key, uint32_t recno);
    void erase(const std::string& key, uint32_t recno);
    uint64_t changes() const { return changes_; }  // counts inserts and erases
    // After the file's pages were put back as they were: cached leaves may be newer.
    void forgetCachedLeaves() { leaves_.clear(); }

    // Replaces the tree with one built from entries in order (key bytes back to back).
    void buildFrom(const std::vector<char>& keys, const std::vector<uint32_t>& recnos,
                   const std::vector<uint32_t>& order);

private:
    struct Step {
        uint32_t offset;
        std::optional<CdxNode> decoded;  // interior nodes are decoded only to be changed
        size_t index;                    // the child taken, or the leaf entry
    };
    using Path = std::vector<Step>;
    using AtOrAfter = std::function<bool(const CdxEntry&)>;

    class ChildShares;
    size_t childEntries(uint32_t offset) const;
    uint32_t root() const;
    void setRoot(uint32_t offset);
    CdxNode decode(uint32_t offset) const;
    CdxNode readNode(uint32_t offset) const;
    // The leaf to be changed: out of the cache when it is there, and put back by keepLeaf.
    CdxNode takeLeaf(uint32_t offset) const;
    void keepLeaf(Step& step);
    void cacheLeaf(uint32_t offset, CdxNode node) const;
    bool encodeAt(uint32_t offset, const CdxNode& node);
    void putPage(uint32_t offset, const uint8_t* page, const CdxNode& node);
    CdxNode& nodeOf(Step& step) const;
    void writeNode(uint32_t offset, const CdxNode& node);
    Path descend(const AtOrAfter& atOrAfter, bool forChange = false) const;
    TagPosition positionAt(const AtOrAfter& atOrAfter) const;
    void leaveLeaf(TagPosition& position, bool right) const;
    void store(Path& path, size_t level);
    void split(Path& path, size_t level);
    void removeEmpty(Path& path, size_t level);
    void updateBound(Path& path, size_t level);
    std::optional<CdxEntry> greatestEntry(const Step& step) const;  // read in place when not decoded
    void setSibling(int32_t page, bool left, int32_t value);

    CdxFile& file_;
    std::string name_;
    uint32_t headerOffset_;
    std::string keyText_, forText_;
    uint32_t keyLength_ = 0;
    uint8_t options_ = 0;
    bool descending_ = false;
    std::string unusable_;
    std::unique_ptr<Expression> key_, for_;
    KeyShape shape_;
    uint64_t changes_ = 0;
    // Leaves decoded lately, for a file no one else changes: appends keep landing in the
    // same few leaves.
    mutable std::unordered_map<uint32_t, CdxNode> leaves_;
};

}  // namespace xb
