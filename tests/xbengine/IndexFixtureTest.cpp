// Compound indexes written by other xBase tools, and ours read by a reader written
// only from the format description.

#include "ByteOrder.h"
#include "Engine.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>

namespace {

// Builds a path under the fixtures directory that the build passes in as QUILLET_FIXTURES. The
// names used below are relative to that directory.
std::string fixture(const std::string& name) { return std::string(QUILLET_FIXTURES) + "/" + name; }

// Describes one fixture table and what its own index must show. The tags field must match
// listedTags() character for character. The unusable field is a blank-separated list of tag names
// that xb_SetOrder must refuse.
struct IndexFixture {
    const char* table;
    const char* tags;      // "NAME=key|for" in directory order, blank separated
    const char* unusable;  // tags listed but refused as the controlling order
};

const IndexFixture kFixtures[] = {
    {"vfp-foxunit-results/FXUResults.DBF",
     "TCLASS_U=UPPER(tclass)| TCLNAME=UPPER(tclass)+UPPER(tname)|.NOT.DELETED() "
     "TCLOC=UPPER(tclass)+STR(location)| TNAME_U=UPPER(tname)|",
     ""},
    {"vfp-foxbin2prg-tags/fb2p_dbf.dbf",
     "DEPTO=depto|.NOT.DELETED().AND..T. EDAD=edad| EDAD_ND=edad|.NOT.DELETED() ID=id| "
     "I_NOMBRE=nombre|.NOT.DELETED().AND..T..AND..NOT..F. NOMBRE=nombre|.NOT.DELETED().AND..T..AND..T. "
     "NOTDELETED=.NOT.DELETED()|",
     "DEPTO I_NOMBRE NOMBRE NOTDELETED"},
    {"vfp-foxbin2prg-tags/fb2p_free.dbf", "CARACTER=caracter|.NOT.EMPTY(caracter) ENTERO=entero| LOGICO=logico|",
     "CARACTER LOGICO"},
    {"vfp-foxbin2prg-tags/fb2p_depto.dbf", "DEPTO=depto|depto=>\"0\" DESCRIP=descrip|", "DESCRIP"},
    {"vfp-coderef-logical/vfp2c32front_ref.DBF",
     "CHECKED=checked| FILEID=fileid| INACTIVE=inactive| REFID=refid| REFTYPE=reftype| SETID=setid| "
     "UNIQUEID=uniqueid|",
     ""},
    {"vfp-pledges-logical/pledges.DBF",
     "CAMPAIGNID=campaignid| DONORID=donorid| PAID=paid| PLEDGEID=pledgeid| WIZARD_2=donorid|", ""},
    {"vfp-thor-deleted/toolhotkeyassignments.dbf", "HOTKEYID=hotkeyid| ID=id| PRGNAME=UPPER(prgname)|", ""},
    {"vfp-northwind-orders/orders.dbf",
     "CUSTOMERID=customerid| EMPLOYEEID=employeeid| ORDERDATE=orderdate| ORDERID=orderid| "
     "SHIPPEDDAT=shippeddate| SHIPPERID=shipvia|",
     ""},
};

// Spells every tag of the current work area as "NAME=key|for", joined by single blanks, so that
// one string comparison checks names, directory order, key expressions and FOR conditions
// together. The loop stops at the first order whose xb_TagName is empty.
std::string listedTags() {
    std::string out;
    for (int order = 1; *xb_TagName(order); ++order) {
        xb::CdxTag* tag = xb::Engine::instance().current().orders().order(order);
        out += (order > 1 ? " " : "") + tag->name() + "=" + tag->keyText() + "|" + tag->forText();
    }
    return out;
}

// Walks the controlling order, checking that the keys come in their order and that
// the walk meets every record the tag holds; answers the number of records met.
int walkInKeyOrder(const xb::CdxTag& tag) {
    xb::WorkArea& area = xb::Engine::instance().current();
    std::string previous;
    int met = 0;
    // The walk goes through xb_Skip, so it meets the records the work area shows. Its count must
    // equal the raw entry count from recordsInTag.
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1), ++met) {
        // The key is rebuilt from the record while ignoring the FOR condition, so a record the
        // condition would keep out still yields a comparable key.
        const std::string key = tag.keyIgnoringFor(area.context());
        // The first record has nothing before it to compare with.
        if (met) {
            EXPECT_TRUE(tag.descending() ? key <= previous : key >= previous) << tag.name() << " at " << xb_RecNo();
        }
        previous = key;
    }
    return met;
}

// Counts the tag's entries by walking its tree directly, with no record visibility rules applied.
int recordsInTag(const xb::CdxTag& tag) {
    int count = 0;
    for (xb::TagPosition p = tag.first(); p.valid(); tag.next(p)) ++count;
    return count;
}

class IndexFixtures : public EngineTest {};

TEST_F(IndexFixtures, TagsListWalkInKeyOrderAndSeek) {
    for (const IndexFixture& f : kFixtures) {
        SCOPED_TRACE(f.table);
        ASSERT_NE(xb_Use(fixture(f.table).c_str(), "", XB_READONLY, 2), 0) << xb_ErrorText();
        ASSERT_EQ(xb_Error(), 0) << xb_ErrorText();
        EXPECT_EQ(listedTags(), f.tags);
        // Blanks on both sides make the search match whole names only. Searching for " NOMBRE "
        // does not hit "I_NOMBRE", which a plain find of "NOMBRE" would.
        const std::string unusable = std::string(" ") + f.unusable + " ";
        for (int order = 1; *xb_TagName(order); ++order) {
            const std::string name = xb_TagName(order);
            SCOPED_TRACE(name);
            if (unusable.find(" " + name + " ") != std::string::npos) {
                // Clearing the order first means the zero from xb_IndexOrd below shows that the
                // refusal set no order, rather than an order left from an earlier loop pass.
                xb_SetOrder(0);
                EXPECT_EQ(xb_SetOrder(order), 0);
                EXPECT_NE(std::string(xb_ErrorText()).find(name), std::string::npos) << xb_ErrorText();
                EXPECT_EQ(xb_IndexOrd(), 0);
                continue;
            }
            xb_SetOrder(order);
            ASSERT_EQ(xb_IndexOrd(), order) << xb_ErrorText();
            const xb::CdxTag& tag = *xb::Engine::instance().current().orders().order(order);
            EXPECT_EQ(walkInKeyOrder(tag), recordsInTag(tag));
            // The last record of the walk is found again by its key.
            xb_GoBottom();
            const long last = xb_RecNo();
            const std::string key = xb_KeyData();
            // Only text keys are sought as stored. Other key kinds arrive with leading blanks,
            // which are cut off before seeking.
            const std::string seekText = tag.keyShape().kind == xb::KeyShape::Kind::Text ? key : key.substr(key.find_first_not_of(' '));
            // Going to the top first ensures the seek finds the key from a fresh position.
            xb_GoTop();
            EXPECT_EQ(xb_Seek(seekText.c_str()), 1) << "key \"" << seekText << "\" of record " << last;
        }
        closeEverything();
    }
}

TEST_F(IndexFixtures, KnownFirstAndLastKeys) {
    ASSERT_NE(xb_Use(fixture("vfp-foxunit-results/FXUResults.DBF").c_str(), "", XB_READONLY, 2), 0);
    // These record numbers and key prefixes are facts of the fixture tables' contents.
    xb_SetOrder(xb_TagArea("TCLNAME"));
    xb_GoTop();
    EXPECT_EQ(xb_RecNo(), 8);
    EXPECT_EQ(std::string(xb_KeyData()).substr(0, 12), "FOXUNITTESTS");
    xb_GoBottom();
    EXPECT_EQ(xb_RecNo(), 2);
    closeEverything();

    ASSERT_NE(xb_Use(fixture("vfp-northwind-orders/orders.dbf").c_str(), "", XB_READONLY, 2), 0);
    xb_SetOrder(xb_TagArea("ORDERDATE"));
    xb_GoTop();
    EXPECT_EQ(xb_RecNo(), 1);
    xb_GoBottom();
    EXPECT_EQ(xb_RecNo(), 830);
    xb_SetOrder(xb_TagArea("SHIPPEDDAT"));
    xb_GoTop();
    // An empty trimmed SHIPPEDDAT at the top of this order is how the test checks that empty dates
    // sort first.
    EXPECT_STREQ(xb_GetTrimString("SHIPPEDDAT"), "");  // NULL dates sort first
    closeEverything();

    ASSERT_NE(xb_Use(fixture("vfp-thor-deleted/toolhotkeyassignments.dbf").c_str(), "", XB_READONLY, 2), 0);
    xb_SetOrder(xb_TagArea("PRGNAME"));
    xb_GoTop();
    EXPECT_EQ(xb_RecNo(), 41);
    xb_GoBottom();
    EXPECT_EQ(xb_RecNo(), 46);
    EXPECT_EQ(xb_Seek("THOR_TOOL_GOFISH4"), 1);
    EXPECT_EQ(xb_RecNo(), 19);  // deleted, but shown while deleted records are
    // Once deleted records are hidden, the same seek must skip record 19 and land on another
    // record with the same key.
    xb_SetDeleted(1);
    EXPECT_EQ(xb_Seek("THOR_TOOL_GOFISH4"), 1);
    EXPECT_STREQ(xb_GetString("ID"), "80");  // the live copy of the same tool

    xb_SetOrder(xb_TagArea("ID"));
    xb_SetDeleted(0);
    EXPECT_EQ(xb_Seek("38"), 1);
    EXPECT_EQ(xb_RecNo(), 19);
    closeEverything();

    ASSERT_NE(xb_Use(fixture("vfp-pledges-logical/pledges.DBF").c_str(), "", XB_READONLY, 2), 0);
    xb_SetOrder(xb_TagArea("WIZARD_2"));  // descending
    xb_GoTop();
    const std::string highest = xb_GetString("DONORID");
    xb_GoBottom();
    EXPECT_LT(std::stoi(xb_GetString("DONORID")), std::stoi(highest));
    xb_SetOrder(xb_TagArea("PAID"));
    // A logical tag is sought with the text ".T.".
    EXPECT_EQ(xb_Seek(".T."), 1);
    EXPECT_EQ(xb_GetLogical("PAID"), 1);
}

// A reader of our own, written from the format description: the header, the tag
// directory in one leaf, and each tag's header with its expressions.
struct ParsedTag {
    std::string name, key, condition;
    int keyLength;
};

// Decodes the index header and tag directory without using the engine. The first 32-bit
// little-endian word is the directory's root page. Its entries are packed into entryBytes bytes
// each, and their name fragments are stored backwards from the page's end at byte 512.
std::vector<ParsedTag> parseCompoundIndex(const std::vector<uint8_t>& f) {
    std::vector<ParsedTag> tags;
    const uint32_t root = xb::readLE32(f.data());
    const uint8_t* leaf = f.data() + root;
    EXPECT_EQ(xb::readLE16(leaf) & 3, 3);  // a single root leaf
    const int count = xb::readLE16(leaf + 2);
    // Each entry splits into three bit fields, from low to high: recnoBits bits of tag header
    // offset, dupBits bits counting leading bytes shared with the previous name, and leaf[22] bits
    // counting trailing blanks.
    const int recnoBits = leaf[20], dupBits = leaf[21], entryBytes = leaf[23];
    size_t end = 512;
    std::string previous;
    for (int i = 0; i < count; ++i) {
        uint64_t v = 0;
        // Bytes are gathered from the highest down, so v holds the entry in little-endian order.
        for (int b = entryBytes - 1; b >= 0; --b) v = v << 8 | leaf[24 + i * entryBytes + b];
        const uint32_t offset = static_cast<uint32_t>(v & ((1u << recnoBits) - 1));
        const size_t dup = (v >> recnoBits) & ((1u << dupBits) - 1);
        const size_t trail = (v >> (recnoBits + dupBits)) & ((1u << leaf[22]) - 1);
        // Only the bytes that are neither shared nor blank are stored. For example, after
        // "DATETIME  ", the name DESCRIPT with dup 1 and trail 2 stores the 7 bytes "ESCRIPT",
        // since 10 - 1 - 2 = 7.
        const size_t fragment = 10 - dup - trail;
        end -= fragment;
        std::string name = previous.substr(0, dup) + std::string(reinterpret_cast<const char*>(leaf) + end, fragment);
        // The next entry's shared prefix is counted against the full 10-byte name, trailing blanks
        // included.
        previous = name + std::string(trail, ' ');
        const uint8_t* h = f.data() + offset;
        const char* pool = reinterpret_cast<const char*>(h + 512);
        const int keyTextLength = xb::readLE16(h + 510);
        // The key expression starts the pool 512 bytes past the tag header. The FOR text follows
        // keyTextLength bytes later, and is read only when bit 0x08 of byte 14 is set. The key
        // length comes from bytes 12 and 13.
        tags.push_back({name, pool, (h[14] & 0x08) ? std::string(pool + keyTextLength) : "", xb::readLE16(h + 12)});
    }
    return tags;
}

TEST_F(IndexFixtures, OurIndexReadsBackThroughAnIndependentParser) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    appendTask({"19980107", "16:40", "walk", "", false, "home"});
    xb_IndexTag("", "DATETIME", "DATE+TIME", 0, 0, "not Deleted()");
    xb_IndexTag("", "DESCRIPT", "upper(DESCRIPT)", 0, 0, "");
    xb_IndexTag("", "DONE", "DONE", 0, 0, "");
    xb_IndexTag("", "KEYS", "upper(KEYS)", 0, 0, "");
    closeEverything();
    const auto bytes = readBytes(dir.file("QUILL.CDX"));
    // The file must be made of whole 512-byte pages.
    EXPECT_EQ(bytes.size() % 512, 0u);
    const auto tags = parseCompoundIndex(bytes);
    ASSERT_EQ(tags.size(), 4u);
    // The key lengths follow the field widths: 13 is DATE's 8 plus TIME's 5, and 50 and 60 are the
    // widths of DESCRIPT and KEYS.
    const ParsedTag expected[] = {
        {"DATETIME", "DATE+TIME", "not Deleted()", 13},
        {"DESCRIPT", "upper(DESCRIPT)", "", 50},
        {"DONE", "DONE", "", 1},
        {"KEYS", "upper(KEYS)", "", 60},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tags[i].name, expected[i].name);
        EXPECT_EQ(tags[i].key, expected[i].key);
        EXPECT_EQ(tags[i].condition, expected[i].condition);
        EXPECT_EQ(tags[i].keyLength, expected[i].keyLength);
    }
}

}  // namespace
