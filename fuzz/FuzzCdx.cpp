// Opens a fixed table with arbitrary bytes as its compound index and walks every tag
// every way: both ways, seeking a few keys, to positions, and through the checker.

#include "Engine.h"
#include "FuzzDirectory.h"
#include "IndexChecker.h"
#include "xbengine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& tablePath() {
    static const std::string path = [] {
        std::string p = fuzzDirectory() + "/T.DBF";
        xb_CreateNew(p.c_str(), "T", 2, 3);
        xb_CreateField("NAME", "C", 10, 0);
        xb_CreateField("QTY", "N", 5, 0);
        xb_CreateField("DONE", "L", 1, 0);
        if (!xb_CreateExec()) std::abort();
        for (const char* name : {"pear", "apple", "fig", "apple", "kiwi"}) {
            xb_AppendBlank();
            xb_Replace("NAME", XB_REPLACE_TEXT, name);
        }
        xb_CloseAll();
        return p;
    }();
    return path;
}

// Every walk of a tag: both ways, seeks, positions, and the checker's full walk.
void walkTag(int order) {
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) xb_KeyData();
    for (xb_GoBottom(); !xb_Bof(); xb_Skip(-1)) xb_RecNo();
    for (const char* key : {"apple", "", "z", "1"}) xb_Seek(key);
    xb_GoPosition(0.5);
    xb_Position();
    xb::WorkArea& area = xb::Engine::instance().current();
    xb::checkIndex(area, *area.orders().order(order));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string table = tablePath();
    const std::string index = table.substr(0, table.size() - 3) + "CDX";
    FILE* f = std::fopen(index.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (xb_Use(table.c_str(), "T", XB_READONLY, 2)) {
        for (int order = 1; order <= xb_SysProp(3000, 0); ++order) {
            if (xb_SetOrder(order) || xb_IndexOrd() == order) walkTag(order);
        }
        xb_Close();
    }
    return 0;
}
