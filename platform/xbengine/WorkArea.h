#pragma once

#include "DbfTable.h"
#include "EngineSettings.h"
#include "Expression.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xb {

// One open table as the engine's caller sees it: the current record, its position
// in natural order and the record image the field calls read and change. Changes to
// the current record are kept in the image and written when the record is left,
// committed or the area closed.
class WorkArea {
public:
    WorkArea(std::unique_ptr<DbfTable> table, std::string alias, int driver, const EngineSettings& settings);
    ~WorkArea();  // writes a changed record; errors then are lost, so callers close()
    void close();

    const std::string& alias() const { return alias_; }
    int driver() const { return driver_; }
    DbfTable& table() { return *table_; }
    const DbfHeader& header() const { return table_->header(); }

    // Moving
    void goTop();
    void goBottom();
    void skip(long count);
    void go(long recno);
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
    void commit();

    // Fields. Replacing at the end of the table changes only the phantom record's
    // image, which callers use to encode values; it is never written.
    const FieldDescriptor& field(const char* name) const;  // throws UnknownField
    const FieldDescriptor* findField(const char* name) const;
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

    void pack(const DbfTable::Progress& progress);
    // Writes the changed current record, if any, to the table.
    void flush();

private:
    void indexFieldNames();
    bool visible(const uint8_t* record, uint32_t recno) const;
    EvalContext contextFor(const uint8_t* record, uint32_t recno) const;
    bool load(uint32_t recno);  // answers whether the record is visible
    void atEnd();
    void requireWritable() const;
    void requireRecord() const;
    void changed();
    uint32_t visibleFrom(uint32_t recno, int step);  // 0 when none

    std::unique_ptr<DbfTable> table_;
    std::string alias_;
    int driver_;
    const EngineSettings& settings_;
    std::vector<uint8_t> record_;
    uint32_t recno_ = 1;
    bool bof_ = false;
    bool eof_ = false;
    bool dirty_ = false;
    bool appending_ = false;  // the current record is new and not yet written
    std::array<int16_t, 512> slots_;  // field indexes by name hash; twice the most fields
    std::unique_ptr<Expression> filter_;
    int currentYear_;
};

}  // namespace xb
