// Build tool: turns a window's help source into the stored form the program embeds.
// Usage: make_stored_help SOURCE OUTPUT

#include "HelpSourceFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The stream state after the write reports a failure to open or to write the file.
bool writeFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 on wrong arguments, 1 when the source cannot be read, parsed or written, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // Source errors and range errors from writing the stored form are both caught below and
        // reported under the source's name.
        if (writeFile(argv[2], help::WriteStoredFormHelp(help::ReadHelpSource(source)))) return 0;
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    }
    // Any failure removes the output, so no truncated or partial file remains to be embedded.
    std::remove(argv[2]);
    return 1;
}
