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
    throw XbError(ErrorCode::BadFile, "Damaged index " + file.path() + ": " + what);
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

void CdxTag::setRoot(uint32_t offset) { writeLE32(file_.at(headerOffset_, cdx::HeaderSize) + cdx::RootOffset, offset); }

CdxNode CdxTag::readNode(uint32_t offset) const {
    return decodeNode(file_.at(offset, cdx::PageSize), keyLength_, shape_.pad(), file_.size());
}

void CdxTag::writeNode(uint32_t offset, const CdxNode& node) {
    if (!encodeNode(node, keyLength_, shape_.pad(), file_.at(offset, cdx::PageSize)))
        throw XbError(ErrorCode::BadFile, "Index node of tag " + name_ + " overflows");
}

CdxTag::Path CdxTag::descend(const AtOrAfter& atOrAfter) const {
    Path path;
    uint32_t offset = root();
    while (true) {
        if (path.size() >= MaxDepth) damaged(file_, "tag " + name_ + " is too deep or loops");
        CdxNode node = readNode(offset);
        const auto& entries = node.entries;
        const auto it = std::find_if(entries.begin(), entries.end(), atOrAfter);
        size_t index = static_cast<size_t>(it - entries.begin());
        if (node.isLeaf()) {
            path.push_back({offset, std::move(node), index});
            return path;
        }
        if (entries.empty()) damaged(file_, "empty interior node in tag " + name_);
        if (index == entries.size()) index = entries.size() - 1;
        const uint32_t child = entries[index].child;
        path.push_back({offset, std::move(node), index});
        offset = child;
    }
}

// Moves to the neighbouring leaf. Keys must keep rising (or falling, going left) from
// leaf to leaf; a chain that does not is damaged, and could otherwise walk in circles.
void CdxTag::toSibling(TagPosition& p, bool right) const {
    std::optional<CdxEntry> edge;
    if (!p.node.entries.empty()) edge = right ? p.node.entries.back() : p.node.entries.front();
    p.leaf = static_cast<uint32_t>(right ? p.node.right : p.node.left);
    CdxNode node = readNode(p.leaf);
    if (!node.isLeaf()) damaged(file_, "leaf sibling is not a leaf in tag " + name_);
    if (edge && !node.entries.empty()) {
        const CdxEntry& next = right ? node.entries.front() : node.entries.back();
        const int order = compareEntries(next, edge->key, edge->recno);
        if (right ? order <= 0 : order >= 0) damaged(file_, "leaves out of order in tag " + name_);
    }
    p.node = std::move(node);
}

void CdxTag::skipEmptyForward(TagPosition& p) const {
    size_t guard = file_.size() / cdx::PageSize;
    while (p.leaf && p.index >= static_cast<int>(p.node.entries.size())) {
        if (p.node.right == cdx::NoSibling || guard-- == 0) {
            p.leaf = 0;
            return;
        }
        toSibling(p, true);
        p.index = 0;
    }
}

TagPosition CdxTag::positionAt(const AtOrAfter& atOrAfter) const {
    Path path = descend(atOrAfter);
    TagPosition p{path.back().offset, static_cast<int>(path.back().index), std::move(path.back().node)};
    skipEmptyForward(p);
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
        p = {path.back().offset, static_cast<int>(path.back().node.entries.size()), std::move(path.back().node)};
        prev(p);
    }
    return p;
}

void CdxTag::next(TagPosition& p) const {
    if (!p.leaf) return;
    ++p.index;
    skipEmptyForward(p);
}

void CdxTag::prev(TagPosition& p) const {
    if (!p.leaf) return;
    --p.index;
    size_t guard = file_.size() / cdx::PageSize;
    while (p.index < 0) {
        if (p.node.left == cdx::NoSibling || guard-- == 0) {
            p.leaf = 0;
            return;
        }
        toSibling(p, false);
        p.index = static_cast<int>(p.node.entries.size()) - 1;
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

// --- changing the tree -------------------------------------------------------------

void CdxTag::insert(const std::string& key, uint32_t recno) {
    Path path = descend([&](const CdxEntry& e) { return compareEntries(e, key, recno) >= 0; });
    Step& leaf = path.back();
    leaf.node.entries.insert(leaf.node.entries.begin() + static_cast<long>(leaf.index), CdxEntry{key, recno, 0});
    store(path, path.size() - 1);
    ++changes_;
}

void CdxTag::erase(const std::string& key, uint32_t recno) {
    Path path = descend([&](const CdxEntry& e) { return compareEntries(e, key, recno) >= 0; });
    Step& leaf = path.back();
    if (leaf.index >= leaf.node.entries.size() || compareEntries(leaf.node.entries[leaf.index], key, recno) != 0)
        damaged(file_, "a key of record " + std::to_string(recno) + " is missing from tag " + name_);
    leaf.node.entries.erase(leaf.node.entries.begin() + static_cast<long>(leaf.index));
    if (leaf.node.entries.empty() && path.size() > 1) removeEmpty(path, path.size() - 1);
    else store(path, path.size() - 1);
    ++changes_;
}

// Writes the node at path[level], splitting it when it no longer fits, and keeps its
// parent's bound equal to its greatest entry.
void CdxTag::store(Path& path, size_t level) {
    Step& step = path[level];
    if (!encodeNode(step.node, keyLength_, shape_.pad(), file_.at(step.offset, cdx::PageSize))) {
        split(path, level);
        return;
    }
    updateBound(path, level);
}

void CdxTag::updateBound(Path& path, size_t level) {
    if (level == 0 || path[level].node.entries.empty()) return;
    const CdxEntry& last = path[level].node.entries.back();
    Step& parent = path[level - 1];
    CdxEntry& bound = parent.node.entries[parent.index];
    if (bound.key == last.key && bound.recno == last.recno) return;
    bound.key = last.key;
    bound.recno = last.recno;
    store(path, level - 1);
}

void CdxTag::setSibling(int32_t page, bool left, int32_t value) {
    if (page == cdx::NoSibling) return;
    uint8_t* p = file_.at(static_cast<uint32_t>(page), cdx::PageSize);
    writeLE32(p + (left ? cdx::LeftSiblingOffset : cdx::RightSiblingOffset), static_cast<uint32_t>(value));
}

void CdxTag::split(Path& path, size_t level) {
    Step& step = path[level];
    CdxNode right;
    right.attributes = static_cast<uint16_t>(step.node.attributes & ~cdx::AttributeRoot);
    const size_t half = step.node.entries.size() / 2;
    right.entries.assign(std::make_move_iterator(step.node.entries.begin() + static_cast<long>(half)),
                         std::make_move_iterator(step.node.entries.end()));
    step.node.entries.resize(half);
    const uint32_t rightOffset = file_.allocate(cdx::PageSize);
    right.left = static_cast<int32_t>(step.offset);
    right.right = step.node.right;
    setSibling(step.node.right, true, static_cast<int32_t>(rightOffset));
    step.node.right = static_cast<int32_t>(rightOffset);
    const bool wasRoot = step.node.isRoot();
    step.node.attributes = static_cast<uint16_t>(step.node.attributes & ~cdx::AttributeRoot);
    writeNode(step.offset, step.node);
    writeNode(rightOffset, right);
    const CdxEntry leftBound{step.node.entries.back().key, step.node.entries.back().recno, step.offset};
    const CdxEntry rightBound{right.entries.back().key, right.entries.back().recno, rightOffset};
    if (wasRoot) {
        CdxNode root;
        root.attributes = cdx::AttributeRoot;
        root.entries = {leftBound, rightBound};
        const uint32_t rootOffset = file_.allocate(cdx::PageSize);
        writeNode(rootOffset, root);
        setRoot(rootOffset);
        return;
    }
    Step& parent = path[level - 1];
    parent.node.entries[parent.index] = leftBound;
    parent.node.entries.insert(parent.node.entries.begin() + static_cast<long>(parent.index) + 1, rightBound);
    store(path, level - 1);
}

// Takes an emptied node out of the tree: out of its sibling chain and out of its parent.
void CdxTag::removeEmpty(Path& path, size_t level) {
    Step& step = path[level];
    setSibling(step.node.left, false, step.node.right);
    setSibling(step.node.right, true, step.node.left);
    Step& parent = path[level - 1];
    parent.node.entries.erase(parent.node.entries.begin() + static_cast<long>(parent.index));
    if (!parent.node.entries.empty()) {
        parent.index = std::min(parent.index, parent.node.entries.size() - 1);
        store(path, level - 1);
        return;
    }
    if (level - 1 > 0) {
        removeEmpty(path, level - 1);
        return;
    }
    // The root lost its last child: the tree is an empty leaf again.
    parent.node.attributes = cdx::AttributeRoot | cdx::AttributeLeaf;
    parent.node.left = parent.node.right = cdx::NoSibling;
    writeNode(parent.offset, parent.node);
}

void CdxTag::buildFrom(const std::vector<char>& keys, const std::vector<uint32_t>& recnos,
                       const std::vector<uint32_t>& order) {
    const char pad = shape_.pad();
    // Leaves, left to right; each leaf's page is taken before it is written so that
    // it can name the next one.
    std::vector<CdxEntry> level;
    LeafPacker packer(keyLength_, pad);
    CdxNode leaf;
    uint32_t current = file_.allocate(cdx::PageSize);
    int32_t left = cdx::NoSibling;
    auto closeLeaf = [&](bool lastOne) {
        const uint32_t next = lastOne ? 0 : file_.allocate(cdx::PageSize);
        leaf.attributes = cdx::AttributeLeaf;
        leaf.left = left;
        leaf.right = lastOne ? cdx::NoSibling : static_cast<int32_t>(next);
        writeNode(current, leaf);
        if (!leaf.entries.empty()) level.push_back({leaf.entries.back().key, leaf.entries.back().recno, current});
        left = static_cast<int32_t>(current);
        current = next;
        leaf.entries.clear();
        packer.reset();
    };
    for (uint32_t i : order) {
        const char* key = keys.data() + static_cast<size_t>(i) * keyLength_;
        if (!packer.tryAdd(key, recnos[i])) {
            closeLeaf(false);
            packer.tryAdd(key, recnos[i]);
        }
        leaf.entries.push_back({std::string(key, keyLength_), recnos[i], 0});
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
        std::vector<CdxEntry> above;
        CdxNode node;
        int32_t left = cdx::NoSibling;
        for (size_t i = 0; i < level.size(); i += capacity) {
            node.entries.assign(level.begin() + static_cast<long>(i),
                                level.begin() + static_cast<long>(std::min(level.size(), i + capacity)));
            const uint32_t offset = file_.allocate(cdx::PageSize);
            node.attributes = level.size() <= capacity ? cdx::AttributeRoot : 0;
            node.left = left;
            node.right = cdx::NoSibling;
            writeNode(offset, node);
            setSibling(left, false, static_cast<int32_t>(offset));
            left = static_cast<int32_t>(offset);
            above.push_back({node.entries.back().key, node.entries.back().recno, offset});
            rootOffset = offset;
        }
        level = std::move(above);
    }
    setRoot(rootOffset);
}

}  // namespace xb
