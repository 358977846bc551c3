// Opens arbitrary bytes as a table with a memo file and walks every record, field
// and memo. Input: a 4-byte little-endian length, that many bytes of DBF, then the FPT.

#include "FuzzDirectory.h"
#include "xbengine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void walkEverything() {
    const int fields = xb_FieldCount();
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        for (int i = 1; i <= fields; ++i) {
            const std::string name = xb_FieldName(i);
            xb_GetString(name.c_str());
            xb_GetLogical(name.c_str());
            xb_GetDateString(name.c_str());
            xb_MemDealloc(xb_GetMemo(name.c_str(), 0));
        }
        xb_Deleted();
    }
    for (xb_GoBottom(); !xb_Bof(); xb_Skip(-1)) xb_RecNo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    size_t dbfSize = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
    data += 4;
    size -= 4;
    if (dbfSize > size) dbfSize = size;
    const std::string table = fuzzDirectory() + "/T.DBF";
    writeFile(table, data, dbfSize);
    // The memo bytes serve as either kind of memo file, whichever the header asks for.
    writeFile(fuzzDirectory() + "/T.FPT", data + dbfSize, size - dbfSize);
    writeFile(fuzzDirectory() + "/T.DBT", data + dbfSize, size - dbfSize);
    if (xb_Use(table.c_str(), "T", XB_READONLY, 2)) {
        walkEverything();
        xb_SetDeleted(1);
        walkEverything();
        xb_SetDeleted(0);
        xb_Close();
    }
    return 0;
}
