/*
 * Wraps a driver cursor as a dataset with one current record held in current_, an edit copy in
 * edit_, and one calculated value per field. Open builds the fields from the driver's descriptors
 * and fetches the first record. Each successful fetch goes through fetched, which keeps the record
 * number as the bookmark and refills calculated values through OnCalcFields. Edit and Append fill
 * edit_, which fields read instead of the current record until Post writes it through the driver
 * and rereads the cursor's record, or Cancel drops it. Attached data sources hear of scrolls and
 * record changes unless controls are disabled, and of opening and closing even then.
 */
#include "TTable.h"

#include "TDataSource.h"

#include <QFile>

#include <algorithm>

namespace dataset {

TTable::TTable(CursorDriver& driver) : driver_(driver) {}

// Close throws when the driver cannot close the cursor, and a destructor must not let that escape,
// so the error is dropped here.
TTable::~TTable() {
    try {
        if (Active()) Close();
    } catch (const EDatabaseError&) {
        // No one is left to tell; the driver keeps what it could not close.
    }
    // Walks a copy of sources_, so the loop is unaffected if a source detaches itself while being
    // cleared.
    for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->setDataSet(nullptr);
}

// Any driver result other than Success becomes an EDatabaseError with the driver's text for that
// code, so each caller stops at the first failed step.
void TTable::check(ResultCode code) const {
    if (code != Success) throw EDatabaseError(driver_.errorText(code));
}

// --- opening ---------------------------------------------------------------------------

TField& TTable::addCalculatedField(const QString& name, TField::Kind kind, int size) {
    // Passes 0 where driver fields pass their descriptor number. Calculated fields belong before
    // Open, since makeFields moves those already present aside and appends them after the driver's
    // fields.
    fields_.push_back(std::make_unique<TField>(*this, name, kind, 0, size));
    return *fields_.back();
}

void TTable::makeFields() {
    CursorProperties props;
    check(driver_.properties(cursor_, props));
    recordSize_ = props.recordSize;
    // One descriptor per field the driver reports; fieldDescs writes fieldCount entries into this
    // buffer.
    std::vector<FieldDesc> descriptors(props.fieldCount);
    check(driver_.fieldDescs(cursor_, descriptors.data()));
    // Calculated fields are moved out before the clear so they survive a reopen, ending up after
    // every driver field.
    std::vector<std::unique_ptr<TField>> calculated;
    for (auto& f : fields_)
        if (f->Calculated()) calculated.push_back(std::move(f));
    fields_.clear();
    for (const FieldDesc& d : descriptors) {
        TField::Kind kind = TField::Kind::Unknown;
        // Driver types not listed here become Kind::Unknown; the descriptor's units1 is passed as
        // the field size.
        switch (d.type) {
        case fieldtype::Text: kind = TField::Kind::Text; break;
        case fieldtype::Date: kind = TField::Kind::Date; break;
        case fieldtype::Logical: kind = TField::Kind::Logical; break;
        case fieldtype::Integer: kind = TField::Kind::Integer; break;
        case fieldtype::Double: kind = TField::Kind::Float; break;
        case fieldtype::Blob: kind = TField::Kind::Memo; break;
        default: break;
        }
        fields_.push_back(std::make_unique<TField>(*this, d.name, kind, d.number, d.units1));
    }
    for (auto& f : calculated) fields_.push_back(std::move(f));
    // Maps a field to its FieldShapes entry by case-insensitive name, or to end() when no entry
    // names it, so unnamed fields sort after all named ones. With a name listed twice, the first
    // entry wins.
    auto shapeOf = [&](const std::unique_ptr<TField>& f) {
        return std::find_if(FieldShapes.begin(), FieldShapes.end(),
                            [&](const FieldShape& s) { return s.name.compare(f->FieldName(), Qt::CaseInsensitive) == 0; });
    };
    // A stable sort keeps the driver's order among fields with the same shape position, e.g. two
    // unnamed fields stay in the order they came.
    std::stable_sort(fields_.begin(), fields_.end(),
                     [&](const auto& a, const auto& b) { return shapeOf(a) < shapeOf(b); });
    for (auto& f : fields_) {
        const auto shape = shapeOf(f);
        if (shape == FieldShapes.end()) continue;
        f->DisplayLabel = shape->label;
        f->DisplayWidth = shape->width;
        f->Visible = shape->visible;
    }
    // One empty value per field, indexed as fields_, so calculatedValue can use the field's
    // position.
    calculated_.assign(fields_.size(), QString());
}

void TTable::Open() {
    if (Active()) return;
    // The database is opened first; if openTable then fails, the database is closed again before
    // the error is thrown.
    check(driver_.openDatabase(QFile::encodeName(DatabaseName).toStdString(), database_));
    const ResultCode opened = driver_.openTable(database_, QFile::encodeName(TableName).toStdString(), Exclusive, cursor_);
    if (opened != Success) {
        driver_.closeDatabase(database_);
        check(opened);
    }
    try {
        makeFields();
        // The current record starts as a blank-filled buffer of the record size the driver
        // reported, and reading_ points fields at it.
        current_.assign(recordSize_, ' ');
        reading_ = current_.data();
        state_ = State::Browse;
        // An index chosen before Open is applied here, before First, so the first record is first
        // in that order.
        if (!indexName_.isEmpty()) check(driver_.switchIndex(cursor_, indexName_.toStdString()));
        First();
    } catch (...) {
        Close();
        throw;
    }
    // Data sources hear only of an open that succeeded.
    notifyActive();
}

// The dataset closes whatever happens; a cursor the driver could not close is reported.
void TTable::Close() {
    if (!Active()) return;
    // The cursor's result is held until the state is reset and sources are told, so a failing
    // close still leaves the dataset inactive before it throws.
    const ResultCode closed = driver_.closeCursor(cursor_);
    driver_.closeDatabase(database_);
    state_ = State::Inactive;
    eof_ = bof_ = empty_ = true;
    notifyActive();
    check(closed);
}

// The tag is stored even while closed so Open applies it; while open, the new order starts at its
// first record.
void TTable::setIndexName(const QString& tag) {
    indexName_ = tag;
    if (!Active()) return;
    check(driver_.switchIndex(cursor_, tag.toStdString()));
    First();
}

std::vector<IndexDesc> TTable::IndexDefs() const {
    if (!Active()) return {};
    CursorProperties props;
    check(driver_.properties(cursor_, props));
    std::vector<IndexDesc> defs(props.indexCount);
    // indexDescs is called only with at least one slot; a table without indexes answers an empty
    // list.
    if (!defs.empty()) check(driver_.indexDescs(cursor_, defs.data()));
    return defs;
}

TField* TTable::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField& TTable::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return *f;
    throw EDatabaseError("Field '" + name.toStdString() + "' not found");
}

// --- the current record --------------------------------------------------------------------

const uint8_t* TTable::fieldRecord() const {
    // While editing or inserting, fields read the edit copy, so changes show before Post;
    // otherwise they read reading_.
    if (state_ == State::Edit || state_ == State::Insert) return edit_.data();
    return reading_;
}

uint8_t* TTable::editRecord() {
    if (state_ != State::Edit && state_ != State::Insert) throw EDatabaseError("Dataset not in edit or insert mode");
    return edit_.data();
}

// Finds the field's slot by address, so only this table's own fields have one; any other field
// throws.
QString& TTable::calculatedValue(const TField& field) {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].get() == &field) return calculated_[i];
    throw EDatabaseError("Field '" + field.FieldName().toStdString() + "' is not in this table");
}

// A record has just been read into current_: its calculated fields are filled in.
void TTable::fetched(const RecordProperties& properties) {
    // The driver's recno becomes the bookmark that reposition, Position and Refresh later use to
    // return the cursor here.
    bookmark_ = properties.recno;
    empty_ = false;
    calculate();
}

void TTable::calculate() {
    // Values are cleared first so a handler that fills only some fields leaves the rest empty
    // rather than holding the previous record's values.
    std::fill(calculated_.begin(), calculated_.end(), QString());
    if (OnCalcFields) OnCalcFields(*this);
}

// Puts the driver's cursor back on the current record after a move found nothing.
void TTable::reposition() {
    // An empty dataset has no bookmark to return to. The refetch puts the bookmarked record back
    // into current_.
    if (empty_) return;
    check(driver_.toBookmark(cursor_, bookmark_));
    RecordProperties props;
    driver_.fetchCurrent(cursor_, current_.data(), &props);
}

// --- moving --------------------------------------------------------------------------------

void TTable::First() {
    // bof_ is set whether or not a record is found; with none, the dataset becomes empty at both
    // ends with a blank record, and calculated values are computed for that blank.
    check(driver_.toStart(cursor_));
    RecordProperties props;
    const ResultCode code = driver_.fetchNext(cursor_, current_.data(), &props);
    bof_ = true;
    if (code == EndOfData) {
        empty_ = eof_ = true;
        std::fill(current_.begin(), current_.end(), ' ');
        calculate();
    } else {
        check(code);
        eof_ = false;
        fetched(props);
    }
    notifyScroll();
}

void TTable::Last() {
    // Mirrors First from the far end: eof_ is always set, and finding no record makes the dataset
    // empty.
    check(driver_.toEnd(cursor_));
    RecordProperties props;
    const ResultCode code = driver_.fetchPrior(cursor_, current_.data(), &props);
    eof_ = true;
    if (code == BeginningOfData) {
        empty_ = bof_ = true;
        std::fill(current_.begin(), current_.end(), ' ');
        calculate();
    } else {
        check(code);
        bof_ = false;
        fetched(props);
    }
    notifyScroll();
}

// Fetches one record per step in distance's direction, e.g. MoveBy(3) on the second-last record
// fetches one, hits EndOfData, sets eof_, puts the cursor back on that last record and answers 1.
// A distance of 0 moves nothing but still notifies.
int TTable::MoveBy(int distance) {
    int moved = 0;
    RecordProperties props;
    while (moved != distance) {
        const bool forward = distance > 0;
        const ResultCode code = forward ? driver_.fetchNext(cursor_, current_.data(), &props)
                                        : driver_.fetchPrior(cursor_, current_.data(), &props);
        if (code == EndOfData || code == BeginningOfData) {
            (forward ? eof_ : bof_) = true;
            reposition();
            break;
        }
        check(code);
        // A successful step clears both ends, so Eof and Bof are true only right after a move ran
        // into one.
        eof_ = bof_ = false;
        fetched(props);
        moved += forward ? 1 : -1;
    }
    notifyScroll();
    return moved;
}

void TTable::Next() { MoveBy(1); }
void TTable::Prior() { MoveBy(-1); }

double TTable::Position() {
    // A closed or empty dataset stands at 0, and one at the end at 1, without asking the driver.
    if (!Active() || empty_) return 0.0;
    if (eof_) return 1.0;
    // The cursor may be elsewhere, so it is put back on the current record before the driver
    // estimates its fraction.
    check(driver_.toBookmark(cursor_, bookmark_));
    double fraction = 0;
    check(driver_.getPosition(cursor_, fraction));
    return fraction;
}

void TTable::MoveToPosition(double fraction) {
    if (!Active()) return;
    // A pending edit or insert is posted before the record is left.
    if (state_ != State::Browse) Post();
    check(driver_.toPosition(cursor_, fraction));
    takeCursorRecord();
}

void TTable::GotoBookmark(uint32_t bookmark) {
    check(driver_.toBookmark(cursor_, bookmark));
    RecordProperties props;
    const ResultCode code = driver_.fetchCurrent(cursor_, current_.data(), &props);
    // A bookmark whose record is out of view or past the end makes the record after it current
    // instead, or the last one.
    if (code == RecordNotVisible || code == EndOfData) {
        afterRemoval();
        return;
    }
    check(code);
    eof_ = bof_ = false;
    fetched(props);
    notifyScroll();
}

void TTable::Refresh() {
    // With no current record there is no bookmark, so it starts again from the first record.
    if (empty_) return First();
    GotoBookmark(bookmark_);
}

void TTable::syncCursor() {
    if (Active() && !empty_) check(driver_.toBookmark(cursor_, bookmark_));
}

void TTable::takeCursorRecord() {
    RecordProperties props;
    const ResultCode code = driver_.fetchCurrent(cursor_, current_.data(), &props);
    // A cursor past the end takes the last record, and one before the start takes the first.
    if (code == EndOfData || code == BeginningOfData) {
        // At an end: the nearest record, or nothing.
        code == EndOfData ? Last() : First();
        return;
    }
    if (code == RecordNotVisible) return afterRemoval();
    check(code);
    eof_ = bof_ = false;
    fetched(props);
    notifyScroll();
}

// The current record went out of view: the one after it becomes current, or the last.
void TTable::afterRemoval() {
    RecordProperties props;
    ResultCode code = driver_.fetchNext(cursor_, current_.data(), &props);
    // With no record after the removed one, Last takes the final record, or marks the dataset
    // empty if none is left.
    if (code == EndOfData) {
        Last();
        return;
    }
    check(code);
    eof_ = bof_ = false;
    fetched(props);
    notifyScroll();
}

// --- editing -------------------------------------------------------------------------------

void TTable::Edit() {
    // Does nothing while closed, editing or inserting; otherwise fields then read edit_, a copy of
    // current_.
    if (state_ != State::Browse) return;
    if (empty_) throw EDatabaseError("Cannot edit an empty dataset");
    edit_ = current_;
    state_ = State::Edit;
}

void TTable::Append() {
    // A pending edit or insert is posted first, so only one record is being changed at a time.
    if (state_ != State::Browse) Post();
    edit_.assign(recordSize_, ' ');
    check(driver_.recordInit(cursor_, edit_.data()));
    state_ = State::Insert;
    // Calculated values are cleared, not computed: OnCalcFields does not run for a record not yet
    // stored.
    std::fill(calculated_.begin(), calculated_.end(), QString());
    notifyRecord();
}

void TTable::Post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    const bool inserting = state_ == State::Insert;
    // Insert appends and edit updates; a driver error throws before the state changes, so the same
    // edit can be posted again.
    check(inserting ? driver_.recordAppend(cursor_, edit_.data()) : driver_.recordUpdate(cursor_, edit_.data()));
    state_ = State::Browse;
    RecordProperties props;
    // The stored record is read back from the cursor; when it is out of view under the current
    // order, the record after it becomes current.
    const ResultCode code = driver_.fetchCurrent(cursor_, current_.data(), &props);
    if (code == RecordNotVisible || code == EndOfData) {
        afterRemoval();
        return;
    }
    check(code);
    eof_ = bof_ = false;
    fetched(props);
    notifyScroll();
}

void TTable::Cancel() {
    // Back in Browse, fields read the current record again; calculated values are recomputed since
    // Append cleared them.
    if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
    calculate();
    notifyRecord();
}

void TTable::Delete() {
    // An unposted insert is only cancelled; nothing reaches the driver.
    if (state_ == State::Insert) return Cancel();
    if (empty_) throw EDatabaseError("Cannot delete from an empty dataset");
    // The state goes back to Browse before the driver call, so an edit in progress is dropped even
    // if the delete fails.
    state_ = State::Browse;
    check(driver_.recordDelete(cursor_));
    RecordProperties props;
    const ResultCode code = driver_.fetchCurrent(cursor_, current_.data(), &props);
    if (code == RecordNotVisible || code == EndOfData) {
        afterRemoval();
        return;
    }
    check(code);
    fetched(props);
    notifyScroll();
}

// --- rows for grids ------------------------------------------------------------------------

TTable::Row TTable::snapshot() {
    // Calculated values are recomputed for the record now in current_, so each row's calculated
    // texts belong to that row. Memo fields give an empty text.
    calculate();
    Row row;
    row.bookmark = bookmark_;
    for (const auto& f : fields_) row.texts.push_back(f->kind() == TField::Kind::Memo ? QString() : f->AsString());
    return row;
}

// Example: before 2 and after 2 on the first record fetch no rows above, current answers 0, and
// the rows are the first three records.
std::vector<TTable::Row> TTable::RowsAround(int before, int after, int& current) {
    std::vector<Row> rows;
    current = 0;
    if (empty_ || !Active()) return rows;
    const uint32_t home = bookmark_;
    // Each snapshot fetches another record into current_, so the current record is saved here and
    // restored, along with the bookmark, at the end.
    std::vector<uint8_t> saved = current_;
    RecordProperties props;
    // Back from the current record, then forward from it again.
    std::vector<Row> above;
    for (int i = 0; i < before && driver_.fetchPrior(cursor_, current_.data(), &props) == Success; ++i) {
        bookmark_ = props.recno;
        above.push_back(snapshot());
    }
    // Rows above were fetched nearest first, so they are reversed into top-to-bottom order.
    rows.assign(above.rbegin(), above.rend());
    current = static_cast<int>(rows.size());
    // Returns to the home record so the forward walk starts there rather than from the topmost row
    // fetched.
    check(driver_.toBookmark(cursor_, home));
    driver_.fetchCurrent(cursor_, current_.data(), &props);
    bookmark_ = home;
    rows.push_back(snapshot());
    for (int i = 0; i < after && driver_.fetchNext(cursor_, current_.data(), &props) == Success; ++i) {
        bookmark_ = props.recno;
        rows.push_back(snapshot());
    }
    check(driver_.toBookmark(cursor_, home));
    driver_.fetchCurrent(cursor_, current_.data(), &props);
    current_ = saved;
    bookmark_ = home;
    // Calculated values were last computed for another row, so they are computed again for the
    // restored record.
    calculate();
    return rows;
}

// --- controls ------------------------------------------------------------------------------

void TTable::DisableControls() { ++disabled_; }

void TTable::EnableControls() {
    // Calls beyond the number of DisableControls calls are ignored; only the one that brings the
    // count to 0 sends a scroll notice, so sources catch up with moves made meanwhile.
    if (disabled_ > 0 && --disabled_ == 0) notifyScroll();
}

void TTable::attach(TDataSource* source) { sources_.push_back(source); }
void TTable::detach(TDataSource* source) { std::erase(sources_, source); }

void TTable::notifyScroll() {
    if (disabled_) return;
    for (TDataSource* s : sources_) s->dataSetScrolled();
}

void TTable::notifyRecord() {
    if (disabled_) return;
    for (TDataSource* s : sources_) s->recordChanged();
}

void TTable::notifyActive() {
    // Unlike the other notices, this one is sent even while controls are disabled.
    for (TDataSource* s : sources_) s->activeChanged();
}

}  // namespace dataset
