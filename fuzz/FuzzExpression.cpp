// Compiles arbitrary text as an expression against a small table and evaluates it.

#include "FuzzDirectory.h"
#include "xbengine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void openSampleTable() {
    // The table is built once per process and reused by every later input; ready is set only after
    // every step has succeeded.
    static bool ready = false;
    if (ready) return;
    const std::string path = fuzzDirectory() + "/T.DBF";
    xb_CreateNew(path.c_str(), "T", 2, 5);
    xb_CreateField("NAME", "C", 10, 0);
    xb_CreateField("QTY", "N", 8, 2);
    xb_CreateField("DUE", "D", 8, 0);
    xb_CreateField("DONE", "L", 1, 0);
    xb_CreateField("NOTE", "M", 10, 0);
    if (!xb_CreateExec()) std::abort();
    xb_AppendBlank();
    xb_Replace("NAME", XB_REPLACE_TEXT, "Walk");
    xb_Replace("DUE", XB_REPLACE_TEXT, "19980107");
    ready = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    openSampleTable();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Inputs holding a NUL are skipped, because c_str() would silently cut the expression at that
    // byte.
    if (text.find('\0') != std::string::npos) return 0;
    // The xb_EvalTest result picks what runs: 3 also runs xb_EvalLogical before the string
    // evaluation, and any result other than 1 to 4 evaluates nothing.
    switch (xb_EvalTest(text.c_str())) {
    case 3: xb_EvalLogical(text.c_str()); [[fallthrough]];
    case 1:
    case 2:
    case 4: xb_EvalString(text.c_str()); break;
    default: break;
    }
    if (xb_Query(text.c_str())) {
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
        }
        // Clearing the query with nullptr makes sure the next input starts on an unfiltered table.
        xb_Query(nullptr);
    }
    return 0;
}
