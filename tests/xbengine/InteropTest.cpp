// Tables written by the engine, read back by an independent DBF reader.

#include "TableBuilder.h"
#include "xbengine.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Writes "x" followed by two lowercase hex digits per byte; for example "ab" gives "x6162" and ""
// gives "x". This turns texts with spaces, line breaks or high bytes into one token that can be
// compared.
std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string text(const std::string& value) {
    std::string trimmed = value;
    // Only trailing spaces go, because character fields come back padded. For an all-space value
    // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return trimmed.empty() ? hex("") : hex(trimmed);
}

std::string dumpWithIndependentReader(const std::string& path) {
    // Debian's own interpreter, which has the reader installed.
    const std::string command = std::string("/usr/bin/python3 ") + QUILLET_DBF_DUMP + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run the reader";
    std::string out;
    std::array<char, 4096> buffer {};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

class Interop : public EngineTest {};

TEST_F(Interop, AnIndependentReaderSeesExactlyWhatWasWritten) {
    const std::string path = dir.file("QUILL.DBF");
    createTable(path, taskFields());
    // The tasks cover full fields, blanks, a description and keys that fill their widths, high
    // bytes with a 3000-byte note, and a fourth record that is deleted below.
    const Task tasks[] = {
        {"20260105", "16:40", "Walk the dog", "Leash is\r\nby the door", true, "home,dog"},
        {"", "", std::string(50, 'W'), "", false, ""},
        {"19991231", "00:00", "caf\xe9 cr\xe8me", std::string(3000, 'n'), false, std::string(60, 'k')},
        {"20000229", "23:59", "deleted one", "gone soon", false, "x"},
    };
    for (const Task& t : tasks) appendTask(t);
    // Only record 4 is marked deleted, so the expected flag below is 1 just for i == 3.
    xb_Go(4);
    xb_Delete();
    closeEverything();

    std::ostringstream expected;
    for (const auto& f : taskFields()) expected << "F " << f.name << ' ' << f.type << ' ' << f.width << " 0\n";
    for (int i : {0, 1, 2, 3}) {
        const Task& t = tasks[i];
        expected << "R " << (i == 3) << ' ' << text(t.date) << ' ' << text(t.time) << ' ' << text(t.descript) << ' '
                 << (t.note.empty() ? "-" : hex(t.note)) << ' ' << (t.done ? 'T' : 'F') << ' ' << text(t.keys)
                 << '\n';
    }
    EXPECT_EQ(dumpWithIndependentReader(path), expected.str());
}

TEST_F(Interop, NumbersDatesAndLogicalsReadTheSame) {
    const std::string path = dir.file("MIXED.DBF");
    createTable(path, {{"QTY", "N", 5, 0}, {"PRICE", "N", 10, 3}, {"DUE", "D", 8, 0}, {"OK", "L", 1, 0}});
    const double price = -12.5;
    // The second record is left blank: its numeric and date fields are expected as "-", and the
    // logical reads "F", just as the first record's OK does, which was never set.
    xb_AppendBlank();
    xb_Replace("QTY", XB_REPLACE_TEXT, "42");
    xb_Replace("PRICE", XB_REPLACE_DOUBLE, &price);
    xb_Replace("DUE", XB_REPLACE_TEXT, "20261212");
    xb_AppendBlank();
    closeEverything();
    EXPECT_EQ(dumpWithIndependentReader(path),
              "F QTY N 5 0\nF PRICE N 10 3\nF DUE D 8 0\nF OK L 1 0\n"
              "R 0 42 -12.5 20261212 F\n"
              "R 0 - - - F\n");
}

}  // namespace
