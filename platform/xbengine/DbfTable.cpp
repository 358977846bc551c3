#include "DbfTable.h"

#include "ByteOrder.h"
#include "DbfLayout.h"
#include "DbtFile.h"
#include "EngineLocks.h"
#include "FieldCodec.h"
#include "FptFile.h"
#include "SiblingFile.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace xb {

namespace {

constexpr size_t WindowBytes = 64 * 1024;

// Reports whole percentages, each once, ending at 100.
class ProgressSteps {
public:
    explicit ProgressSteps(const DbfTable::Progress& progress) : progress_(progress) {}
    void report(uint64_t done, uint64_t total) {
        if (!progress_ || total == 0) return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent > last_) {
            last_ = percent;
            if (percent > 0) progress_(percent);
        }
    }
    void finish() { report(1, 1); }

private:
    const DbfTable::Progress& progress_;
    int last_ = 0;
};

PosixFile::Access accessFor(DbfTable::Mode mode) {
    return mode == DbfTable::Mode::ReadOnly ? PosixFile::Access::ReadOnly : PosixFile::Access::ReadWrite;
}

DbfHeader readHeader(const PosixFile& file) {
    const uint64_t size = file.size();
    std::vector<uint8_t> bytes(dbf::HeaderSize);
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    if (bytes.size() == dbf::HeaderSize) {
        uint16_t headerLength = readLE16(bytes.data() + dbf::HeaderLengthOffset);
        if (headerLength > dbf::HeaderSize && headerLength <= size) {
            bytes.resize(headerLength);
            file.readExactly(0, bytes.data(), headerLength);
        }
    }
    return DbfHeader::parse(bytes, size, file.path());
}

std::string memoExtension(MemoKind kind) {
    return kind == MemoKind::Fpt ? "FPT" : "DBT";
}

}  // namespace

DbfTable::DbfTable(const std::string& path, Mode mode) : file_(path, accessFor(mode)), mode_(mode) {
    lockTable();
    header_ = readHeader(file_);
    openMemo();
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    today_[0] = static_cast<uint8_t>(local.tm_year % 100);
    today_[1] = static_cast<uint8_t>(local.tm_mon + 1);
    today_[2] = static_cast<uint8_t>(local.tm_mday);
}

DbfTable::~DbfTable() = default;

void DbfTable::lockTable() {
    if (!file_.tryLock(TableLockByte, mode_ == Mode::Exclusive))
        throw XbError(ErrorCode::OpenFailed, "The table " + file_.path() + " is in use by another program");
}

void DbfTable::openMemo() {
    const MemoKind kind = header_.memoKind();
    if (kind == MemoKind::None) return;
    const std::string memoPath = siblingPath(file_.path(), memoExtension(kind));
    if (!fileExists(memoPath))
        throw XbError(ErrorCode::MissingMemo, "The memo file " + memoPath + " of the table is missing");
    if (kind == MemoKind::Fpt)
        memo_ = std::make_unique<FptFile>(memoPath, accessFor(mode_), mode_ == Mode::Shared);
    else
        memo_ = std::make_unique<DbtFile>(memoPath, kind);
}

void DbfTable::create(const std::string& path, std::vector<FieldDescriptor> fields, uint32_t memoBlockSize) {
    if (fileExists(path)) {
        // Refuse to replace a table that someone has open.
        PosixFile existing(path, PosixFile::Access::ReadWrite);
        if (!existing.tryLock(TableLockByte, true))
            throw XbError(ErrorCode::OpenFailed, "The table " + path + " is in use by another program");
    }
    DbfHeader header = DbfHeader::forNewTable(std::move(fields));
    const std::string temp = path + ".new";
    PosixFile file = PosixFile::create(temp);
    std::vector<uint8_t> bytes = header.serialize();
    bytes.push_back(dbf::EndOfFile);
    file.writeAt(0, bytes.data(), bytes.size());
    file.sync();
    if (header.hasMemoFields()) {
        auto memo = FptFile::create(temp + ".memo", memoBlockSize);
        memo->sync();
        memo->renameTo(siblingPath(path, "FPT"));
    }
    // An index left from an earlier table of this name would describe other records.
    const std::string staleIndex = siblingPath(path, "CDX");
    if (fileExists(staleIndex)) removeFile(staleIndex);
    file.renameTo(path);
    syncDirectoryOf(path);
}

uint32_t DbfTable::recordCount() {
    if (mode_ == Mode::Shared) refreshCount();
    return header_.recordCount;
}

void DbfTable::refreshCount() {
    uint8_t count[4];
    file_.readExactly(dbf::RecordCountOffset, count, sizeof count);
    uint32_t onDisk = readLE32(count);
    if (header_.recordOffset(onDisk + 1) > file_.size())
        throw XbError(ErrorCode::BadFile, "Damaged table " + file_.path() + ": record count beyond the end of the file");
    header_.recordCount = onDisk;
}

void DbfTable::fillWindow(uint32_t recno) {
    const uint32_t length = header_.recordLength;
    const uint32_t perWindow = std::max<uint32_t>(1, WindowBytes / length);
    // Walking backwards loads the window that ends at recno, forwards the one that starts there.
    uint32_t first = recno;
    if (windowCount_ && recno < windowFirst_) first = recno >= perWindow ? recno - perWindow + 1 : 1;
    const uint32_t count = std::min(perWindow, header_.recordCount - first + 1);
    window_.resize(static_cast<size_t>(count) * length);
    file_.readExactly(header_.recordOffset(first), window_.data(), window_.size());
    windowFirst_ = first;
    windowCount_ = count;
}

void DbfTable::readRecord(uint32_t recno, uint8_t* record) {
    if (recno == 0 || recno > header_.recordCount)
        throw XbError(ErrorCode::BadArgument, "No record " + std::to_string(recno) + " in " + file_.path());
    const uint32_t length = header_.recordLength;
    if (!caching()) {
        file_.readExactly(header_.recordOffset(recno), record, length);
        return;
    }
    if (!windowCount_ || recno < windowFirst_ || recno >= windowFirst_ + windowCount_) fillWindow(recno);
    std::memcpy(record, window_.data() + static_cast<size_t>(recno - windowFirst_) * length, length);
}

void DbfTable::updateWindow(uint32_t recno, const uint8_t* record) {
    if (windowCount_ && recno >= windowFirst_ && recno < windowFirst_ + windowCount_)
        std::memcpy(window_.data() + static_cast<size_t>(recno - windowFirst_) * header_.recordLength, record,
                    header_.recordLength);
}

void DbfTable::requireWritable() const {
    if (mode_ == Mode::ReadOnly) throw XbError(ErrorCode::ReadOnly, "The table " + file_.path() + " is open read-only");
}

void DbfTable::writeRecord(uint32_t recno, const uint8_t* record) {
    requireWritable();
    if (recno == 0 || recno > header_.recordCount)
        throw XbError(ErrorCode::BadArgument, "No record " + std::to_string(recno) + " in " + file_.path());
    file_.writeAt(header_.recordOffset(recno), record, header_.recordLength);
    updateWindow(recno, record);
}

void DbfTable::writeCount(uint32_t count) {
    uint8_t bytes[7];
    std::memcpy(bytes, today_, 3);
    writeLE32(bytes + 3, count);
    file_.writeAt(dbf::UpdateDateOffset, bytes, sizeof bytes);
}

uint32_t DbfTable::appendRecord(const uint8_t* record) {
    requireWritable();
    FileLockGuard guard(file_, mode_ == Mode::Shared ? HeaderLockByte : NoLock);
    if (mode_ == Mode::Shared) refreshCount();
    if (header_.recordCount == UINT32_MAX) throw XbError(ErrorCode::IoFailed, "The table " + file_.path() + " is full");
    const uint32_t recno = header_.recordCount + 1;
    std::vector<uint8_t> bytes(record, record + header_.recordLength);
    bytes.push_back(dbf::EndOfFile);
    file_.writeAt(header_.recordOffset(recno), bytes.data(), bytes.size());
    writeCount(recno);
    header_.recordCount = recno;
    if (windowCount_ && recno == windowFirst_ + windowCount_ &&
        window_.size() + header_.recordLength <= WindowBytes) {
        window_.insert(window_.end(), record, record + header_.recordLength);
        ++windowCount_;
    }
    return recno;
}

bool DbfTable::lockRecord(uint32_t recno, double seconds) {
    if (mode_ == Mode::Exclusive || lockedRecords_.count(recno)) return true;
    if (!waitForLock(file_, RecordLockBase + recno, mode_ == Mode::Shared, seconds)) return false;
    lockedRecords_.insert(recno);
    return true;
}

void DbfTable::unlockRecord(uint32_t recno) {
    if (lockedRecords_.erase(recno)) file_.unlock(RecordLockBase + recno);
}

void DbfTable::unlockAllRecords() {
    for (uint32_t recno : lockedRecords_) file_.unlock(RecordLockBase + recno);
    lockedRecords_.clear();
}

std::vector<uint8_t> DbfTable::headerBytes() const {
    std::vector<uint8_t> bytes(header_.headerLength);
    file_.readExactly(0, bytes.data(), bytes.size());
    return bytes;
}

// Copies the live records, and their memos into a fresh memo file, behind the original
// header; the originals are replaced only once the copies are complete on disk.
void DbfTable::pack(const Progress& progress) {
    if (mode_ != Mode::Exclusive)
        throw XbError(ErrorCode::NotExclusive, "Packing needs the table " + file_.path() + " opened exclusively");
    const std::string path = file_.path();
    PosixFile packed = PosixFile::create(path + ".pack");
    if (!packed.tryLock(TableLockByte, true))
        throw XbError(ErrorCode::LockFailed, "Cannot lock " + packed.path());
    std::unique_ptr<MemoFile> packedMemo = memo_ ? memo_->createEmptyLike(memo_->path() + ".pack") : nullptr;

    std::vector<uint8_t> head = headerBytes();
    std::vector<uint8_t> out;
    std::vector<uint8_t> record(header_.recordLength);
    uint64_t writeAt = header_.headerLength;
    uint32_t kept = 0;
    const uint32_t count = header_.recordCount;
    ProgressSteps steps(progress);
    for (uint32_t recno = 1; recno <= count; ++recno) {
        readRecord(recno, record.data());
        if (record[0] != dbf::DeletedFlag) {
            if (packedMemo) copyMemos(record.data(), *packedMemo);
            out.insert(out.end(), record.begin(), record.end());
            ++kept;
        }
        if (out.size() >= WindowBytes || recno == count) {
            packed.writeAt(writeAt, out.data(), out.size());
            writeAt += out.size();
            out.clear();
        }
        steps.report(recno, count);
    }
    const uint8_t eof = dbf::EndOfFile;
    packed.writeAt(writeAt, &eof, 1);
    writeLE32(head.data() + dbf::RecordCountOffset, kept);
    std::memcpy(head.data() + dbf::UpdateDateOffset, today_, 3);
    packed.writeAt(0, head.data(), head.size());
    packed.sync();
    if (packedMemo) {
        packedMemo->sync();
        const std::string memoPath = memo_->path();
        packedMemo->renameTo(memoPath);
        memo_ = std::move(packedMemo);
    }
    packed.renameTo(path);
    syncDirectoryOf(path);
    lockedRecords_.clear();
    file_ = std::move(packed);
    header_.recordCount = kept;
    windowCount_ = 0;
    steps.finish();
}

void DbfTable::copyMemos(uint8_t* record, MemoFile& target) const {
    for (const auto& field : header_.fields) {
        if (!field.isMemo()) continue;
        const uint32_t block = memoBlock(field, record);
        setMemoBlock(field, record, block ? target.write(0, memo_->read(block)) : 0);
    }
}

void DbfTable::sync() {
    if (mode_ == Mode::ReadOnly) return;
    if (memo_) memo_->sync();
    file_.sync();
}

}  // namespace xb
