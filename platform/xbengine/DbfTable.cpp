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

constexpr size_t PackChunkBytes = 64 * 1024;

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
    finishInterruptedPack();
    header_ = readHeader(file_);
    countOnDisk_ = header_.recordCount + header_.missingRecords;
    foundInUse_ = header_.inUse;
    map_ = std::make_unique<MappedFile>(file_);
    if (mode_ == Mode::Exclusive) findRecordsPastCount();
    // Room reserved for appends by a run that did not end cleanly is given back at close.
    reserved_ = mode_ == Mode::Exclusive && map_->size() > dataEnd() && tailIsReserve();
    openMemo();
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    today_[0] = static_cast<uint8_t>(local.tm_year % 100);
    today_[1] = static_cast<uint8_t>(local.tm_mon + 1);
    today_[2] = static_cast<uint8_t>(local.tm_mday);
}

DbfTable::~DbfTable() {
    try {
        trimReserve();
    } catch (const XbError&) {
        // The room reserved ahead stays in the file; readers go by the record count.
    }
}

namespace {

std::string packedPath(const std::string& path) { return path + ".pack"; }
// Exists once both packed copies are complete on disk: from then on they replace the
// originals, even if the renames are cut short.
std::string packDonePath(const std::string& path) { return path + ".packed"; }

}  // namespace

void DbfTable::finishInterruptedPack() {
    const std::string path = file_.path();
    const std::string done = packDonePath(path);
    const std::vector<std::string> copies = {packedPath(siblingPath(path, "FPT")), packedPath(path)};
    const bool finish = fileExists(done);
    if (!finish && (mode_ != Mode::Exclusive || std::none_of(copies.begin(), copies.end(), fileExists))) return;
    if (mode_ != Mode::Exclusive)
        throw XbError(ErrorCode::OpenFailed,
                      "The table " + path + " was being packed; open it exclusively to finish the pack");
    for (const std::string& copy : copies) {
        if (!fileExists(copy)) continue;
        if (finish) renameFile(copy, copy.substr(0, copy.size() - 5));
        else removeFile(copy);
    }
    syncDirectoryOf(path);
    if (finish) {
        removeFile(done);
        syncDirectoryOf(path);
        reopen();
    }
}

// Counts the whole records past the count. In a table found in use a single one is the
// append that was cut short, before its count was written: it goes.
void DbfTable::findRecordsPastCount() {
    const uint32_t count = header_.recordCount;
    uint32_t past = 0;
    while (count + past < UINT32_MAX) {
        const uint64_t at = header_.recordOffset(count + past + 1);
        if (at + header_.recordLength > map_->size()) break;
        const uint8_t flag = map_->data()[at];
        if (flag != dbf::LiveFlag && flag != dbf::DeletedFlag) break;
        ++past;
    }
    if (past == 1 && foundInUse_) {
        const uint8_t eof = dbf::EndOfFile;
        map_->write(dataEnd() - 1, &eof, 1);
        file_.syncData();
        droppedAppend_ = true;
        past = 0;
    }
    pastCount_ = past;
}

// Bytes past the records are this engine's to give back when they hold nothing but the
// room a run reserved (zeros), end-of-file marks its appends left and the append the open
// dropped, or when the count named records the file does not hold whole (the torn end,
// told of): other bytes may be records a count lost, and stay.
bool DbfTable::tailIsReserve() const {
    if (header_.missingRecords > 0) return true;
    const uint8_t* bytes = map_->data();
    uint64_t at = dataEnd() - 1;
    if (droppedAppend_) at += header_.recordLength;  // the dropped append's record
    for (; at < map_->size(); ++at)
        if (bytes[at] != 0 && bytes[at] != dbf::EndOfFile) return false;
    return true;
}

std::string DbfTable::keepCopy() {
    constexpr size_t Chunk = 1 << 20;
    const std::string copyPath = unusedName(file_.path(), ".bak");
    const std::string temp = copyPath + ".new";
    PosixFile copy = PosixFile::create(temp);
    try {
        for (uint64_t at = 0; at < map_->size(); at += Chunk)
            copy.writeAt(at, map_->data() + at, static_cast<size_t>(std::min<uint64_t>(Chunk, map_->size() - at)));
        copy.sync();
        copy.renameTo(copyPath);
        syncDirectoryOf(copyPath);
    } catch (...) {
        removeFile(copy.path());
        throw;
    }
    return copyPath;
}

void DbfTable::takeBackRecordsPastCount() {
    if (pastCount_ == 0) return;
    markInUse();
    writeCount(header_.recordCount + pastCount_);
    file_.syncData();
    header_.recordCount += pastCount_;
    pastCount_ = 0;
    // The place after the last record taken back is the end-of-file mark's.
    reserved_ = map_->size() >= dataEnd() && tailIsReserve();
}

// The path now names another file than the one open: open that one instead.
void DbfTable::reopen() {
    map_.reset();
    file_ = PosixFile(file_.path(), accessFor(mode_));
    lockTable();
}

// Gives back the room reserved for appends (or left by a run that did not end cleanly,
// or a torn record), unless other users still have the table mapped: only a user who
// can have the table to itself may shrink it.
void DbfTable::trimReserve() {
    if (!reserved_) return;
    if (mode_ == Mode::Shared) {
        if (!file_.tryLock(TableLockByte, true)) return;
        refreshCount();
    }
    map_->trimTo(dataEnd());
    const uint8_t eof = dbf::EndOfFile;
    map_->write(dataEnd() - 1, &eof, 1);
    reserved_ = false;
}

void DbfTable::lockTable() {
    if (!file_.tryLock(TableLockByte, mode_ == Mode::Exclusive))
        throw XbError(ErrorCode::OpenFailed, "The table " + file_.path() + " is in use by another program");
}

void DbfTable::openMemo() {
    const MemoKind kind = header_.memoKind();
    if (kind == MemoKind::None) return;
    const std::string memoPath = siblingPath(file_.path(), memoExtension(kind));
    if (isDirectory(memoPath))
        throw XbError(ErrorCode::BadFile, "The memo file " + memoPath + " of the table is a directory, not a file");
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

// Another user may have appended: take their count, and map the records they added.
void DbfTable::refreshCount() {
    if (map_->size() < dbf::HeaderSize) map_->remap();
    const uint32_t onDisk = readLE32(map_->data() + dbf::RecordCountOffset);
    if (onDisk == countOnDisk_) return;
    countOnDisk_ = onDisk;
    header_.recordCount = onDisk;
    header_.missingRecords = 0;
    if (header_.recordOffset(onDisk + 1) > map_->size()) map_->remap();
    if (header_.recordOffset(onDisk + 1) > map_->size())
        throw XbError(ErrorCode::BadFile, "Damaged table " + file_.path() + ": record count beyond the end of the file");
}

void DbfTable::requireWhole() const {
    if (packUnfinished_)
        throw XbError(ErrorCode::IoFailed, "A pack of " + file_.path() + " did not finish: open the table again to finish it");
}

MemoFile* DbfTable::memo() const {
    requireWhole();
    return memo_.get();
}

const uint8_t* DbfTable::recordAt(uint32_t recno) {
    requireWhole();
    if (recno == 0 || recno > header_.recordCount)
        throw XbError(ErrorCode::BadArgument, "No record " + std::to_string(recno) + " in " + file_.path());
    if (header_.recordOffset(recno) + header_.recordLength > map_->size())
        throw XbError(ErrorCode::BadFile, "The table " + file_.path() + " is not mapped as far as record " +
                                              std::to_string(recno));
    return map_->data() + header_.recordOffset(recno);
}

void DbfTable::readRecord(uint32_t recno, uint8_t* record) {
    std::memcpy(record, recordAt(recno), header_.recordLength);
}

void DbfTable::requireWritable() const {
    requireWhole();
    if (mode_ == Mode::ReadOnly) throw XbError(ErrorCode::ReadOnly, "The table " + file_.path() + " is open read-only");
}

void DbfTable::writeRecord(uint32_t recno, const uint8_t* record) {
    requireWritable();
    recordAt(recno);
    markInUse();
    map_->write(header_.recordOffset(recno), record, header_.recordLength);
}

void DbfTable::writeHeaderByte(uint32_t offset, uint8_t value) {
    requireWritable();
    map_->write(offset, &value, 1);
}

void DbfTable::setStructuralIndexFlag(bool on) {
    const uint8_t flags = on ? header_.tableFlags | dbf::FlagStructuralIndex : header_.tableFlags & ~dbf::FlagStructuralIndex;
    if (flags == header_.tableFlags) return;
    markInUse();
    writeHeaderByte(dbf::TableFlagsOffset, flags);
    header_.tableFlags = flags;
}

void DbfTable::setIndexStamp(uint32_t stamp) {
    markInUse();
    uint8_t bytes[4];
    writeLE32(bytes, stamp);
    map_->write(dbf::IndexStampOffset, bytes, sizeof bytes);
    header_.indexStamp = stamp;
}

void DbfTable::markInUse() {
    requireWritable();
    if (mode_ != Mode::Exclusive || markedInUse_) return;
    writeHeaderByte(dbf::InUseOffset, 1);
    file_.syncData();
    markedInUse_ = true;
}

void DbfTable::writeCount(uint32_t count) {
    uint8_t bytes[7];
    std::memcpy(bytes, today_, 3);
    writeLE32(bytes + 3, count);
    map_->write(dbf::UpdateDateOffset, bytes, sizeof bytes);
    countOnDisk_ = count;
}

// The record goes in first, then the count that makes it part of the table.
uint32_t DbfTable::appendRecord(const uint8_t* record, const std::function<void(uint32_t recno)>& beforeCount,
                                bool durable) {
    requireWritable();
    FileLockGuard guard(file_, mode_ == Mode::Shared ? HeaderLockByte : NoLock);
    if (mode_ == Mode::Shared) refreshCount();
    if (header_.recordCount == UINT32_MAX) throw XbError(ErrorCode::IoFailed, "The table " + file_.path() + " is full");
    markInUse();
    const uint32_t recno = header_.recordCount + 1;
    const uint64_t offset = header_.recordOffset(recno);
    map_->reserve(offset + header_.recordLength + 1);
    reserved_ = true;
    const uint8_t eof = dbf::EndOfFile;
    map_->write(offset, record, header_.recordLength);
    map_->write(offset + header_.recordLength, &eof, 1);
    try {
        if (durable) file_.syncData();
        if (beforeCount) beforeCount(recno);
        writeCount(recno);
    } catch (...) {
        map_->write(offset, &eof, 1);
        throw;
    }
    header_.recordCount = recno;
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

void DbfTable::pack(const Progress& progress) {
    if (mode_ != Mode::Exclusive)
        throw XbError(ErrorCode::NotExclusive, "Packing needs the table " + file_.path() + " opened exclusively");
    markInUse();
    const std::string path = file_.path();
    PosixFile packed = PosixFile::create(packedPath(path));
    std::unique_ptr<MemoFile> packedMemo;
    uint32_t kept = 0;
    try {
        if (!packed.tryLock(TableLockByte, true)) throw XbError(ErrorCode::LockFailed, "Cannot lock " + packed.path());
        packedMemo = memo_ ? memo_->createEmptyLike(packedPath(memo_->path())) : nullptr;
        kept = writePackedCopy(packed, packedMemo.get(), progress);
        PosixFile::create(packDonePath(path)).sync();
        syncDirectoryOf(path);
    } catch (...) {
        // Nothing has replaced the originals yet: the copies go.
        removeFile(packed.path());
        if (memo_) removeFile(packedPath(memo_->path()));
        throw;
    }
    try {
        // From here on the copies are the table: a step that fails is finished at the
        // next open, and until then this one refuses to go on.
        if (packedMemo) {
            packedMemo->renameTo(memo_->path());
            memo_ = std::move(packedMemo);
        }
        packed.renameTo(path);
        syncDirectoryOf(path);
        lockedRecords_.clear();
        map_.reset();
        file_ = std::move(packed);
        map_ = std::make_unique<MappedFile>(file_);
        reserved_ = false;
        header_.recordCount = kept;
        header_.missingRecords = 0;
        removeFile(packDonePath(path));
        syncDirectoryOf(path);
    } catch (...) {
        packUnfinished_ = true;
        throw;
    }
}

// Copies the live records, and their memos into a fresh memo file, behind the original
// header; both copies are on disk when it returns. Answers how many records it kept.
uint32_t DbfTable::writePackedCopy(PosixFile& packed, MemoFile* packedMemo, const Progress& progress) {
    ProgressSteps steps(progress);
    std::vector<uint8_t> head = headerBytes();
    std::vector<uint8_t> out;
    std::vector<uint8_t> record(header_.recordLength);
    uint64_t writeAt = header_.headerLength;
    uint32_t kept = 0;
    const uint32_t count = header_.recordCount;
    for (uint32_t recno = 1; recno <= count; ++recno) {
        readRecord(recno, record.data());
        if (record[0] != dbf::DeletedFlag) {
            if (packedMemo) copyMemos(record.data(), *packedMemo);
            out.insert(out.end(), record.begin(), record.end());
            ++kept;
        }
        if (out.size() >= PackChunkBytes || recno == count) {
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
    if (packedMemo) packedMemo->sync();
    steps.finish();
    return kept;
}

void DbfTable::copyMemos(uint8_t* record, MemoFile& target) const {
    for (const auto& field : header_.fields) {
        if (!field.isMemo()) continue;
        const uint32_t block = memoBlock(field, record);
        setMemoBlock(field, record, block ? target.write(memo_->read(block)) : 0);
    }
}

void DbfTable::sync() {
    if (mode_ == Mode::ReadOnly) return;
    if (memo_) memo_->sync();
    file_.syncData();
}

void DbfTable::close(bool indexCurrent) {
    if (mode_ == Mode::ReadOnly) return;
    if (mode_ == Mode::Exclusive && header_.missingRecords > 0) {
        // The count named records the file did not hold: it now names the whole ones.
        markInUse();
        writeCount(header_.recordCount);
        header_.missingRecords = 0;
    }
    trimReserve();
    sync();
    if (indexCurrent && (markedInUse_ || (mode_ == Mode::Exclusive && foundInUse_))) {
        writeHeaderByte(dbf::InUseOffset, 0);
        file_.syncData();
        markedInUse_ = foundInUse_ = false;
    }
}

}  // namespace xb
