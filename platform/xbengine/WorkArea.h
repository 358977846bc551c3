#pragma once

#include "DbfTable.h"
#include "EngineSettings.h"
#include "Expression.h"
#include "IndexOrders.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {

// One open table as the engine's caller sees it: the current record, its position in
// the controlling order (natural order or an index tag), the filter and scope that
// moves honour, and the record image the field calls read and change. Changes to the
// current record are kept in the image and written, with the keys of every open tag,
// when the record is left, committed or the area closed.
class WorkArea {
public:
    WorkArea(std::unique_ptr<DbfTable> table, std::string alias, int driver, const EngineSettings& settings);
    ~WorkArea();  // writes a changed record; errors then are lost, so callers close()
    // Writes what is pending, syncs the table, its memos and its indexes, and marks the
    // table closed cleanly.
    void close();

    const std::string& alias() const { return alias_; }
    int driver() const { return driver_; }
    DbfTable& table() { return *table_; }
    const DbfHeader& header() const { return table_->header(); }
    // What the open had to tell although the table opened, a line each: records left out
    // or taken back, why the table's own index was not opened with it.
    const std::string& openWarning() const { return openWarning_; }

    // Moving, in the controlling order
    void goTop();
    void goBottom();
    void skip(long count);
    void go(long recno);
    // Back to a place taken before (its record and end marks), without any walk: the
    // record is read again; a record no longer in the table leaves the area at the end.
    void setPlace(long recno, bool bof, bool eof);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    uint32_t recNo() const { return recno_; }
    uint32_t recCount();
    bool deleted() const { return record_[0] == '*'; }

    // Records. The image is the record without its deletion flag.
    size_t recSize() const { return record_.size() - 1; }
    uint8_t* image() { return record_.data() + 1; }
    void getRecord(uint8_t* out) const;
    void putRecord(const uint8_t* in);
    void appendBlank();
    void markDeleted();
    bool lockRecord(long recno);
    void unlockRecord(long recno);
    // Writes the changed current record and syncs what it wrote: when it returns, the
    // record, its notes and its keys are on disk.
    void commit();

    // Fields. Replacing at the end of the table changes only the phantom record's
    // image, which callers use to encode values; it is never written.
    const FieldDescriptor& field(const char* name) const;  // throws UnknownField
    const FieldDescriptor* findField(const char* name) const;
    // Fields as callers number them, from 1, without the hidden null-flags field.
    size_t fieldCount() const { return visible_.size(); }
    const FieldDescriptor* fieldNumbered(int number) const;  // nullptr outside 1..fieldCount
    void fieldText(const FieldDescriptor& field, std::string& out) const;
    std::string dateText(const FieldDescriptor& field) const;
    void replaceText(const FieldDescriptor& field, const std::string& text);
    void replaceDateText(const FieldDescriptor& field, const std::string& text);
    void replaceLogical(const FieldDescriptor& field, bool value);
    void replaceNumber(const FieldDescriptor& field, double value);
    std::string memo(const FieldDescriptor& field) const;
    void replaceMemo(const FieldDescriptor& field, const std::string& text);

    // Filter: records that fail it are passed over by every move. An empty text clears it.
    void setFilter(const std::string& text);
    const std::string& filterText() const;
    // A compiled expression evaluated on the current record.
    std::unique_ptr<Expression> compile(const std::string& text) const;
    EvalContext context() const { return contextFor(record_.data(), recno_); }

    // Indexes
    IndexOrders& orders() { return orders_; }
    int openIndex(const std::string& path);
    // Builds a tag from every record (an empty path means the table's own index) and
    // makes it the controlling order; answers its order number. What it wrote is synced
    // when it returns.
    int indexTag(const std::string& path, const std::string& tag, const std::string& key,
                 const std::string& condition, bool descending, const DbfTable::Progress& progress);
    void closeIndexes();
    int controllingOrder() const { return controlling_; }
    void setOrder(int order);  // 0 = natural order
    std::string keyData() const;
    bool seek(const std::string& key);  // leaves the area on the record found, or per soft seek
    void setScope(const std::optional<std::string>& low, const std::optional<std::string>& high);
    // Where the current record stands among those the moves meet, from 0 (the first) to
    // 1 (the end), estimated from the controlling tag's tree: the same cost for any
    // number of records. goPosition moves to the visible record about that far in.
    double position();
    void goPosition(double fraction);

    // Packs the table and rebuilds its open tags; what it wrote is synced when it returns.
    void pack(const DbfTable::Progress& progress);
    // Writes the changed current record, if any, with its keys; a change that fails is
    // given up whole. durable: a new record is on disk before the count that adds it.
    void flush(bool durable = false);
    // Damage met in the table's own index by a change that was kept all the same (the
    // index is then built anew at the next open, if not before); handed out once.
    std::string takeIndexDamage() { return std::exchange(indexDamage_, std::string()); }

private:
    void indexFieldNames();
    void goEnd(bool top);
    void openStructuralIndex();
    void setStructuralIndexAside(const std::string& path, const std::string& reason);
    void note(const std::string& text);
    bool visible(const uint8_t* record, uint32_t recno) const;
    EvalContext contextFor(const uint8_t* record, uint32_t recno) const;
    bool load(uint32_t recno);  // answers whether the record is visible
    void atEnd();
    void requireWritable();  // and marks the table in use
    void requireRecord();
    void writeChange(bool durable);
    void writeKeys(const uint8_t* before, uint32_t recno);
    void giveUpChange();
    void noteMissingRecords();
    void stampStructuralIndex(CdxFile& file);
    void checkKeyRules(CdxFile& file);
    void changed();
    uint32_t visibleFrom(uint32_t recno, int step);  // 0 when none
    void buildTag(CdxTag& tag, const DbfTable::Progress& progress);

    // Moving in index order
    CdxTag* controlling() const { return orders_.order(controlling_); }
    std::string currentKey() const;
    TagPosition cursorAtCurrent(bool& onCurrent);
    bool walk(TagPosition position, bool forward);
    void step(TagPosition& position, bool forward) const;
    bool beyondScope(std::string_view key, bool forward) const;
    void deriveFilterRange();
    TagPosition orderedStart(bool top) const;
    const std::optional<std::string>& lowestKey() const;
    const std::optional<std::string>& highestKey() const;
    std::pair<double, double> orderedStretch() const;
    bool atEndOfVisible(bool forward);
    void orderedSkip(long count);
    void orderedMove(const std::function<void()>& move);
    void distrustStructuralIndex();
    bool seekInOrder(const std::string& text);

    std::unique_ptr<DbfTable> table_;
    std::string alias_;
    int driver_;
    const EngineSettings& settings_;
    std::vector<uint8_t> record_;
    std::vector<uint8_t> saved_;  // the current record as the file has it
    uint32_t recno_ = 1;
    bool bof_ = false;
    bool eof_ = false;
    bool dirty_ = false;
    bool appending_ = false;  // the current record is new and not yet written
    size_t firstSlot(uint64_t hash) const;

    std::vector<int16_t> slots_;  // field indexes by name hash, -1 for an empty slot
    int slotBits_ = 4;
    std::vector<uint16_t> visible_;  // indexes of the fields callers see, in order
    std::unique_ptr<Expression> filter_;
    int currentYear_;
    IndexOrders orders_;
    int controlling_ = 0;
    TagPosition cursor_;  // where the current record stands in the controlling tag
    uint64_t cursorChanges_ = 0;  // the tag's change count when cursor_ was taken
    std::optional<std::string> scopeLow_, scopeHigh_;
    std::optional<std::string> filterLow_, filterHigh_;  // bounds the filter puts on the key
    std::string openWarning_;
    std::string indexDamage_;
    // The table's own index (or its absence) matches the table: otherwise the table is
    // left marked in use at close, so that the next open builds the index anew.
    bool structuralIndexCurrent_ = true;
};

}  // namespace xb
