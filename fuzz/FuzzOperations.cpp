// Applies an arbitrary sequence of changes to a table with three tags (blank, duplicate,
// short and 240-byte keys; one tag with a FOR condition) and checks every tag against
// the table after each change: appends, replacements, deletions, packs, tag builds and
// reopenings. Input: one byte per operation, followed by what that operation reads
// (a record number byte, a key length byte and its bytes).

#include "Engine.h"
#include "FuzzDirectory.h"
#include "IndexChecker.h"
#include "IoSeam.h"
#include "xbengine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Syncs make every run wait for the disk and prove nothing here: they are skipped.
class NoSyncs : public xb::IoSeam {
public:
    int fsync(int, bool) override { return 0; }
};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string key() {
        const size_t length = byte();
        std::string text;
        for (size_t i = 0; i < length && !done(); ++i) text += static_cast<char>(byte());
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

const char* const kTags[][3] = {
    {"LONG", "K1", ""}, {"SHORT", "upper(K2)", ""}, {"MIXED", "K2+left(K1,200)", "not deleted()"}};

const std::string& tablePath() {
    static const std::string path = fuzzDirectory() + "/T.DBF";
    return path;
}

void createTable() {
    xb_CloseAll();
    xb_CreateNew(tablePath().c_str(), "T", 2, 3);
    xb_CreateField("K1", "C", 240, 0);
    xb_CreateField("K2", "C", 10, 0);
    xb_CreateField("NOTE", "M", 10, 0);
    if (!xb_CreateExec()) std::abort();
    for (const auto& t : kTags)
        if (!xb_IndexTag("", t[0], t[1], 0, 0, t[2])) std::abort();
}

void checkTags() {
    xb::WorkArea& area = xb::Engine::instance().current();
    for (int order = 1; order <= area.orders().count(); ++order) {
        const std::string problem = xb::checkIndex(area, *area.orders().order(order));
        if (!problem.empty()) {
            std::fprintf(stderr, "tag %s: %s\n", area.orders().order(order)->name().c_str(), problem.c_str());
            std::abort();
        }
    }
}

void replaceKeys(Input& in) {
    xb_Replace("K1", XB_REPLACE_TEXT, in.key().c_str());
    xb_Replace("K2", XB_REPLACE_TEXT, in.key().c_str());
    if (in.byte() % 4 == 0) xb_Replace("NOTE", XB_REPLACE_MEMO, in.key().c_str());
    xb_Commit();
}

void apply(uint8_t operation, Input& in) {
    switch (operation % 7) {
    case 0: xb_AppendBlank(); return replaceKeys(in);
    case 1: xb_Go(1 + in.byte()); return replaceKeys(in);
    case 2:
        xb_Go(1 + in.byte());
        xb_Delete();
        return;
    case 3: xb_Pack(); return;
    case 4: {
        const auto& t = kTags[in.byte() % 3];
        xb_IndexTag("", t[0], t[1], 0, 0, t[2]);
        return;
    }
    case 5:
        xb_SetOrder(in.byte() % 4);
        xb_Seek(in.key().c_str());
        xb_Skip(static_cast<int8_t>(in.byte()));
        return;
    default:
        xb_CloseAll();
        if (!xb_Use(tablePath().c_str(), "T", XB_EXCLUSIVE, 2)) std::abort();
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoSyncs noSyncs;
    xb::setIoSeam(&noSyncs);
    createTable();
    Input in(data, size);
    while (!in.done()) {
        apply(in.byte(), in);
        checkTags();
    }
    xb_CloseAll();
    return 0;
}
