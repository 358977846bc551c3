#include "WorkArea.h"

#include "CaseMapping.h"
#include "CdxLayout.h"
#include "DateCodec.h"
#include "DbfLayout.h"
#include "FieldCodec.h"
#include "SiblingFile.h"
#include "XbError.h"

#include <algorithm>
#include <random>
#include <cstdio>
#include <cstring>

namespace xb {

WorkArea::WorkArea(std::unique_ptr<DbfTable> table, std::string alias, int driver, const EngineSettings& settings)
    : table_(std::move(table)), alias_(std::move(alias)), driver_(driver), settings_(settings),
      record_(table_->header().recordLength, ' '), saved_(record_), currentYear_(xb::currentYear()),
      orders_(table_->header(), [this](const uint8_t* record, uint32_t recno) { return contextFor(record, recno); },
              table_->mode() == DbfTable::Mode::Exclusive) {
    indexFieldNames();
    // Records past the count are taken back once a copy of the file as found is safe and
    // the index that lacks them is out of the way.
    const uint32_t pastCount = table_->recordsPastCount();
    const std::string copy = pastCount ? table_->keepCopy() : std::string();
    if (driver_ == 2 || driver_ == 12) openStructuralIndex();  // the drivers that keep a compound index
    else structuralIndexCurrent_ = !fileExists(siblingPath(table_->path(), "CDX"));
    if (pastCount) {
        table_->takeBackRecordsPastCount();
        note("The table " + table_->path() + " held " + std::to_string(pastCount) + " whole record" +
             (pastCount == 1 ? "" : "s") + " past its record count: " + (pastCount == 1 ? "it was" : "they were") +
             " taken back into the table, and the file as it was found is kept as " + fileName(copy));
    }
    noteMissingRecords();
    goTop();
}

void WorkArea::note(const std::string& text) { openWarning_ += (openWarning_.empty() ? "" : "\n") + text; }

// The table's own index opens with it. One that cannot be trusted (damaged, left by a
// run that did not close the table, or built for another table) is set aside when the
// table is ours alone, so that the caller sees it missing and builds it anew; the
// table opens without it either way.
void WorkArea::openStructuralIndex() {
    const std::string path = siblingPath(table_->path(), "CDX");
    if (isDirectory(path)) return setStructuralIndexAside(path, "The index " + path + " is a directory, not a file");
    if (!fileExists(path)) return;
    const bool exclusive = table_->mode() == DbfTable::Mode::Exclusive;
    if (table_->foundInUse() || table_->header().missingRecords > 0 || table_->recordsPastCount() > 0) {
        // The index of a run that did not close the table may lack its last changes, that
        // of a torn table holds keys of records it lost, and that of a table whose count
        // lost records lacks theirs: it is only ever built anew.
        if (!exclusive) {
            note("The index " + path + " may be out of date; the table was opened without it");
            return;
        }
        try {
            removeFile(path);
            table_->setStructuralIndexFlag(false);
        } catch (const XbError& e) {
            note("The index " + path + " may be out of date and could not be removed: " + e.what());
            structuralIndexCurrent_ = false;
        }
        return;
    }
    try {
        orders_.open(path, table_->mode() != DbfTable::Mode::ReadOnly);
        const uint32_t stamp = table_->header().indexStamp;
        if (stamp != 0 && orders_.file(path)->tableStamp() != stamp)
            throw XbError(ErrorCode::BadFile, "The index " + path + " was built for another table");
        checkKeyRules(*orders_.file(path));
    } catch (const XbError& e) {
        orders_.closeAll();
        setStructuralIndexAside(path, e.what());
    }
}

// An index that cannot be opened is left out; when the table is ours alone it is also
// renamed, so that the caller finds it missing and builds it anew. The name takes the
// place of an index set aside before, unless a directory has it.
void WorkArea::setStructuralIndexAside(const std::string& path, const std::string& reason) {
    std::string text = reason + "; the table was opened without it";
    if (table_->mode() == DbfTable::Mode::Exclusive) {
        try {
            const bool directory = isDirectory(path) || isDirectory(path + ".bad");
            const std::string aside = directory ? unusedName(path, ".bad") : path + ".bad";
            renameFile(path, aside);
            text += " and the file renamed " + fileName(aside);
            table_->setStructuralIndexFlag(false);
        } catch (const XbError&) {
            text += ", and it could not be set aside";
        }
    }
    note(text);
}

// A new structural index and its table share a fresh stamp, so that an index of
// another table, or one older than the last rebuild, is known at open.
void WorkArea::stampStructuralIndex(CdxFile& file) {
    std::random_device random;
    uint32_t stamp = 0;
    while (stamp == 0) stamp = random();
    file.setTableStamp(stamp);
    table_->setIndexStamp(stamp);
}

// Indexes built before UPPER and LOWER knew the accented letters of Windows-1252 may
// hold keys the engine now computes otherwise. Their case-changing tags are read once:
// when no key holds such a letter the file is marked as following the rules, otherwise
// it cannot be kept up to date and is refused (and so rebuilt by its owner).
void WorkArea::checkKeyRules(CdxFile& file) {
    if (file.keyRules() >= cdx::CurrentKeyRules || header().codePage != dbf::CodePageWindows1252) return;
    const CaseTable& upper = upperCaseTable(header().codePage);
    const CaseTable& lower = lowerCaseTable(header().codePage);
    for (const auto& tag : file.tags()) {
        std::string key = tag->keyText();
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool usesUpper = key.find("UPPER") != std::string::npos, usesLower = key.find("LOWER") != std::string::npos;
        if (!usesUpper && !usesLower) continue;
        if (tag->anyKeyByte([&](uint8_t b) { return b >= 0x80 && ((usesUpper && upper[b] != b) || (usesLower && lower[b] != b)); }))
            throw XbError(ErrorCode::BadFile, "The index " + file.path() + " was built when UPPER and LOWER knew only ASCII letters");
    }
    if (file.writable()) file.setKeyRules(cdx::CurrentKeyRules);
}

// Records the count named that the file does not hold are told of, once.
void WorkArea::noteMissingRecords() {
    const uint32_t missing = table_->header().missingRecords;
    if (missing == 0) return;
    const uint32_t whole = table_->header().recordCount;
    std::string text = "The table " + table_->path() + " ends inside record " + std::to_string(whole + 1) + ": ";
    text += missing == 1 ? "that record was incomplete and is left out"
                         : "records " + std::to_string(whole + 1) + " to " + std::to_string(whole + missing) +
                               " were incomplete and are left out";
    openWarning_ = openWarning_.empty() ? text : text + "\n" + openWarning_;
}

WorkArea::~WorkArea() {
    // close() is the way to learn of a failed write; here there is no one left to tell.
    // Without it the table stays marked in use, and its index is rebuilt at the next open.
    try {
        flush();
    } catch (const XbError&) {
    }
}

void WorkArea::close() {
    flush();
    orders_.close();
    table_->close(structuralIndexCurrent_);
}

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
    std::memcpy(saved_.data(), record_.data(), record_.size());
    return visible(record_.data(), recno);
}

std::unique_ptr<Expression> WorkArea::compile(const std::string& text) const {
    return Expression::compile(text, header());
}

void WorkArea::setFilter(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) {
        filter_.reset();
        deriveFilterRange();
        return;
    }
    auto filter = compile(text);
    if (filter->type() != ExprType::Logical)
        throw XbError(ErrorCode::BadArgument, "A filter must be a logical expression: \"" + text + "\"");
    filter_ = std::move(filter);
    deriveFilterRange();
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

void WorkArea::goTop() { goEnd(true); }

void WorkArea::goBottom() { goEnd(false); }

// To the first (top) or last visible record; with none, at both ends at once.
void WorkArea::goEnd(bool top) {
    flush();
    bof_ = false;
    auto found = [&] {
        if (controlling()) return walk(orderedStart(top), top);
        const uint32_t r = top ? visibleFrom(1, 1) : visibleFrom(table_->recordCount(), -1);
        if (r) {
            recno_ = r;
            eof_ = false;
        }
        return r != 0;
    };
    orderedMove([&] {
        if (!found()) {
            atEnd();
            bof_ = true;
        }
    });
}

void WorkArea::skip(long count) {
    flush();
    if (count == 0) {
        if (!eof_) load(recno_);
        return;
    }
    if (controlling()) return orderedMove([&] { orderedSkip(count); });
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

void WorkArea::setPlace(long recno, bool bof, bool eof) {
    flush();
    cursor_ = {};
    if (eof || recno < 1 || static_cast<unsigned long>(recno) > table_->recordCount()) {
        atEnd();
    } else {
        recno_ = static_cast<uint32_t>(recno);
        eof_ = false;
        load(recno_);
    }
    bof_ = bof;
}

uint32_t WorkArea::recCount() { return table_->recordCount() + (appending_ ? 1 : 0); }

void WorkArea::requireWritable() {
    if (table_->mode() == DbfTable::Mode::ReadOnly)
        throw XbError(ErrorCode::ReadOnly, "The table " + alias_ + " is open read-only");
    orders_.requireMaintainable();
    table_->markInUse();
}

void WorkArea::requireRecord() {
    requireWritable();
    if (eof_) throw XbError(ErrorCode::NoCurrentRecord, "There is no current record in " + alias_);
}

// At the end of the table the image is the phantom record's, which is never written.
void WorkArea::changed() { dirty_ = dirty_ || !eof_; }

// The record goes to the file first, then its keys, then (for a new record) the count.
// A change that fails anywhere is given up whole: the table and every tag stay as they
// were, and the area is back on the record as the file has it.
void WorkArea::flush(bool durable) {
    if (!dirty_) return;
    try {
        writeChange(durable);
    } catch (const XbError& e) {
        giveUpChange();
        if (e.code() == ErrorCode::DamagedIndex) distrustStructuralIndex();
        throw;
    } catch (...) {
        giveUpChange();
        throw;
    }
    std::memcpy(saved_.data(), record_.data(), record_.size());
    dirty_ = false;
}

void WorkArea::writeChange(bool durable) {
    if (appending_) {
        recno_ = table_->appendRecord(
            record_.data(), [this](uint32_t recno) { writeKeys(nullptr, recno); }, durable);
        appending_ = false;
        return;
    }
    table_->writeRecord(recno_, record_.data());
    try {
        writeKeys(saved_.data(), recno_);
    } catch (...) {
        try {
            table_->writeRecord(recno_, saved_.data());
        } catch (const XbError&) {
            structuralIndexCurrent_ = false;  // the record changed, its keys did not
        }
        throw;
    }
}

// Damage met in the table's own index costs the index, never the change: when the table
// is ours alone the index is marked to be built anew, and the damage is kept for the
// caller, who builds it; the record stays as written.
void WorkArea::writeKeys(const uint8_t* before, uint32_t recno) {
    try {
        orders_.recordWritten(before, record_.data(), recno);
    } catch (const XbError& e) {
        const bool ours = table_->mode() == DbfTable::Mode::Exclusive && orders_.file(siblingPath(table_->path(), "CDX"));
        if (e.code() != ErrorCode::DamagedIndex || !ours) throw;
        distrustStructuralIndex();
        indexDamage_ = e.what();
    }
}

void WorkArea::giveUpChange() {
    dirty_ = false;
    cursor_ = {};
    if (appending_) {
        appending_ = false;
        atEnd();
        return;
    }
    std::memcpy(record_.data(), saved_.data(), record_.size());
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

// A new note is on disk before the record that points to it, and a new record before
// the count that makes it part of the table; the keys are written with the record and
// synced last (an index a crash left behind is built anew, whatever it holds).
void WorkArea::commit() {
    if (table_->memo()) table_->memo()->sync();
    flush(true);
    table_->sync();
    orders_.sync();
}

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Field names are ASCII and compared without regard to case. Names often differ only in
// a digit at the end, so the hash mixes every bit before its top bits pick the slot.
uint64_t nameHash(const char* name, size_t& length) {
    uint64_t hash = 14695981039346656037ULL;
    for (length = 0; name[length]; ++length) hash = (hash ^ static_cast<unsigned char>(upperAscii(name[length]))) * 1099511628211ULL;
    return hash * 0x9E3779B97F4A7C15ULL;
}

bool sameName(const std::string& stored, const char* name, size_t length) {
    if (stored.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (upperAscii(stored[i]) != upperAscii(name[i])) return false;
    return true;
}

}  // namespace

// Every field call looks its field up by name, so the names go into a small hash table
// with at least twice as many slots as fields.
void WorkArea::indexFieldNames() {
    slotBits_ = 4;
    while ((size_t{1} << slotBits_) < 2 * header().fields.size()) ++slotBits_;
    slots_.assign(size_t{1} << slotBits_, -1);
    visible_.clear();
    const auto& fields = header().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == '0') continue;
        visible_.push_back(static_cast<uint16_t>(i));
        size_t length = 0;
        size_t slot = firstSlot(nameHash(fields[i].name.c_str(), length));
        while (slots_[slot] >= 0) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = static_cast<int16_t>(i);
    }
}

size_t WorkArea::firstSlot(uint64_t hash) const { return static_cast<size_t>(hash >> (64 - slotBits_)); }

const FieldDescriptor* WorkArea::fieldNumbered(int number) const {
    if (number < 1 || static_cast<size_t>(number) > visible_.size()) return nullptr;
    return &header().fields[visible_[static_cast<size_t>(number - 1)]];
}

const FieldDescriptor* WorkArea::findField(const char* name) const {
    size_t length = 0;
    const auto& fields = header().fields;
    for (size_t slot = firstSlot(nameHash(name, length)); slots_[slot] >= 0; slot = (slot + 1) & (slots_.size() - 1)) {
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
    setMemoBlock(f, record_.data(), table_->memo()->write(text));
    changed();
}

void WorkArea::pack(const DbfTable::Progress& progress) {
    requireWritable();
    flush();
    const int tags = orders_.count();
    // Packing and rebuilding each tag share the percentages.
    auto part = [&](int index) -> DbfTable::Progress {
        if (!progress) return {};
        return [&, index](int percent) {
            const int total = (index * 100 + percent) / (tags + 1);
            if (total > 0) progress(total);
        };
    };
    // Until every tag is built anew the index does not match the packed table.
    const bool wasCurrent = structuralIndexCurrent_;
    structuralIndexCurrent_ = tags == 0 && wasCurrent;
    table_->pack(part(0));
    for (int order = 1; order <= tags; ++order) buildTag(*orders_.order(order), part(order));
    orders_.sync();
    structuralIndexCurrent_ = wasCurrent;
    goTop();
}

}  // namespace xb

namespace xb {

// --- index orders ------------------------------------------------------------------

int WorkArea::openIndex(const std::string& path) {
    flush();
    const int first = orders_.open(path, table_->mode() != DbfTable::Mode::ReadOnly);
    return first;
}

void WorkArea::closeIndexes() {
    flush();
    // Changes from here on do not reach the table's own index, if it was open.
    if (orders_.file(siblingPath(table_->path(), "CDX"))) structuralIndexCurrent_ = false;
    orders_.closeAll();
    controlling_ = 0;
    cursor_ = {};
    deriveFilterRange();
}

void WorkArea::setOrder(int order) {
    flush();
    if (order < 0 || order > orders_.count())
        throw XbError(ErrorCode::BadArgument, "There is no order " + std::to_string(order));
    if (CdxTag* tag = orders_.order(order); tag && !tag->usable())
        throw XbError(ErrorCode::Unsupported, "The tag " + tag->name() + " cannot be used: " + tag->unusableReason());
    controlling_ = order;
    cursor_ = {};
    deriveFilterRange();
}

void WorkArea::buildTag(CdxTag& tag, const DbfTable::Progress& progress) {
    const uint32_t count = table_->recordCount();
    const uint32_t length = tag.keyLength();
    std::vector<char> keys;
    std::vector<uint32_t> recnos;
    std::vector<uint8_t> record(header().recordLength);
    int reported = 0;
    for (uint32_t recno = 1; recno <= count; ++recno) {
        table_->readRecord(recno, record.data());
        if (auto key = tag.keyOf(contextFor(record.data(), recno))) {
            keys.insert(keys.end(), key->begin(), key->end());
            recnos.push_back(recno);
        }
        const int percent = static_cast<int>(uint64_t{recno} * 90 / count);
        if (progress && percent > reported) progress(reported = percent);
    }
    std::vector<uint32_t> order(recnos.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = std::memcmp(&keys[size_t{a} * length], &keys[size_t{b} * length], length);
        return c != 0 ? c < 0 : recnos[a] < recnos[b];
    });
    tag.buildFrom(keys, recnos, order);
    if (progress) progress(100);
}

int WorkArea::indexTag(const std::string& path, const std::string& name, const std::string& keyText,
                       const std::string& condition, bool descending, const DbfTable::Progress& progress) {
    requireWritable();
    flush();
    if (name.empty() || name.size() > 10) throw XbError(ErrorCode::BadArgument, "A tag name has 1 to 10 characters");
    // Check both expressions before the index file is touched.
    std::vector<uint8_t> blank(header().recordLength);
    blankRecord(header(), blank.data());
    const auto key = compile(keyText);
    if (!condition.empty() && compile(condition)->type() != ExprType::Logical)
        throw XbError(ErrorCode::BadArgument, "A FOR condition must be logical: \"" + condition + "\"");
    const KeyShape shape = keyShapeFor(*key, contextFor(blank.data(), 0), false);

    const bool structural = path.empty();
    const std::string file = structural ? siblingPath(table_->path(), "CDX") : path;
    bool createdFile = false;
    if (!orders_.file(file)) {
        if (fileExists(file)) {
            orders_.open(file, true);
        } else {
            orders_.create(file);
            createdFile = true;
        }
    }
    CdxTag& tag = orders_.file(file)->addTag(name, keyText, condition, descending, shape.length);
    tag.bind(header(), contextFor(blank.data(), 0));
    if (!tag.usable()) throw XbError(ErrorCode::BadArgument, "The tag " + name + " cannot be built: " + tag.unusableReason());
    if (structural && createdFile) stampStructuralIndex(*orders_.file(file));
    orders_.rescan();
    // A tag half built does not match the table; a new file of the table's own index does
    // once its tags are built.
    const bool wasCurrent = structural ? structuralIndexCurrent_ || createdFile : structuralIndexCurrent_;
    if (structural) structuralIndexCurrent_ = false;
    buildTag(tag, progress);
    structuralIndexCurrent_ = wasCurrent;
    if (structural) table_->setStructuralIndexFlag(true);
    orders_.sync();
    table_->sync();
    setOrder(orders_.orderOf(&tag));
    goTop();
    return controlling_;
}

std::string WorkArea::currentKey() const { return controlling()->keyIgnoringFor(context()); }

std::string WorkArea::keyData() const {
    CdxTag* tag = controlling();
    if (!tag) return {};
    if (tag->keyShape().kind == KeyShape::Kind::Text) return currentKey().substr(tag->keyShape().nullable ? 1 : 0);
    std::string text;
    anyAsText(tag->keyExpression().root(), context(), text);
    return text;
}

// Steps in the order the caller sees: stored order, or its reverse for descending tags.
void WorkArea::step(TagPosition& position, bool forward) const {
    if (forward != controlling()->descending()) controlling()->next(position);
    else controlling()->prev(position);
}

// Whether a key lies past the scope in the direction of the walk, so nothing further
// can be in it.
bool WorkArea::beyondScope(std::string_view key, bool forward) const {
    const bool upward = forward != controlling()->descending();
    auto above = [&](const std::optional<std::string>& high) { return high && compareWithSearch(key, *high) > 0; };
    auto below = [&](const std::optional<std::string>& low) { return low && compareWithSearch(key, *low) < 0; };
    return upward ? above(scopeHigh_) || above(filterHigh_) : below(scopeLow_) || below(filterLow_);
}

// Where a filter bounds the leading field of the controlling key, the walk keeps to
// those keys instead of testing the filter on every record of the order.
void WorkArea::deriveFilterRange() {
    filterLow_.reset();
    filterHigh_.reset();
    CdxTag* tag = controlling();
    if (!tag || !filter_ || tag->descending() || tag->keyShape().kind != KeyShape::Kind::Text || tag->keyShape().nullable) return;
    const FieldDescriptor* lead = leadingField(tag->keyExpression().root());
    if (!lead) return;
    const FieldRange range = fieldRange(filter_->root(), *lead);
    filterLow_ = range.low;
    filterHigh_ = range.high;
}

// The keys the scope and the filter leave to the controlling order, at either end.
const std::optional<std::string>& WorkArea::lowestKey() const {
    return scopeLow_ && (!filterLow_ || *scopeLow_ > *filterLow_) ? scopeLow_ : filterLow_;
}

const std::optional<std::string>& WorkArea::highestKey() const {
    return scopeHigh_ && (!filterHigh_ || *scopeHigh_ < *filterHigh_) ? scopeHigh_ : filterHigh_;
}

TagPosition WorkArea::orderedStart(bool top) const {
    CdxTag& tag = *controlling();
    const bool lowEnd = top != tag.descending();
    if (lowEnd) {
        const auto& low = lowestKey();
        return low ? tag.lowerBoundPrefix(*low) : tag.first();
    }
    const auto& high = highestKey();
    if (!high) return tag.last();
    TagPosition p = tag.upperBoundPrefix(*high);
    if (!p.valid()) return tag.last();
    tag.prev(p);
    return p;
}

// Walks from position until a visible record within the scope; answers whether it found one.
bool WorkArea::walk(TagPosition position, bool forward) {
    const uint32_t count = table_->recordCount();
    for (; position.valid(); step(position, forward)) {
        const CdxEntry& entry = position.entry();
        if (beyondScope(entry.key, forward)) return false;
        if (beyondScope(entry.key, !forward)) continue;
        if (entry.recno == 0 || entry.recno > count || !load(entry.recno)) continue;
        recno_ = entry.recno;
        eof_ = false;
        cursor_ = std::move(position);
        cursorChanges_ = controlling()->changes();
        return true;
    }
    return false;
}

// The place of the current record in the tag, or of the key after it when the record
// is not in the tag (its FOR condition fails).
TagPosition WorkArea::cursorAtCurrent(bool& onCurrent) {
    if (cursor_.valid() && cursor_.entry().recno == recno_ && cursorChanges_ == controlling()->changes()) {
        onCurrent = true;
        return cursor_;
    }
    TagPosition p = controlling()->lowerBound(currentKey(), recno_);
    onCurrent = p.valid() && p.entry().recno == recno_;
    return p;
}

void WorkArea::orderedSkip(long count) {
    const bool forward = count > 0;
    for (long i = 0; i < (forward ? count : -count); ++i) {
        TagPosition p;
        if (eof_) {
            if (forward) return;
            p = orderedStart(false);
        } else {
            bool onCurrent = false;
            p = cursorAtCurrent(onCurrent);
            const bool ascending = !controlling()->descending();
            // The position is the current record or the entry just after it in stored order.
            if (!p.valid() && forward != ascending) p = controlling()->last();
            else if (onCurrent || forward != ascending) step(p, forward);
        }
        if (walk(std::move(p), forward)) continue;
        if (forward) {
            atEnd();
        } else {
            goTop();
            bof_ = true;
        }
        return;
    }
    bof_ = false;
}

// A move through a damaged index leaves the area at both ends of the table, so that a
// caller's walk in either direction stops, and reports the damage.
void WorkArea::orderedMove(const std::function<void()>& move) {
    try {
        move();
    } catch (const XbError& e) {
        if (e.code() == ErrorCode::BadFile || e.code() == ErrorCode::DamagedIndex) {
            atEnd();
            bof_ = true;
        }
        if (e.code() == ErrorCode::DamagedIndex) distrustStructuralIndex();
        throw;
    }
}

// Damage found in the table's own index makes it one to build anew: should the caller
// not rebuild it now, the table is left marked in use, and the next open does.
void WorkArea::distrustStructuralIndex() {
    if (table_->mode() != DbfTable::Mode::Exclusive || !orders_.file(siblingPath(table_->path(), "CDX"))) return;
    structuralIndexCurrent_ = false;
    try {
        table_->markInUse();
    } catch (const XbError&) {
        // The damage is what the caller hears of; a table that cannot be marked fails
        // its next change with that reason.
    }
}

bool WorkArea::seek(const std::string& text) {
    bool found = false;
    orderedMove([&] { found = seekInOrder(text); });
    return found;
}

bool WorkArea::seekInOrder(const std::string& text) {
    flush();
    CdxTag* tag = controlling();
    if (!tag) throw XbError(ErrorCode::BadArgument, "Seeking needs a controlling index order");
    const std::string search = searchKey(text, tag->keyShape(), settings_.exact, settings_.dateFormat, currentYear_);
    bof_ = false;
    const uint32_t count = table_->recordCount();
    for (TagPosition p = tag->lowerBoundPrefix(search); p.valid(); tag->next(p)) {
        const CdxEntry& entry = p.entry();
        const bool inScope = !beyondScope(entry.key, true) && !beyondScope(entry.key, false);
        if (!inScope || entry.recno == 0 || entry.recno > count || !load(entry.recno)) continue;
        const bool found = compareWithSearch(entry.key, search) == 0;
        if (!found && !settings_.softSeek) break;
        recno_ = entry.recno;
        eof_ = false;
        cursor_ = std::move(p);
        cursorChanges_ = tag->changes();
        return found;
    }
    atEnd();
    return false;
}

// The stretch of the controlling tag the scope and the filter leave, as fractions.
std::pair<double, double> WorkArea::orderedStretch() const {
    const CdxTag& tag = *controlling();
    const auto& low = lowestKey();
    const auto& high = highestKey();
    const double from = low ? tag.fractionBefore([&](const CdxEntry& e) { return compareWithSearch(e.key, *low) >= 0; }) : 0.0;
    const double to = high ? tag.fractionBefore([&](const CdxEntry& e) { return compareWithSearch(e.key, *high) > 0; }) : 1.0;
    return {from, std::max(from, to)};
}

// Whether no visible record follows (or, backwards, comes before) the current one; the
// area stays where it was.
bool WorkArea::atEndOfVisible(bool forward) {
    const uint32_t here = recno_;
    skip(forward ? 1 : -1);
    const bool end = forward ? eof_ : bof_;
    go(here);
    return end;
}

double WorkArea::position() {
    flush();
    if (eof_) return 1.0;
    // The thumb of a scroll bar reaches both ends, whatever the filter leaves out.
    if (atEndOfVisible(true)) return 1.0;
    if (atEndOfVisible(false)) return 0.0;
    const uint32_t count = table_->recordCount();
    if (!controlling()) return count > 1 ? static_cast<double>(recno_ - 1) / (count - 1) : 0.0;
    double fraction = 0;
    orderedMove([&] {
        const auto [from, to] = orderedStretch();
        const std::string key = currentKey();
        const double here =
            controlling()->fractionBefore([&](const CdxEntry& e) { return compareEntries(e, key, recno_) >= 0; });
        fraction = to > from ? std::clamp((here - from) / (to - from), 0.0, 1.0) : 0.0;
    });
    return controlling()->descending() ? 1.0 - fraction : fraction;
}

void WorkArea::goPosition(double fraction) {
    flush();
    fraction = std::clamp(fraction, 0.0, 1.0);
    bof_ = false;
    if (!controlling()) {
        const uint32_t count = table_->recordCount();
        const uint32_t r = count ? visibleFrom(1 + static_cast<uint32_t>(fraction * (count - 1)), 1) : 0;
        if (r) {
            recno_ = r;
            eof_ = false;
        } else {
            goBottom();
        }
        return;
    }
    orderedMove([&] {
        const auto [from, to] = orderedStretch();
        const double stored = controlling()->descending() ? 1.0 - fraction : fraction;
        if (!walk(controlling()->atFraction(from + stored * (to - from)), true)) goBottom();
    });
}

void WorkArea::setScope(const std::optional<std::string>& low, const std::optional<std::string>& high) {
    flush();
    auto bound = [&](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text || !controlling()) return std::nullopt;
        return searchKey(*text, controlling()->keyShape(), false, settings_.dateFormat, currentYear_);
    };
    scopeLow_ = bound(low);
    scopeHigh_ = bound(high);
}

}  // namespace xb
