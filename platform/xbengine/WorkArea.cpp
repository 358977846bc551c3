#include "WorkArea.h"

#include "DateCodec.h"
#include "DbfLayout.h"
#include "FieldCodec.h"
#include "XbError.h"

#include <algorithm>
#include <cstring>

namespace xb {

WorkArea::WorkArea(std::unique_ptr<DbfTable> table, std::string alias, int driver, const EngineSettings& settings)
    : table_(std::move(table)), alias_(std::move(alias)), driver_(driver), settings_(settings),
      record_(table_->header().recordLength, ' '), currentYear_(xb::currentYear()) {
    indexFieldNames();
    goTop();
}

WorkArea::~WorkArea() {
    // close() is the way to learn of a failed write; here there is no one left to tell.
    try {
        flush();
    } catch (const XbError&) {
    }
}

void WorkArea::close() { flush(); }

EvalContext WorkArea::contextFor(const uint8_t* record, uint32_t recno) const {
    EvalContext c;
    c.header = &header();
    c.record = record;
    c.recno = recno;
    c.exact = settings_.exact;
    c.dateFormat = settings_.dateFormat;
    c.century = settings_.century;
    c.currentYear = currentYear_;
    return c;
}

bool WorkArea::visible(const uint8_t* record, uint32_t recno) const {
    if (settings_.hideDeleted && record[0] == dbf::DeletedFlag) return false;
    return !filter_ || filter_->logical(contextFor(record, recno));
}

bool WorkArea::load(uint32_t recno) {
    table_->readRecord(recno, record_.data());
    return visible(record_.data(), recno);
}

std::unique_ptr<Expression> WorkArea::compile(const std::string& text) const {
    return Expression::compile(text, header());
}

void WorkArea::setFilter(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) {
        filter_.reset();
        return;
    }
    auto filter = compile(text);
    if (filter->type() != ExprType::Logical)
        throw XbError(ErrorCode::BadArgument, "A filter must be a logical expression: \"" + text + "\"");
    filter_ = std::move(filter);
}

const std::string& WorkArea::filterText() const {
    static const std::string none;
    return filter_ ? filter_->text() : none;
}

void WorkArea::atEnd() {
    recno_ = table_->recordCount() + 1;
    eof_ = true;
    blankRecord(header(), record_.data());
}

uint32_t WorkArea::visibleFrom(uint32_t recno, int step) {
    const uint32_t count = table_->recordCount();
    for (uint32_t r = recno; r >= 1 && r <= count; r += static_cast<uint32_t>(step))
        if (load(r)) return r;
    return 0;
}

void WorkArea::goTop() {
    flush();
    bof_ = false;
    const uint32_t r = visibleFrom(1, 1);
    if (!r) {
        atEnd();
        bof_ = true;
        return;
    }
    recno_ = r;
    eof_ = false;
}

void WorkArea::goBottom() {
    flush();
    bof_ = false;
    const uint32_t r = visibleFrom(table_->recordCount(), -1);
    if (!r) {
        atEnd();
        bof_ = true;
        return;
    }
    recno_ = r;
    eof_ = false;
}

void WorkArea::skip(long count) {
    flush();
    if (count == 0) {
        if (!eof_) load(recno_);
        return;
    }
    if (count > 0) {
        bof_ = false;
        for (long i = 0; i < count && !eof_; ++i) {
            const uint32_t r = visibleFrom(recno_ + 1, 1);
            if (!r) {
                atEnd();
                return;
            }
            recno_ = r;
        }
        return;
    }
    // Moving back from the end starts at the last record; moving back past the first
    // stays on the first visible record with the beginning flag set.
    uint32_t from = eof_ ? table_->recordCount() : recno_ - 1;
    for (long i = 0; i < -count; ++i) {
        const uint32_t r = visibleFrom(from, -1);
        if (!r) {
            goTop();
            bof_ = true;
            return;
        }
        recno_ = r;
        eof_ = false;
        from = r - 1;
    }
}

void WorkArea::go(long recno) {
    flush();
    bof_ = false;
    if (recno < 1 || static_cast<unsigned long>(recno) > table_->recordCount()) {
        atEnd();
        return;
    }
    recno_ = static_cast<uint32_t>(recno);
    eof_ = false;
    load(recno_);
}

uint32_t WorkArea::recCount() { return table_->recordCount() + (appending_ ? 1 : 0); }

void WorkArea::requireWritable() const {
    if (table_->mode() == DbfTable::Mode::ReadOnly)
        throw XbError(ErrorCode::ReadOnly, "The table " + alias_ + " is open read-only");
}

void WorkArea::requireRecord() const {
    requireWritable();
    if (eof_) throw XbError(ErrorCode::NoCurrentRecord, "There is no current record in " + alias_);
}

// At the end of the table the image is the phantom record's, which is never written.
void WorkArea::changed() { dirty_ = dirty_ || !eof_; }

void WorkArea::flush() {
    if (!dirty_) return;
    if (appending_) {
        recno_ = table_->appendRecord(record_.data());
        appending_ = false;
    } else {
        table_->writeRecord(recno_, record_.data());
    }
    dirty_ = false;
}

void WorkArea::getRecord(uint8_t* out) const { std::memcpy(out, record_.data() + 1, recSize()); }

void WorkArea::putRecord(const uint8_t* in) {
    requireRecord();
    std::memcpy(record_.data() + 1, in, recSize());
    changed();
}

void WorkArea::appendBlank() {
    requireWritable();
    flush();
    blankRecord(header(), record_.data());
    recno_ = table_->recordCount() + 1;
    bof_ = eof_ = false;
    appending_ = true;
    dirty_ = true;
}

void WorkArea::markDeleted() {
    requireRecord();
    record_[0] = dbf::DeletedFlag;
    changed();
    flush();
}

bool WorkArea::lockRecord(long recno) {
    if (recno <= 0) recno = recno_;
    if (static_cast<unsigned long>(recno) > UINT32_MAX) return false;
    return table_->lockRecord(static_cast<uint32_t>(recno), settings_.lockTimeoutSeconds);
}

void WorkArea::unlockRecord(long recno) {
    if (recno <= 0 || static_cast<unsigned long>(recno) > UINT32_MAX) table_->unlockAllRecords();
    else table_->unlockRecord(static_cast<uint32_t>(recno));
}

void WorkArea::commit() {
    flush();
    table_->sync();
}

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Field names are ASCII and compared without regard to case.
size_t nameHash(const char* name, size_t& length) {
    size_t hash = 0;
    for (length = 0; name[length]; ++length) hash = hash * 31 + static_cast<unsigned char>(upperAscii(name[length]));
    return hash;
}

bool sameName(const std::string& stored, const char* name, size_t length) {
    if (stored.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (upperAscii(stored[i]) != upperAscii(name[i])) return false;
    return true;
}

}  // namespace

// Every field call looks its field up by name, so the names go into a small hash table.
void WorkArea::indexFieldNames() {
    slots_.fill(-1);
    const auto& fields = header().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == '0') continue;
        size_t length = 0;
        size_t slot = nameHash(fields[i].name.c_str(), length) % slots_.size();
        while (slots_[slot] >= 0) slot = (slot + 1) % slots_.size();
        slots_[slot] = static_cast<int16_t>(i);
    }
}

const FieldDescriptor* WorkArea::findField(const char* name) const {
    size_t length = 0;
    const auto& fields = header().fields;
    for (size_t slot = nameHash(name, length) % slots_.size(); slots_[slot] >= 0; slot = (slot + 1) % slots_.size()) {
        const FieldDescriptor& f = fields[static_cast<size_t>(slots_[slot])];
        if (sameName(f.name, name, length)) return &f;
    }
    return nullptr;
}

const FieldDescriptor& WorkArea::field(const char* name) const {
    const FieldDescriptor* f = findField(name);
    if (!f) throw XbError(ErrorCode::UnknownField, "There is no field " + std::string(name) + " in " + alias_);
    return *f;
}

void WorkArea::fieldText(const FieldDescriptor& f, std::string& out) const {
    xb::fieldText(header(), f, record_.data(), out);
}

std::string WorkArea::dateText(const FieldDescriptor& f) const {
    if (f.type != 'D') throw XbError(ErrorCode::BadArgument, "The field " + f.name + " is not a date");
    return formatDate(parseStoredDate(fieldBytes(f, record_.data())), settings_.dateFormat, settings_.century);
}

void WorkArea::replaceText(const FieldDescriptor& f, const std::string& text) {
    if (f.isMemo()) return replaceMemo(f, text);
    requireWritable();
    putText(header(), f, record_.data(), text);
    changed();
}

void WorkArea::replaceDateText(const FieldDescriptor& f, const std::string& text) {
    requireWritable();
    auto stored = parseDateText(text, settings_.dateFormat, currentYear());
    if (!stored) throw XbError(ErrorCode::BadArgument, "\"" + text + "\" is not a date");
    putStoredDate(header(), f, record_.data(), *stored);
    changed();
}

void WorkArea::replaceLogical(const FieldDescriptor& f, bool value) {
    requireWritable();
    putLogical(header(), f, record_.data(), value);
    changed();
}

void WorkArea::replaceNumber(const FieldDescriptor& f, double value) {
    requireWritable();
    putNumber(header(), f, record_.data(), value);
    changed();
}

std::string WorkArea::memo(const FieldDescriptor& f) const {
    if (!f.isMemo()) throw XbError(ErrorCode::BadArgument, "The field " + f.name + " is not a memo");
    const uint32_t block = memoBlock(f, record_.data());
    return block ? table_->memo()->read(block) : std::string();
}

void WorkArea::replaceMemo(const FieldDescriptor& f, const std::string& text) {
    requireWritable();
    if (!f.isMemo()) throw XbError(ErrorCode::BadArgument, "The field " + f.name + " is not a memo");
    uint32_t oldBlock = 0;
    try {
        oldBlock = memoBlock(f, record_.data());
    } catch (const XbError&) {
        // A damaged pointer is simply replaced: the new text goes to the end of the file.
    }
    setMemoBlock(f, record_.data(), table_->memo()->write(oldBlock, text));
    changed();
}

void WorkArea::pack(const DbfTable::Progress& progress) {
    flush();
    table_->pack(progress);
    goTop();
}

}  // namespace xb
