#include "CdxTag.h"

#include "ByteOrder.h"
#include "CdxFile.h"
#include "CdxLayout.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>

namespace xb {

namespace {

constexpr size_t MaxDepth = 32;

[[noreturn]] void damaged(const CdxFile& file, const std::string& what) {
    throw XbError(ErrorCode::DamagedIndex, "Damaged index " + file.path() + ": " + what);
}

// Interior nodes hold their entries uncompressed: one is read in place.
CdxEntry interiorEntry(const uint8_t* page, uint32_t keyLength, size_t i) {
    const uint8_t* e = page + cdx::InteriorEntries + i * (keyLength + 8);
    return {std::string_view(reinterpret_cast<const char*>(e), keyLength), readBE32(e + keyLength),
            readBE32(e + keyLength + 4)};
}

std::string poolText(const uint8_t* pool, size_t from, size_t length) {
    if (from >= cdx::PoolSize || length == 0) return {};
    const char* start = reinterpret_cast<const char*>(pool + from);
    return std::string(start, strnlen(start, std::min<size_t>(length, cdx::PoolSize - from)));
}

}  // namespace

CdxTag::CdxTag(CdxFile& file, std::string name, uint32_t headerOffset)
    : file_(file), name_(std::move(name)), headerOffset_(headerOffset) {
    const uint8_t* h = file_.at(headerOffset, cdx::HeaderSize);
    keyLength_ = readLE16(h + cdx::KeyLengthOffset);
    if (keyLength_ == 0 || keyLength_ > cdx::MaxKeyLength) damaged(file_, "key length of tag " + name_);
    options_ = h[cdx::OptionsOffset];
    descending_ = readLE16(h + cdx::OrderOffset) == 1;
    const size_t keyTextLength = readLE16(h + cdx::KeyExprLengthOffset);
    keyText_ = poolText(h + cdx::PoolOffset, 0, keyTextLength);
    if (options_ & cdx::OptionFor) forText_ = poolText(h + cdx::PoolOffset, readLE16(h + cdx::ForPoolOffset), readLE16(h + cdx::ForLengthOffset));
    shape_.length = keyLength_;
    const bool machine = std::all_of(h + cdx::CollationOffset, h + cdx::CollationOffset + cdx::CollationSize,
                                     [](uint8_t b) { return b == 0; });
    if (h[cdx::SignatureOffset] == cdx::SignatureBinaryTag) unusable_ = "it is a binary (bitmap) tag";
    else if (!machine) unusable_ = "it uses a collation other than MACHINE";
    root();  // a root outside the file is reported now, not at the first move
}

void CdxTag::bind(const DbfHeader& header, const EvalContext& blank) {
    if (!usable()) return;
    try {
        key_ = Expression::compile(keyText_, header);
        if (!forText_.empty()) {
            for_ = Expression::compile(forText_, header);
            if (for_->type() != ExprType::Logical) throw XbError(ErrorCode::BadArgument, "the FOR condition is not logical");
        }
        KeyShape shape = keyShapeFor(*key_, blank, options_ & cdx::OptionNullableKey);
        if (shape.length != keyLength_) throw XbError(ErrorCode::BadArgument, "its key length differs from its expression's");
        shape_ = shape;
    } catch (const XbError& e) {
        unusable_ = e.what();
    }
}

std::optional<std::string> CdxTag::keyOf(const EvalContext& record) const {
    if (for_ && !for_->logical(record)) return std::nullopt;
    return keyIgnoringFor(record);
}

std::string CdxTag::keyIgnoringFor(const EvalContext& record) const {
    std::string key;
    buildKey(*key_, shape_, record, key);
    return key;
}

uint32_t CdxTag::root() const {
    const uint32_t offset = readLE32(file_.at(headerOffset_, cdx::HeaderSize) + cdx::RootOffset);
    if (offset % cdx::PageSize || offset < cdx::PageSize || offset + cdx::PageSize > file_.size())
        damaged(file_, "root of tag " + name_ + " outside the file");
    return offset;
}

void CdxTag::setRoot(uint32_t offset) { writeLE32(file_.change(headerOffset_ + cdx::RootOffset, 4), offset); }

namespace {

constexpr size_t CachedLeaves = 64;

}  // namespace

// The node's page decoded; damage it holds is told with the file and tag it is in.
CdxNode CdxTag::decode(uint32_t offset) const {
    try {
        return decodeNode(file_.at(offset, cdx::PageSize), keyLength_, shape_.pad(), file_.size());
    } catch (const XbError& e) {
        if (e.code() != ErrorCode::DamagedIndex) throw;
        damaged(file_, std::string(e.what()) + " in tag " + name_);
    }
}

CdxNode CdxTag::readNode(uint32_t offset) const {
    if (auto cached = leaves_.find(offset); cached != leaves_.end()) return cached->second;
    CdxNode node = decode(offset);
    cacheLeaf(offset, node);
    return node;
}

void CdxTag::cacheLeaf(uint32_t offset, CdxNode node) const {
    if (!file_.soleUser() || !node.isLeaf()) return;
    if (leaves_.size() >= CachedLeaves) leaves_.clear();
    leaves_.insert_or_assign(offset, std::move(node));
}

CdxNode CdxTag::takeLeaf(uint32_t offset) const {
    auto cached = leaves_.find(offset);
    if (cached == leaves_.end()) return decode(offset);
    CdxNode node = std::move(cached->second);
    leaves_.erase(cached);
    return node;
}

void CdxTag::keepLeaf(Step& step) {
    if (step.decoded && !step.decoded->empty()) cacheLeaf(step.offset, std::move(*step.decoded));
}

// Writes the node into its page and keeps the cached copy the same as the page. A node
// that does not fit leaves the page as it was.
bool CdxTag::encodeAt(uint32_t offset, const CdxNode& node) {
    uint8_t page[cdx::PageSize];
    if (!encodeNode(node, shape_.pad(), page)) return false;
    putPage(offset, page, node);
    return true;
}

void CdxTag::putPage(uint32_t offset, const uint8_t* page, const CdxNode& node) {
    std::memcpy(file_.change(offset, cdx::PageSize), page, cdx::PageSize);
    if (auto cached = leaves_.find(offset); cached != leaves_.end()) {
        if (node.isLeaf()) cached->second = node;
        else leaves_.erase(cached);
    }
}

void CdxTag::writeNode(uint32_t offset, const CdxNode& node) {
    if (!encodeAt(offset, node)) throw XbError(ErrorCode::DamagedIndex, "Index node of tag " + name_ + " overflows");
}

CdxNode& CdxTag::nodeOf(Step& step) const {
    if (!step.decoded) step.decoded = readNode(step.offset);
    return *step.decoded;
}

// Interior nodes hold their keys uncompressed, so the way down reads them in place;
// only the leaf is decoded.
CdxTag::Path CdxTag::descend(const AtOrAfter& atOrAfter, bool forChange) const {
    Path path;
    path.reserve(8);
    uint32_t offset = root();
    const size_t entrySize = keyLength_ + 8;
    while (true) {
        if (path.size() >= MaxDepth) damaged(file_, "tag " + name_ + " is too deep or loops");
        const uint8_t* page = file_.at(offset, cdx::PageSize);
        if (readLE16(page + cdx::AttributesOffset) & cdx::AttributeLeaf) {
            CdxNode node = forChange ? takeLeaf(offset) : readNode(offset);
            // Entries are in order, so the first one at or after the target is found by halves.
            size_t index = 0, count = node.size();
            while (count > 0) {
                const size_t half = count / 2;
                if (atOrAfter(node.entry(index + half))) {
                    count = half;
                } else {
                    index += half + 1;
                    count -= half + 1;
                }
            }
            path.push_back({offset, std::move(node), index});
            return path;
        }
        const size_t count = readLE16(page + cdx::KeyCountOffset);
        if (count == 0 || count * entrySize > cdx::InteriorAreaSize) damaged(file_, "bad interior node in tag " + name_);
        // The first child whose greatest entry is at or after the target, by halves; the
        // last child when there is none.
        size_t index = 0, span = count - 1;
        while (span > 0) {
            const size_t half = span / 2;
            if (atOrAfter(interiorEntry(page, keyLength_, index + half))) {
                span = half;
            } else {
                index += half + 1;
                span -= half + 1;
            }
        }
        const uint32_t child = interiorEntry(page, keyLength_, index).child;
        if (child % cdx::PageSize || child < cdx::PageSize || child + cdx::PageSize > file_.size())
            damaged(file_, "child page outside the file in tag " + name_);
        path.push_back({offset, std::nullopt, index});
        offset = child;
    }
}

// Moves on from a position outside its leaf to the nearest entry in the direction of
// the walk, or past the end. Keys keep rising from leaf to leaf (falling, going left),
// across empty leaves too: a chain that does not, or that passes more leaves than the
// file has pages, is damaged, and would otherwise lead the walk in circles.
void CdxTag::leaveLeaf(TagPosition& p, bool right) const {
    size_t guard = file_.size() / cdx::PageSize;
    std::optional<CdxNode> passed;  // the last leaf with entries that the walk left
    auto outside = [&] { return right ? p.index >= static_cast<int>(p.node.size()) : p.index < 0; };
    while (p.leaf && outside()) {
        const int32_t sibling = right ? p.node.right : p.node.left;
        if (sibling == cdx::NoSibling) {
            p.leaf = 0;
            return;
        }
        if (guard-- == 0) damaged(file_, "the leaves of tag " + name_ + " run in a circle");
        if (!p.node.empty()) passed = std::move(p.node);
        p.leaf = static_cast<uint32_t>(sibling);
        p.node = readNode(p.leaf);
        if (!p.node.isLeaf()) damaged(file_, "leaf sibling is not a leaf in tag " + name_);
        if (passed && !p.node.empty()) {
            const CdxEntry edge = right ? passed->back() : passed->entry(0);
            const CdxEntry next = right ? p.node.entry(0) : p.node.back();
            const int order = compareEntries(next, edge.key, edge.recno);
            if (right ? order <= 0 : order >= 0) damaged(file_, "leaves out of order in tag " + name_);
        }
        p.index = right ? 0 : static_cast<int>(p.node.size()) - 1;
    }
}

TagPosition CdxTag::positionAt(const AtOrAfter& atOrAfter) const {
    Path path = descend(atOrAfter);
    TagPosition p{path.back().offset, static_cast<int>(path.back().index), std::move(nodeOf(path.back()))};
    leaveLeaf(p, true);
    return p;
}

TagPosition CdxTag::first() const {
    return positionAt([](const CdxEntry&) { return true; });
}

TagPosition CdxTag::last() const {
    TagPosition p = positionAt([](const CdxEntry&) { return false; });
    if (!p.leaf) {
        // Past the greatest entry: step back from the rightmost leaf.
        Path path = descend([](const CdxEntry&) { return false; });
        CdxNode& leaf = nodeOf(path.back());
        p = {path.back().offset, static_cast<int>(leaf.size()), std::move(leaf)};
        prev(p);
    }
    return p;
}

void CdxTag::next(TagPosition& p) const {
    if (!p.leaf) return;
    ++p.index;
    leaveLeaf(p, true);
}

void CdxTag::prev(TagPosition& p) const {
    if (!p.leaf) return;
    --p.index;
    leaveLeaf(p, false);
}

// How the entries of an interior node share out the keys below them. The children of a
// node are as full as their first one, but the last, on the right edge of the tree, may
// hold far fewer: it weighs what its own node holds against the first one.
class CdxTag::ChildShares {
public:
    ChildShares(const CdxTag& tag, const uint8_t* page) : count_(readLE16(page + cdx::KeyCountOffset)) {
        const size_t first = tag.childEntries(interiorEntry(page, tag.keyLength_, 0).child);
        const size_t last = tag.childEntries(interiorEntry(page, tag.keyLength_, count_ - 1).child);
        if (count_ > 1 && first > 0 && last > 0) {
            full_ = static_cast<double>(first);
            last_ = static_cast<double>(last);
        }
    }
    size_t count() const { return count_; }
    double total() const { return full_ * static_cast<double>(count_ - 1) + last_; }
    double before(size_t child) const { return full_ * static_cast<double>(child) / total(); }
    double width(size_t child) const { return (child + 1 < count_ ? full_ : last_) / total(); }
    // The child that holds the given fraction of the node, and how far into it.
    size_t childAt(double fraction, double& within) const {
        size_t child = std::min(static_cast<size_t>(fraction * total() / full_), count_ - 1);
        within = std::clamp((fraction - before(child)) / width(child), 0.0, 1.0);
        return child;
    }

private:
    size_t count_;
    double full_ = 1, last_ = 1;
};

// How many entries the node at offset holds (0 when the offset is not a page).
size_t CdxTag::childEntries(uint32_t offset) const {
    if (offset % cdx::PageSize || offset < cdx::PageSize || offset + cdx::PageSize > file_.size()) return 0;
    return readLE16(file_.at(offset, cdx::PageSize) + cdx::KeyCountOffset);
}

double CdxTag::fractionBefore(const std::function<bool(const CdxEntry&)>& atOrAfter) const {
    Path path = descend(atOrAfter);
    double fraction = 0, share = 1;
    for (Step& step : path) {
        if (step.decoded && step.decoded->isLeaf()) {
            if (!step.decoded->empty())
                fraction += share * static_cast<double>(step.index) / static_cast<double>(step.decoded->size());
            break;
        }
        const ChildShares shares(*this, file_.at(step.offset, cdx::PageSize));
        fraction += share * shares.before(step.index);
        share *= shares.width(step.index);
    }
    return std::clamp(fraction, 0.0, 1.0);
}

TagPosition CdxTag::atFraction(double fraction) const {
    fraction = std::clamp(fraction, 0.0, 1.0);
    uint32_t offset = root();
    for (size_t depth = 0;; ++depth) {
        if (depth >= MaxDepth) damaged(file_, "tag " + name_ + " is too deep or loops");
        const uint8_t* page = file_.at(offset, cdx::PageSize);
        if (readLE16(page + cdx::AttributesOffset) & cdx::AttributeLeaf) {
            CdxNode node = readNode(offset);
            const size_t index = std::min(static_cast<size_t>(fraction * static_cast<double>(node.size())),
                                          node.empty() ? size_t{0} : node.size() - 1);
            TagPosition p{offset, static_cast<int>(index), std::move(node)};
            leaveLeaf(p, true);
            return p;
        }
        const size_t count = readLE16(page + cdx::KeyCountOffset);
        if (count == 0 || count * (keyLength_ + 8) > cdx::InteriorAreaSize) damaged(file_, "bad interior node in tag " + name_);
        const size_t child = ChildShares(*this, page).childAt(fraction, fraction);
        offset = interiorEntry(page, keyLength_, child).child;
        if (offset % cdx::PageSize || offset < cdx::PageSize || offset + cdx::PageSize > file_.size())
            damaged(file_, "child page outside the file in tag " + name_);
    }
}

TagPosition CdxTag::lowerBound(const std::string& key, uint32_t recno) const {
    return positionAt([&](const CdxEntry& e) { return compareEntries(e, key, recno) >= 0; });
}

TagPosition CdxTag::lowerBoundPrefix(const std::string& search) const {
    return positionAt([&](const CdxEntry& e) { return compareWithSearch(e.key, search) >= 0; });
}

TagPosition CdxTag::upperBoundPrefix(const std::string& search) const {
    return positionAt([&](const CdxEntry& e) { return compareWithSearch(e.key, search) > 0; });
}

bool CdxTag::anyKeyByte(const std::function<bool(uint8_t)>& test) const {
    for (TagPosition p = first(); p.valid(); next(p))
        for (const char c : p.entry().key)
            if (test(static_cast<uint8_t>(c))) return true;
    return false;
}

// --- changing the tree -------------------------------------------------------------

void CdxTag::insert(const std::string& key, uint32_t recno) {
    Path path = descend([&](const CdxEntry& e) { return compareEntries(e, key, recno) >= 0; }, true);
    Step& leaf = path.back();
    CdxNode& node = nodeOf(leaf);
    node.insert(leaf.index, key, recno);
    if (insertIntoLeaf(node, leaf.index, shape_.pad(), file_.change(leaf.offset, cdx::PageSize)))
        updateBound(path, path.size() - 1);
    else
        store(path, path.size() - 1);
    keepLeaf(leaf);
    ++changes_;
}

void CdxTag::erase(const std::string& key, uint32_t recno) {
    Path path = descend([&](const CdxEntry& e) { return compareEntries(e, key, recno) >= 0; }, true);
    Step& leaf = path.back();
    CdxNode& node = nodeOf(leaf);
    if (leaf.index >= node.size() || compareEntries(node.entry(leaf.index), key, recno) != 0)
        damaged(file_, "a key of record " + std::to_string(recno) + " is missing from tag " + name_);
    node.erase(leaf.index);
    if (node.empty() && path.size() > 1) removeEmpty(path, path.size() - 1);
    else store(path, path.size() - 1);
    keepLeaf(leaf);
    ++changes_;
}

// Writes the node at path[level], splitting it when it no longer fits, and keeps its
// parent's bound equal to its greatest entry.
void CdxTag::store(Path& path, size_t level) {
    Step& step = path[level];
    if (!encodeAt(step.offset, nodeOf(step))) {
        split(path, level);
        return;
    }
    updateBound(path, level);
}

// Interior nodes on the way down are decoded only when entries are added to them or
// taken out: a changed bound keeps its size, so it is compared and written where it lies.
void CdxTag::updateBound(Path& path, size_t level) {
    if (level == 0) return;
    const std::optional<CdxEntry> last = greatestEntry(path[level]);
    if (!last) return;
    Step& parent = path[level - 1];
    const CdxEntry bound = parent.decoded ? parent.decoded->entry(parent.index)
                                          : interiorEntry(file_.at(parent.offset, cdx::PageSize), keyLength_, parent.index);
    if (bound.key == last->key && bound.recno == last->recno) return;
    if (parent.decoded) {
        parent.decoded->set(parent.index, last->key, last->recno);
        store(path, level - 1);
        return;
    }
    uint8_t* entry = file_.change(parent.offset, cdx::PageSize) + cdx::InteriorEntries + parent.index * (keyLength_ + 8);
    std::memmove(entry, last->key.data(), keyLength_);
    writeBE32(entry + keyLength_, last->recno);
    updateBound(path, level - 1);
}

std::optional<CdxEntry> CdxTag::greatestEntry(const Step& step) const {
    if (step.decoded) return step.decoded->empty() ? std::nullopt : std::optional(step.decoded->back());
    const uint8_t* page = file_.at(step.offset, cdx::PageSize);
    const size_t count = readLE16(page + cdx::KeyCountOffset);
    if (count == 0) return std::nullopt;
    return interiorEntry(page, keyLength_, count - 1);
}

void CdxTag::setSibling(int32_t page, bool left, int32_t value) {
    if (page == cdx::NoSibling) return;
    uint8_t* p = file_.change(static_cast<uint32_t>(page), cdx::PageSize);
    writeLE32(p + (left ? cdx::LeftSiblingOffset : cdx::RightSiblingOffset), static_cast<uint32_t>(value));
    if (auto cached = leaves_.find(static_cast<uint32_t>(page)); cached != leaves_.end())
        (left ? cached->second.left : cached->second.right) = value;
}

namespace {

// The halves of an overflowing node, each encoded into its own page.
struct SplitPages {
    CdxNode left, right;
    uint8_t leftPage[cdx::PageSize], rightPage[cdx::PageSize];
};

// Entries before at go to the left page (the node's own), the rest to the right one.
bool encodeHalves(const CdxNode& node, size_t at, uint32_t leftOffset, uint32_t rightOffset, char pad,
                  SplitPages& out) {
    out.left = CdxNode(node.keyLength());
    out.right = CdxNode(node.keyLength());
    out.left.attributes = out.right.attributes = static_cast<uint16_t>(node.attributes & ~cdx::AttributeRoot);
    out.left.left = node.left;
    out.left.right = static_cast<int32_t>(rightOffset);
    out.right.left = static_cast<int32_t>(leftOffset);
    out.right.right = node.right;
    for (size_t i = 0; i < node.size(); ++i) {
        CdxNode& half = i < at ? out.left : out.right;
        half.insert(half.size(), node.key(i), node.recno(i), node.child(i));
    }
    return encodeNode(out.left, pad, out.leftPage) && encodeNode(out.right, pad, out.rightPage);
}

}  // namespace

// Splits the node at path[level], which no longer fits its page, into two that do.
// Leaves are compressed, so halves by count can differ greatly in bytes: the split point
// is searched outwards from the middle, and both pages are encoded before anything is
// written, so a node that cannot be split leaves the file as it was.
void CdxTag::split(Path& path, size_t level) {
    Step& step = path[level];
    CdxNode& node = nodeOf(step);
    const bool wasRoot = node.isRoot();
    const uint32_t rightOffset = file_.allocate(cdx::PageSize);
    auto halves = std::make_unique<SplitPages>();
    const size_t middle = node.size() / 2;
    bool fits = false;
    for (size_t distance = 0; !fits && distance <= middle; ++distance) {
        for (const size_t at : {middle + distance, middle - distance}) {
            if (at == 0 || at >= node.size()) continue;
            if ((fits = encodeHalves(node, at, step.offset, rightOffset, shape_.pad(), *halves))) break;
        }
    }
    if (!fits) throw XbError(ErrorCode::BadArgument, "The keys of tag " + name_ + " are too long to share a node");
    setSibling(node.right, true, static_cast<int32_t>(rightOffset));
    putPage(step.offset, halves->leftPage, halves->left);
    putPage(rightOffset, halves->rightPage, halves->right);
    node = std::move(halves->left);
    const std::string leftKey(node.back().key), rightKey(halves->right.back().key);
    const uint32_t leftRecno = node.back().recno, rightRecno = halves->right.back().recno;
    if (wasRoot) {
        CdxNode root(keyLength_);
        root.attributes = cdx::AttributeRoot;
        root.insert(0, leftKey, leftRecno, step.offset);
        root.insert(1, rightKey, rightRecno, rightOffset);
        const uint32_t rootOffset = file_.allocate(cdx::PageSize);
        writeNode(rootOffset, root);
        setRoot(rootOffset);
        return;
    }
    Step& parent = path[level - 1];
    CdxNode& parentNode = nodeOf(parent);
    parentNode.set(parent.index, leftKey, leftRecno);
    parentNode.insert(parent.index + 1, rightKey, rightRecno, rightOffset);
    store(path, level - 1);
}

// Takes an emptied node out of the tree: out of its sibling chain and out of its parent.
void CdxTag::removeEmpty(Path& path, size_t level) {
    CdxNode& node = nodeOf(path[level]);
    setSibling(node.left, false, node.right);
    setSibling(node.right, true, node.left);
    Step& parent = path[level - 1];
    CdxNode& parentNode = nodeOf(parent);
    parentNode.erase(parent.index);
    if (!parentNode.empty()) {
        parent.index = std::min(parent.index, parentNode.size() - 1);
        store(path, level - 1);
        return;
    }
    if (level - 1 > 0) {
        removeEmpty(path, level - 1);
        return;
    }
    // The root lost its last child: the tree is an empty leaf again.
    parentNode.attributes = cdx::AttributeRoot | cdx::AttributeLeaf;
    parentNode.left = parentNode.right = cdx::NoSibling;
    writeNode(parent.offset, parentNode);
}

void CdxTag::buildFrom(const std::vector<char>& keys, const std::vector<uint32_t>& recnos,
                       const std::vector<uint32_t>& order) {
    const char pad = shape_.pad();
    leaves_.clear();
    // Leaves, left to right; each leaf's page is taken before it is written so that
    // it can name the next one.
    struct Bound {
        std::string key;
        uint32_t recno, child;
    };
    std::vector<Bound> level;
    LeafPacker packer(keyLength_, pad);
    CdxNode leaf(keyLength_);
    leaf.attributes = cdx::AttributeLeaf;
    uint32_t current = file_.allocate(cdx::PageSize);
    int32_t left = cdx::NoSibling;
    auto closeLeaf = [&](bool lastOne) {
        const uint32_t next = lastOne ? 0 : file_.allocate(cdx::PageSize);
        leaf.attributes = cdx::AttributeLeaf;
        leaf.left = left;
        leaf.right = lastOne ? cdx::NoSibling : static_cast<int32_t>(next);
        writeNode(current, leaf);
        if (!leaf.empty()) level.push_back({std::string(leaf.back().key), leaf.back().recno, current});
        left = static_cast<int32_t>(current);
        current = next;
        leaf.clear();
        packer.reset();
    };
    for (uint32_t i : order) {
        const char* key = keys.data() + static_cast<size_t>(i) * keyLength_;
        if (!packer.tryAdd(key, recnos[i])) {
            closeLeaf(false);
            packer.tryAdd(key, recnos[i]);
        }
        leaf.insert(leaf.size(), std::string_view(key, keyLength_), recnos[i]);
    }
    closeLeaf(true);
    uint32_t rootOffset = static_cast<uint32_t>(left);
    if (level.size() <= 1) {
        CdxNode only = readNode(rootOffset);
        only.attributes = cdx::AttributeRoot | cdx::AttributeLeaf;
        writeNode(rootOffset, only);
        setRoot(rootOffset);
        return;
    }
    // Interior levels until one node holds them all.
    const size_t capacity = interiorCapacity(keyLength_);
    while (level.size() > 1) {
        std::vector<Bound> above;
        CdxNode node(keyLength_);
        int32_t left = cdx::NoSibling;
        for (size_t i = 0; i < level.size(); i += capacity) {
            node.attributes = level.size() <= capacity ? cdx::AttributeRoot : 0;
            node.clear();
            for (size_t j = i; j < std::min(level.size(), i + capacity); ++j)
                node.insert(node.size(), level[j].key, level[j].recno, level[j].child);
            const uint32_t offset = file_.allocate(cdx::PageSize);
            node.left = left;
            node.right = cdx::NoSibling;
            writeNode(offset, node);
            setSibling(left, false, static_cast<int32_t>(offset));
            left = static_cast<int32_t>(offset);
            above.push_back({std::string(node.back().key), node.back().recno, offset});
            rootOffset = offset;
        }
        level = std::move(above);
    }
    setRoot(rootOffset);
}

}  // namespace xb
