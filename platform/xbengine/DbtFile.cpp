/*
 * Reads memo text out of dBase III and dBase IV DBT files by block number, and refuses writing or
 * making new memo files with Unsupported. The constructor opens the file read-only and, for dBase
 * IV, takes the block size from the header; otherwise the block size stays at 512. read turns a
 * block number into a byte offset and hands off to the reader for the file's kind. dBase III memos
 * are scanned in 512-byte chunks up to a terminator byte, while dBase IV memos carry a mark and a
 * length in an eight-byte block header.
 */
#include "DbtFile.h"

#include "ByteOrder.h"
#include "DbtLayout.h"
#include "XbError.h"

#include <cstring>

namespace xb {

DbtFile::DbtFile(const std::string& path, MemoKind kind) : file_(path, PosixFile::Access::ReadOnly), kind_(kind) {
    uint8_t header[24] = {};
    // Header bytes the file lacks stay zero, so a dBase IV file that ends before offset 20 reads a
    // block size of 0 and is refused below.
    if (file_.readAt(0, header, sizeof header) < 8)
        throw XbError(ErrorCode::BadFile, "Damaged memo file " + path + ": shorter than its header");
    if (kind_ == MemoKind::Dbase4) {
        blockSize_ = readLE16(header + dbt::Dbase4BlockSizeOffset);
        if (blockSize_ == 0) throw XbError(ErrorCode::BadFile, "Damaged memo file " + path + ": block size 0");
    }
}

std::string DbtFile::read(uint32_t block) const {
    // Block 0 means no memo: empty text, without touching the file.
    if (block == 0) return {};
    // Widened to 64 bits so block times block size cannot wrap; block 3 with 512-byte blocks
    // starts at byte 1536.
    uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    if (start >= file_.size())
        throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": memo block " +
                                              std::to_string(block) + " lies outside the file");
    return kind_ == MemoKind::Dbase4 ? readDbase4(start) : readDbase3(start);
}

// A dBase III memo runs on through following blocks until its terminator; the end of the
// file ends it too, so a missing terminator never reads past the file.
std::string DbtFile::readDbase3(uint64_t start) const {
    std::string text;
    char chunk[512];
    for (uint64_t pos = start;; pos += sizeof chunk) {
        // n falls below 512 at the file's end, and memchr looks only at the bytes actually read.
        size_t n = file_.readAt(pos, chunk, sizeof chunk);
        const void* end = std::memchr(chunk, dbt::Dbase3Terminator, n);
        if (end) {
            text.append(chunk, static_cast<const char*>(end) - chunk);
            return text;
        }
        text.append(chunk, n);
        if (n < sizeof chunk) return text;
    }
}

std::string DbtFile::readDbase4(uint64_t start) const {
    uint8_t head[dbt::Dbase4BlockHeaderSize];
    file_.readExactly(start, head, sizeof head);
    // The length counts the eight header bytes too, so a length of 20 leaves 12 bytes of text.
    uint32_t length = readLE32(head + 4);
    // A length under the header size would make the text size below wrap, and an end past the file
    // is refused before anything is allocated.
    if (std::memcmp(head, dbt::Dbase4BlockMark, 4) != 0 || length < sizeof head ||
        start + length > file_.size())
        throw XbError(ErrorCode::BadFile, "Damaged memo file " + file_.path() + ": bad memo block");
    std::string text(length - sizeof head, '\0');
    file_.readExactly(start + sizeof head, text.data(), text.size());
    return text;
}

uint32_t DbtFile::write(std::string_view) {
    throw XbError(ErrorCode::Unsupported, "Memos in " + file_.path() + " can be read but not written");
}

std::unique_ptr<MemoFile> DbtFile::createEmptyLike(const std::string&) const {
    throw XbError(ErrorCode::Unsupported, "Memos in " + file_.path() + " can be read but not written");
}

}  // namespace xb
