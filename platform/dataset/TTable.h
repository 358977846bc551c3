#pragma once

#include "CursorDriver.h"
#include "TField.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dataset {

// An error a driver reported, with the driver's text.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDataSource;

// A table opened through a database driver: its fields, the current record, moving,
// editing and bookmarks. It reads records one at a time through the driver, so opening
// and moving cost the same for a hundred records as for a million.
class TTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TTable(CursorDriver& driver);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    QString DatabaseName;  // the directory
    QString TableName;
    bool Exclusive = false;
    int Tag = 0;  // free for the program's own use

    // How fields look, set before opening: the fields named come first, in this order,
    // with these labels, widths (in characters) and visibility.
    struct FieldShape {
        QString name;
        QString label;
        int width;
        bool visible;
    };
    std::vector<FieldShape> FieldShapes;
    QString IndexName() const { return indexName_; }
    // The table's index orders as the driver describes them now.
    std::vector<IndexDesc> IndexDefs() const;
    void setIndexName(const QString& tag);  // empty: natural order

    void Open();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    uint32_t cursor() const { return cursor_; }
    CursorDriver& driver() { return driver_; }

    // Calculated fields are added before the table opens; OnCalcFields fills them each
    // time a record is fetched.
    TField& addCalculatedField(const QString& name, TField::Kind kind, int size);
    std::function<void(TTable&)> OnCalcFields;
    const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const;  // throws EDatabaseError

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);  // answers how far it moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return empty_; }

    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    uint32_t GetBookmark() const { return bookmark_; }  // the physical record number
    void GotoBookmark(uint32_t bookmark);
    // Where the current record stands among the records, from 0 to 1, and a move to the
    // record about a fraction of the way through: estimates, for a scroll bar.
    double Position();
    void MoveToPosition(double fraction);
    void Refresh();  // reads the current record again
    // For a component that moves the driver's cursor itself: put the cursor on the
    // current record before, and take the record the cursor is on as current after.
    void syncCursor();
    void takeCursorRecord();

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // A snapshot of one record for a grid row.
    struct Row {
        uint32_t bookmark = 0;
        std::vector<QString> texts;  // one per field, as AsString gives it
    };
    // The records from up to `before` rows above the current one to up to `after` below;
    // current answers which row is the current record. The position is kept.
    std::vector<Row> RowsAround(int before, int after, int& current);

    // For data sources and fields.
    void attach(TDataSource* source);
    void detach(TDataSource* source);
    const uint8_t* fieldRecord() const;  // the record the fields read
    uint8_t* editRecord();              // throws unless editing or inserting
    QString& calculatedValue(const TField& field);

private:
    void check(ResultCode code) const;
    void makeFields();
    void fetched(const RecordProperties& properties);
    void calculate();
    void reposition();
    void afterRemoval();
    void notifyScroll();
    void notifyRecord();
    void notifyActive();
    Row snapshot();

    CursorDriver& driver_;
    State state_ = State::Inactive;
    QString indexName_;
    uint32_t database_ = 0;
    uint32_t cursor_ = 0;
    uint16_t recordSize_ = 0;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<QString> calculated_;  // values of the calculated fields, by field index
    std::vector<uint8_t> current_;
    std::vector<uint8_t> edit_;
    const uint8_t* reading_ = nullptr;  // the record fields read; the current one unless a row is being taken
    uint32_t bookmark_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool empty_ = true;
    int disabled_ = 0;
    std::vector<TDataSource*> sources_;
};

}  // namespace dataset
