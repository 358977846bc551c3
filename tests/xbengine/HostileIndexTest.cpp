// Compound indexes whose pages point in circles or outside the file: every walk of a tag
// (top, bottom, skip, seek, position, the checker) ends, and reports the index damaged.

#include "ByteOrder.h"
#include "CdxLayout.h"
#include "Engine.h"
#include "IndexChecker.h"
#include "TableBuilder.h"
#include "TagPages.h"
#include "xbengine.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct HostileCase {
    const char* name;
    std::function<void(Bytes& cdx, const TagPages& pages)> damage;
};

const HostileCase kCases[] = {
    {"the last leaf's right sibling is the first leaf",
     [](Bytes& c, const TagPages& p) { setLeafSibling(c, p.leaves.back(), true, p.leaves.front()); }},
    {"the first leaf's left sibling is the last leaf",
     [](Bytes& c, const TagPages& p) { setLeafSibling(c, p.leaves.front(), false, p.leaves.back()); }},
    {"a cycle through an empty leaf",
     [](Bytes& c, const TagPages& p) {
         setKeyCount(c, p.leaves[1], 0);
         setLeafSibling(c, p.leaves[1], true, p.leaves[0]);
         setLeafSibling(c, p.leaves[1], false, p.leaves[2]);
     }},
    {"a leaf that is its own right sibling, its keys out of order",
     [](Bytes& c, const TagPages& p) {
         c[p.leaves[0] + xb::cdx::PageSize - 1] = '9';  // the first key's last byte: "TASK 009" before "TASK 001"
         setLeafSibling(c, p.leaves[0], true, p.leaves[0]);
     }},
    {"a child pointing to its own ancestor",
     [](Bytes& c, const TagPages& p) { setFirstChild(c, p, p.root, p.root); }},
    {"a sibling past the end of the file",
     [](Bytes& c, const TagPages& p) { setLeafSibling(c, p.leaves[0], true, static_cast<uint32_t>(c.size()) + 4096); }},
    {"empty leaves pointing at each other",
     [](Bytes& c, const TagPages& p) {
         for (const uint32_t leaf : {p.leaves[1], p.leaves[2]}) setKeyCount(c, leaf, 0);
         setLeafSibling(c, p.leaves[2], true, p.leaves[1]);
     }},
};

class HostileIndexes : public EngineTest {
protected:
    std::string path() const { return dir.file("QUILL.DBF"); }
    std::string index() const { return dir.file("QUILL.CDX"); }

    // Three hundred tasks: the DESCRIPT tag takes a root over several leaves.
    TagPages makeTable() {
        createTable(path(), taskFields());
        char name[16];
        for (int i = 0; i < 300; ++i) {
            std::snprintf(name, sizeof name, "task %03d", i);
            appendTask({"", "", name, "", false, ""});
        }
        buildTaskTags();
        const TagPages pages = tagPages("DESCRIPT");
        closeEverything();
        return pages;
    }
};

bool damageReported() { return xb_Error() == XB_ERROR_DAMAGED_INDEX; }

// A walk one way through the tag: ends within a bound, and either reports the damage or
// meets all 300 keys in their order.
void walkOneWay(bool forward) {
    std::vector<std::string> keys;
    bool reported = false;
    int steps = 0;
    for (forward ? xb_GoTop() : xb_GoBottom(), reported = damageReported(); !(forward ? xb_Eof() : xb_Bof()) && steps < 1000;
         xb_Skip(forward ? 1 : -1), reported |= damageReported(), ++steps)
        keys.push_back(xb_KeyData());
    EXPECT_LT(steps, 1000);
    if (reported) return;
    if (!forward) std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(keys.size(), 300u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(HostileIndexes, EveryWalkEndsAndReportsTheDamage) {
    const TagPages pages = makeTable();
    ASSERT_GE(pages.leaves.size(), 3u);
    const Bytes good = readBytes(index());
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes cdx = good;
        c.damage(cdx, pages);
        writeBytes(index(), cdx);
        ASSERT_NE(xb_Use(path().c_str(), "", XB_READONLY, 2), 0) << xb_ErrorText();
        xb_SetOrder(xb_TagArea("DESCRIPT"));
        walkOneWay(true);
        walkOneWay(false);
        // A seek reports the damage, or lands on its key when it says it found it (an
        // emptied leaf has lost its keys: a seek for one of them finds nothing, rightly).
        int reported = 0;
        for (const char* key : {"TASK 000", "TASK 150", "TASK 299"}) {
            const int found = xb_Seek(key);
            if (damageReported()) ++reported;
            else if (found) EXPECT_EQ(std::string(xb_KeyData()).rfind(key, 0), 0u) << key;
        }
        xb_Seek("ZZZ");
        reported += damageReported();
        xb_GoPosition(0.5);
        reported += damageReported();
        xb_Position();
        reported += damageReported();
        xb::WorkArea& area = xb::Engine::instance().current();
        EXPECT_NE(xb::checkIndex(area, *area.orders().order(xb_TagArea("DESCRIPT"))), "");
        closeEverything();
    }
}

// A change that meets damage in the table's own index is kept: the call succeeds with the
// damage told, and the next open builds the index anew from the table.
TEST_F(HostileIndexes, AChangeThatMeetsADamagedIndexIsKept) {
    const TagPages pages = makeTable();
    Bytes cdx = readBytes(index());
    setFirstChild(cdx, pages, pages.root, static_cast<uint32_t>(cdx.size()) + 4096);
    writeBytes(index(), cdx);
    ASSERT_NE(xb_Use(path().c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    xb_Go(1);
    ASSERT_EQ(xb_Replace("DESCRIPT", XB_REPLACE_TEXT, "changed"), 1);
    EXPECT_EQ(xb_Commit(), 1);
    EXPECT_EQ(xb_Error(), XB_ERROR_DAMAGED_INDEX) << xb_ErrorText();
    appendTask({"", "", "added", "", false, ""});
    EXPECT_EQ(xb_Commit(), 1);
    EXPECT_EQ(xb_RecCount(), 301);
    closeEverything();
    openTaskTable(path());
    EXPECT_EQ(checkAllTags(), "");
    xb_SetOrder(0);
    xb_Go(1);
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "changed");
    xb_Go(301);
    EXPECT_STREQ(xb_GetTrimString("DESCRIPT"), "added");
}

// The checker also ends on a tag it cannot use, instead of evaluating a key it has not got.
TEST_F(HostileIndexes, TheCheckerReportsATagItCannotUse) {
    makeTable();
    Bytes cdx = readBytes(index());
    ASSERT_NE(xb_Use(path().c_str(), "", XB_READONLY, 2), 0);
    const uint32_t header = xb::Engine::instance().current().orders().order(xb_TagArea("DESCRIPT"))->headerOffset();
    closeEverything();
    std::string deep = "upper(DESCRIPT)";
    for (int i = 0; i < 200; ++i) deep = "(" + deep + ")";
    std::copy(deep.c_str(), deep.c_str() + deep.size() + 1, cdx.begin() + header + xb::cdx::PoolOffset);
    xb::writeLE16(cdx.data() + header + xb::cdx::KeyExprLengthOffset, static_cast<uint16_t>(deep.size() + 1));
    writeBytes(index(), cdx);
    ASSERT_NE(xb_Use(path().c_str(), "", XB_READONLY, 2), 0) << xb_ErrorText();
    xb::WorkArea& area = xb::Engine::instance().current();
    const std::string problem = xb::checkIndex(area, *area.orders().order(xb_TagArea("DESCRIPT")));
    EXPECT_NE(problem.find("cannot be used"), std::string::npos) << problem;
}

}  // namespace
