#pragma once

#include "DbfHeader.h"
#include "MappedFile.h"
#include "MemoFile.h"
#include "PosixFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xb {

// One open DBF file with its memo file: whole records in and out, appends, locks and
// packing. Records are numbered from 1 and handed over whole, deletion flag first.
class DbfTable {
public:
    enum class Mode { Shared = 0, ReadOnly = 1, Exclusive = 2 };
    using Progress = std::function<void(int percent)>;

    // Opens the table and its memo file. Exclusive use fails when anyone else has the
    // table open; shared and read-only use fail while someone has it exclusively.
    DbfTable(const std::string& path, Mode mode);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Writes a new empty table (and its memo file when a field needs one), replacing a
    // file of that name unless someone has it open.
    static void create(const std::string& path, std::vector<FieldDescriptor> fields, uint32_t memoBlockSize);

    const DbfHeader& header() const { return header_; }
    const std::string& path() const { return file_.path(); }
    Mode mode() const { return mode_; }
    MemoFile* memo() const;

    uint32_t recordCount();
    void readRecord(uint32_t recno, uint8_t* record);
    void writeRecord(uint32_t recno, const uint8_t* record);
    // Writes the record after the last one, lets the caller act on its number (to add
    // its keys), then writes the new count; answers the number. durable: the record is
    // on disk before the caller acts. When that or the caller fails, the table is left
    // as it was.
    uint32_t appendRecord(const uint8_t* record, const std::function<void(uint32_t recno)>& beforeCount = {},
                          bool durable = false);
    void setStructuralIndexFlag(bool on);
    void setIndexStamp(uint32_t stamp);

    // Whole records (with a live or deleted flag) that lie past the record count of a
    // table opened exclusively: tasks its count lost, which an exclusive user takes back.
    // The one record an append was writing when a run of ours ended without closing the
    // table is not among them: it was never acknowledged, so the open puts the
    // end-of-file mark in its place.
    uint32_t recordsPastCount() const { return pastCount_; }
    // Writes a copy of the file as it is now beside it (synced, under a name no file
    // has); answers the copy's path.
    std::string keepCopy();
    // Raises the count over the records past it; synced when it returns.
    void takeBackRecordsPastCount();

    // Exclusive users mark the table in use, on disk, before they change it or its
    // index, and clear the mark when they close it cleanly: a table found marked was
    // not closed cleanly, and its index cannot be trusted.
    bool foundInUse() const { return foundInUse_; }
    void markInUse();
    // Gives back reserved room, puts right a count that named missing records, syncs,
    // and clears the mark when the caller kept the table's own index true to the table
    // (otherwise the next open rebuilds it).
    void close(bool indexCurrent);

    bool lockRecord(uint32_t recno, double seconds);
    void unlockRecord(uint32_t recno);
    void unlockAllRecords();

    void sync();
    // Rewrites the table without deleted records and the memo file without dead blocks.
    // The new files replace the old ones so that a crash leaves the old pair or the new
    // pair: a pack cut short is finished, or its copies discarded, at the next open.
    void pack(const Progress& progress);

private:
    void finishInterruptedPack();
    void findRecordsPastCount();
    bool tailIsReserve() const;
    uint32_t writePackedCopy(PosixFile& packed, MemoFile* packedMemo, const Progress& progress);
    void reopen();
    void requireWhole() const;  // refuses every use after a pack that did not finish
    void openMemo();
    void lockTable();
    void refreshCount();
    void writeCount(uint32_t count);
    void writeHeaderByte(uint32_t offset, uint8_t value);
    const uint8_t* recordAt(uint32_t recno);
    uint64_t dataEnd() const { return header_.recordOffset(header_.recordCount + 1) + 1; }
    void trimReserve();
    void requireWritable() const;
    std::vector<uint8_t> headerBytes() const;
    void copyMemos(uint8_t* record, MemoFile& target) const;

    PosixFile file_;
    Mode mode_;
    DbfHeader header_;
    std::unique_ptr<MemoFile> memo_;
    std::set<uint32_t> lockedRecords_;
    uint8_t today_[3] = {};
    // Records are read through the mapping and written with writes the I/O seam sees;
    // appends reserve room ahead.
    std::unique_ptr<MappedFile> map_;
    bool reserved_ = false;
    bool foundInUse_ = false;
    bool markedInUse_ = false;
    bool packUnfinished_ = false;
    uint32_t pastCount_ = 0;
    bool droppedAppend_ = false;  // the open dropped the append a run cut short
    uint32_t countOnDisk_ = 0;  // the count the header held when last read or written
};

}  // namespace xb
