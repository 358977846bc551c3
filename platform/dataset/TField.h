#pragma once

#include "CursorTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>

namespace dataset {

class TTable;

// One column of a table dataset: a field of the table, or a calculated field the
// program fills in when a record is fetched.
class TField {
public:
    enum class Kind { Text, Date, Logical, Integer, Float, Memo, Unknown };

    TField(TTable& table, const QString& name, Kind kind, uint16_t fieldNo, int size);

    const QString& FieldName() const { return name_; }
    Kind kind() const { return kind_; }
    uint16_t FieldNo() const { return fieldNo_; }  // 0 for calculated fields
    bool Calculated() const { return fieldNo_ == 0; }
    int Size() const { return size_; }

    QString DisplayLabel;
    int DisplayWidth;
    bool Visible = true;

    // The value in the current record. Dates are day numbers (day 693594 is 30 December
    // 1899); a blank field reads as an empty text, false, 0 or day 0.
    QString AsString() const;
    QStringList AsLines() const;  // a memo's text by lines
    bool AsBoolean() const;
    int AsInteger() const;
    double AsFloat() const;
    int32_t AsDate() const;
    bool IsNull() const;

    void SetAsString(const QString& value);
    void SetAsBoolean(bool value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsDate(int32_t dayNumber);

private:
    TTable& table_;
    QString name_;
    Kind kind_;
    uint16_t fieldNo_;
    int size_;
};

}  // namespace dataset
