/*
 * Reads and writes one field of the table's current record through the table's driver. Values are
 * read from the record fieldRecord() gives and written into the one editRecord() gives. Any
 * failing driver code becomes an EDatabaseError carrying the driver's text. Calculated fields,
 * with field number 0, bypass the driver and keep their text in the table's calculatedValue store.
 * Text and memo values pass through the Windows-1252 conversion in both directions.
 */
#include "TField.h"

#include "Cp1252.h"
#include "TTable.h"

#include <cstring>
#include <vector>

namespace dataset {

TField::TField(TTable& table, const QString& name, Kind kind, uint16_t fieldNo, int size)
    : DisplayLabel(name), DisplayWidth(size), table_(table), name_(name), kind_(kind), fieldNo_(fieldNo), size_(size) {}

namespace {

// Reads the field's value bytes; answers false when the field is blank.
bool readValue(TTable& table, const TField& field, void* value) {
    bool blank = false;
    const ResultCode code = table.driver().fieldRead(table.cursor(), field.FieldNo(), table.fieldRecord(), value, blank);
    if (code != Success) throw EDatabaseError(table.driver().errorText(code));
    // The driver's blank flag is inverted, so true means a value was read. Otherwise the caller's
    // zeroed buffer stays as it was, which is why blank fields read as 0, false or day 0.
    return !blank;
}

void writeValue(TTable& table, const TField& field, const void* value) {
    const ResultCode code = table.driver().fieldWrite(table.cursor(), field.FieldNo(), table.editRecord(), value);
    if (code != Success) throw EDatabaseError(table.driver().errorText(code));
}

}  // namespace

QString TField::AsString() const {
    if (Calculated()) return table_.calculatedValue(*this);
    switch (kind_) {
    case Kind::Text: {
        // The zero-filled buffer is the field size plus 256 bytes, so the driver's text fits with
        // its terminator. Building the std::string from the pointer keeps the bytes up to the
        // first zero.
        std::vector<char> text(static_cast<size_t>(size_) + 256, '\0');
        if (!readValue(table_, *this, text.data())) return {};
        return fromCp1252(text.data());
    }
    case Kind::Memo: {
        std::string memo;
        // memoRead takes a non-const record, hence the const_cast on the fetched record.
        const ResultCode code = table_.driver().memoRead(table_.cursor(), const_cast<uint8_t*>(table_.fieldRecord()), fieldNo_, memo);
        if (code != Success) throw EDatabaseError(table_.driver().errorText(code));
        return fromCp1252(memo);
    }
    // A blank logical reads as "False", not as an empty text.
    case Kind::Logical: return AsBoolean() ? "True" : "False";
    case Kind::Integer:
    case Kind::Date: return IsNull() ? QString() : QString::number(kind_ == Kind::Date ? AsDate() : AsInteger());
    case Kind::Float: return IsNull() ? QString() : QString::number(AsFloat());
    case Kind::Unknown: break;
    }
    return {};
}

QStringList TField::AsLines() const {
    QString text = AsString();
    text.replace("\r\n", "\n");
    return text.split('\n');
}

bool TField::IsNull() const {
    if (Calculated()) return table_.calculatedValue(*this).isEmpty();
    std::vector<char> value(static_cast<size_t>(size_) + 256, '\0');
    // A memo is never reported null; other kinds are null when the driver marks the field blank.
    return kind_ != Kind::Memo && !readValue(table_, *this, value.data());
}

bool TField::AsBoolean() const {
    uint16_t value = 0;
    return readValue(table_, *this, &value) && value != 0;
}

int TField::AsInteger() const {
    int16_t value = 0;
    return readValue(table_, *this, &value) ? value : 0;
}

double TField::AsFloat() const {
    double value = 0;
    return readValue(table_, *this, &value) ? value : 0;
}

int32_t TField::AsDate() const {
    int32_t value = 0;
    return readValue(table_, *this, &value) ? value : 0;
}

void TField::SetAsString(const QString& value) {
    if (Calculated()) {
        table_.calculatedValue(*this) = value;
        return;
    }
    const auto bytes = toCp1252(value);
    // The whole text is converted before anything is written, so a character outside Windows-1252
    // leaves the field unchanged.
    if (!bytes) throw EDatabaseError("The text for " + name_.toStdString() + " holds a character the table cannot store");
    if (kind_ == Kind::Memo) {
        const ResultCode code = table_.driver().memoWrite(table_.cursor(), table_.editRecord(), fieldNo_, *bytes);
        if (code != Success) throw EDatabaseError(table_.driver().errorText(code));
        return;
    }
    writeValue(table_, *this, bytes->c_str());
}

void TField::SetAsBoolean(bool value) {
    const uint16_t v = value ? 1 : 0;
    writeValue(table_, *this, &v);
}

void TField::SetAsInteger(int value) {
    // The cast keeps the low 16 bits: 70000 is stored as 4464 (70000 − 65536).
    const int16_t v = static_cast<int16_t>(value);
    writeValue(table_, *this, &v);
}

void TField::SetAsFloat(double value) { writeValue(table_, *this, &value); }

void TField::SetAsDate(int32_t dayNumber) { writeValue(table_, *this, &dayNumber); }

}  // namespace dataset
