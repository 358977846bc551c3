/*
 * Checks one CDX tag for damage and returns a description of the first problem, or an empty
 * string. It walks the B-tree from the root, collecting leaf entries, and compares them with
 * forward and backward walks of the leaf chain. It then checks their order, and finally rebuilds
 * the keys from every record and compares those with the tree's entries. Errors thrown while
 * reading become the returned message.
 */
#include "IndexChecker.h"

#include "CdxFile.h"
#include "CdxLayout.h"
#include "ByteOrder.h"
#include "WorkArea.h"
#include "XbError.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace xb {

namespace {

using Keyed = std::pair<std::string, uint32_t>;

// Walks the subtree under offset, checking bounds; appends its leaf entries in order.
// A page met twice (a child pointing back up, or two parents sharing one) is damage.
std::string walkTree(const CdxTag& tag, uint32_t offset, const CdxEntry* bound, std::vector<Keyed>& out,
                     std::set<uint32_t>& visited, int depth) {
    // The depth cap ends the walk on a chain of distinct pages longer than a real tree.
    if (depth > 32) return "the tree is too deep";
    if (!visited.insert(offset).second) return "page " + std::to_string(offset) + " is reached twice";
    const CdxNode node = decodeNode(tag.file().at(offset, cdx::PageSize), tag.keyLength(), tag.keyShape().pad(), tag.file().size());
    // An inner entry carries its child's greatest key and record number, so the child's last entry
    // must match it exactly.
    if (bound && !node.empty()) {
        const CdxEntry last = node.back();
        if (last.key != bound->key || last.recno != bound->recno)
            return "the parent's entry for page " + std::to_string(offset) + " is not its greatest key";
    }
    for (size_t i = 0; i < node.size(); ++i) {
        const CdxEntry e = node.entry(i);
        if (node.isLeaf()) {
            out.emplace_back(std::string(e.key), e.recno);
        } else if (auto problem = walkTree(tag, e.child, &e, out, visited, depth + 1); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

}  // namespace

std::string checkIndex(WorkArea& area, const CdxTag& tag) {
    if (!tag.usable()) return "the tag " + tag.name() + " cannot be used: " + tag.unusableReason();
    try {
        // Flushing first puts pending changes into the files before they are read.
        area.flush();
        std::vector<Keyed> inTree;
        std::set<uint32_t> visited;
        const uint32_t root = readLE32(tag.file().at(tag.headerOffset(), cdx::HeaderSize) + cdx::RootOffset);
        if (auto problem = walkTree(tag, root, nullptr, inTree, visited, 0); !problem.empty()) return problem;
        std::vector<Keyed> bySiblings, backwards;
        for (TagPosition p = tag.first(); p.valid(); tag.next(p)) bySiblings.emplace_back(std::string(p.entry().key), p.entry().recno);
        for (TagPosition p = tag.last(); p.valid(); tag.prev(p)) backwards.emplace_back(std::string(p.entry().key), p.entry().recno);
        std::reverse(backwards.begin(), backwards.end());
        // The reversed backward walk is ascending, like the other two lists.
        if (bySiblings != inTree || backwards != inTree) return "the leaf chain differs from the tree";
        // Entries compare by key, then record number; an equal adjacent pair is an entry stored
        // twice.
        if (!std::is_sorted(inTree.begin(), inTree.end()) || std::adjacent_find(inTree.begin(), inTree.end()) != inTree.end())
            return "the keys are not in order";

        std::vector<Keyed> expected;
        DbfTable& table = area.table();
        std::vector<uint8_t> record(table.header().recordLength);
        // Every record is read; records for which keyOf gives no key are left out.
        for (uint32_t recno = 1; recno <= table.recordCount(); ++recno) {
            table.readRecord(recno, record.data());
            EvalContext context = area.context();
            context.record = record.data();
            context.recno = recno;
            if (auto key = tag.keyOf(context)) expected.emplace_back(*key, recno);
        }
        // Sorted into tree order so the lists compare directly.
        std::sort(expected.begin(), expected.end());
        if (expected != inTree)
            return "the tag holds " + std::to_string(inTree.size()) + " keys where the table gives " +
                   std::to_string(expected.size()) + ", or other keys";
        return {};
    } catch (const XbError& e) {
        return e.what();
    }
}

}  // namespace xb
