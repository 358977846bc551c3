// Index upkeep against a model: random appends, replacements, deletions and packs with
// blank, duplicate, short and long keys, each followed by a walk of every tag compared
// with the sorted entries of an in-memory copy of the table, and a full check of the
// tag's tree against the table.

#include "Engine.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLongWidth = 240;
constexpr size_t kShortWidth = 10;

// Mirrors one table record. Its position in rows_ plus one is its record number, because appends
// add at the end and a pack removes deleted rows while keeping the others in order.
struct Row {
    std::string longKey, shortKey;
    bool deleted = false;
};

// Truncates or blank-pads text to the width of a character field, the way the field stores it.
std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// Upper-cases a to z only, which is enough for the ASCII keys the test writes.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Pairs a tag definition with a function that computes the same key from a Row, so that the
// expected entries can be built without the engine.
struct TagModel {
    const char* name;
    const char* key;
    const char* condition;
    // The row's key, or nothing when the condition keeps it out.
    std::optional<std::string> (*keyOf)(const Row& row);
};

// The MIXED key is 10 + 200 = 210 bytes long. Unlike SHORT, it leaves K2's case as written.
const TagModel kTags[] = {
    {"LONG", "K1", "", [](const Row& r) -> std::optional<std::string> { return padded(r.longKey, kLongWidth); }},
    {"SHORT", "upper(K2)", "",
     [](const Row& r) -> std::optional<std::string> { return upperAscii(padded(r.shortKey, kShortWidth)); }},
    {"MIXED", "K2+left(K1,200)", "not deleted()", [](const Row& r) -> std::optional<std::string> {
         if (r.deleted) return std::nullopt;
         return padded(r.shortKey, kShortWidth) + padded(r.longKey, kLongWidth).substr(0, 200);
     }},
};

class IndexModel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(dir.file("MODEL.DBF"), {{"K1", "C", static_cast<int>(kLongWidth), 0},
                                            {"K2", "C", static_cast<int>(kShortWidth), 0}});
        // All three tags exist before the first row, so every later change must update them
        // incrementally.
        for (const auto& t : kTags) ASSERT_NE(xb_IndexTag("", t.name, t.key, 0, 0, t.condition), 0) << xb_ErrorText();
    }

    // Keys that stress compressed leaves: blanks and duplicates cost almost nothing,
    // long distinct keys nearly fill a leaf on their own.
    std::string randomKey(size_t width) {
        // Case 0 gives a blank key. Case 1 copies another row's key to make duplicates. Case 2
        // gives 1 to 4 letters. The two default cases give up to two copies of length in bytes.
        // For example, width 10, length 7 and a draw of 150 give seven P's followed by seven
        // letters, and randomStep cuts that to "PPPPPPPxyz". Shared runs of P make long common
        // prefixes.
        switch (random_() % 5) {
        case 0: return "";
        case 1:
            if (!rows_.empty()) return width == kLongWidth ? rows_[random_() % rows_.size()].longKey
                                                          : rows_[random_() % rows_.size()].shortKey;
            return "";
        case 2: return letters(1 + random_() % 4);
        default: {
            const size_t length = 1 + random_() % width;
            return std::string(std::min(length, size_t(random_() % 200)), 'P') + letters(length).substr(0, length);
        }
        }
    }

    std::string letters(size_t count) {
        std::string text;
        // The table holds 29 characters, so ABC can appear in either case and upper-casing in
        // SHORT matters.
        for (size_t i = 0; i < count; ++i) text += static_cast<char>("abcdefghijklmnopqrstuvwxyzABC"[random_() % 29]);
        return text;
    }

    // Writes both fields and commits them, which is when the engine must update the tags. Keys are
    // cut to the field widths so that the row in rows_ matches what is stored.
    void put(const Row& row) {
        ASSERT_EQ(xb_Replace("K1", XB_REPLACE_TEXT, row.longKey.substr(0, kLongWidth).c_str()), 1) << xb_ErrorText();
        ASSERT_EQ(xb_Replace("K2", XB_REPLACE_TEXT, row.shortKey.substr(0, kShortWidth).c_str()), 1);
        ASSERT_EQ(xb_Commit(), 1) << xb_ErrorText();
    }

    void randomStep() {
        // Out of 100, the draw gives 45 appends (and always an append while the table is empty),
        // 35 replacements of one field, 17 deletions and 3 packs.
        const unsigned what = random_() % 100;
        if (rows_.empty() || what < 45) {
            Row row{randomKey(kLongWidth), randomKey(kShortWidth)};
            row.longKey.resize(std::min(row.longKey.size(), kLongWidth));
            row.shortKey.resize(std::min(row.shortKey.size(), kShortWidth));
            ASSERT_EQ(xb_AppendBlank(), 1) << xb_ErrorText();
            put(row);
            rows_.push_back(row);
        } else if (what < 80) {
            const size_t i = random_() % rows_.size();
            Row& row = rows_[i];
            if (random_() % 2) row.longKey = randomKey(kLongWidth).substr(0, kLongWidth);
            else row.shortKey = randomKey(kShortWidth).substr(0, kShortWidth);
            // Record numbers are 1-based, and the index into rows_ is 0-based.
            ASSERT_EQ(xb_Go(static_cast<long>(i + 1)), 1);
            put(row);
        } else if (what < 97) {
            const size_t i = random_() % rows_.size();
            ASSERT_EQ(xb_Go(static_cast<long>(i + 1)), 1);
            ASSERT_EQ(xb_Delete(), 1) << xb_ErrorText();
            rows_[i].deleted = true;
        } else {
            ASSERT_EQ(xb_Pack(), 1) << xb_ErrorText();
            // The model drops deleted rows just as the pack does, keeping the order of the rest,
            // so row indexes stay in step with record numbers.
            std::erase_if(rows_, [](const Row& r) { return r.deleted; });
        }
    }

    // Sorting the (key, record number) pairs puts equal keys in ascending record order, which the
    // tag's walk must reproduce exactly.
    Entries expected(const TagModel& tag) const {
        Entries entries;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (auto key = tag.keyOf(rows_[i])) entries.emplace_back(*key, static_cast<uint32_t>(i + 1));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // Reads raw entries, deleted records included. That matches keyOf, which keeps deleted rows
    // for LONG and SHORT and drops them only for MIXED's condition.
    static Entries walked(const xb::CdxTag& tag) {
        Entries entries;
        for (xb::TagPosition p = tag.first(); p.valid(); tag.next(p))
            entries.emplace_back(std::string(p.entry().key), p.entry().recno);
        return entries;
    }

    void checkAgainstModel() {
        xb::WorkArea& area = xb::Engine::instance().current();
        for (const auto& t : kTags) {
            SCOPED_TRACE(t.name);
            const xb::CdxTag& tag = *area.orders().order(area.orders().tagArea(t.name));
            ASSERT_EQ(walked(tag), expected(t));
        }
        // checkAllTags returns an empty string only when every tag's tree agrees with the table.
        ASSERT_EQ(checkAllTags(), "");
    }

    std::mt19937 random_;
    std::vector<Row> rows_;
};

TEST_F(IndexModel, RandomChangesKeepEveryTagEqualToTheModel) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_.seed(seed);
        for (int step = 0; step < 250; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_NO_FATAL_FAILURE(randomStep());
            ASSERT_NO_FATAL_FAILURE(checkAgainstModel());
        }
        closeEverything();
        // Reopening shows that the tags written to disk, not just those in memory, still match the
        // model.
        ASSERT_NE(xb_Use(dir.file("MODEL.DBF").c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
        ASSERT_NO_FATAL_FAILURE(checkAgainstModel());
    }
}

// Cheap keys on the left of a leaf and long distinct ones on the right: halves by count
// would leave the right one too big for its page.
TEST_F(IndexModel, CallMomThenTenLongDescriptions) {
    closeEverything();
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    buildTaskTags();
    // Sixteen identical keys take almost no room in a compressed leaf. The ten long distinct keys
    // after them fill most of a page, which is the split the existing comment warns about.
    for (int i = 0; i < 16; ++i) appendTask({"", "", "Call mom", "", false, ""});
    for (int i = 0; i < 10; ++i) {
        // Each sorts after "CALL MOM" and shares no first letter with the one before it.
        std::string description = std::string(1, static_cast<char>('D' + i)) + " long distinct description of a task";
        // Padding every description to 45 characters keeps the ten keys the same long length.
        description.resize(45, 'x');
        appendTask({"2026121" + std::to_string(i % 10), "10:00", description, "", false, description.substr(0, 40)});
    }
    ASSERT_EQ(xb_Commit(), 1) << xb_ErrorText();
    closeEverything();

    ASSERT_NE(xb_Use(path.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
    EXPECT_EQ(checkAllTags(), "");
    for (const TagSpec& t : taskTags()) {
        SCOPED_TRACE(t.name);
        xb_SetOrder(xb_TagArea(t.name));
        int rows = 0;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) ++rows;
        // Each tag must yield all 16 + 10 = 26 records after the reopen.
        EXPECT_EQ(rows, 26);
    }
}

}  // namespace
