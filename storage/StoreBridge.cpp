/*
 * Gives program code direct use of engine calls on the table a data link points at. Each call goes
 * through onArea, which selects the table's work area and puts back the area selected before.
 * inLine also makes the engine start from the table's current record and makes the table take the
 * record the engine ends on. TCStringList turns QString arguments into bytes for each call. A
 * filter and extra indexes given while the table is closed are kept and applied by linkChanged
 * when it opens. Tables are created by CreateNew, then CreateField for each field, then
 * CreateExec, all on creationArea_.
 */
#include "StoreBridge.h"

#include "Cp1252.h"
#include "TTable.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using dataset::TTable;

namespace {

// EngineFailure keeps the engine's reason, so the EngineFailed message carries it.
void throwEngineFailure() { throw dataset::EDatabaseError(storage::ErrorText(storage::EngineFailure())); }

// The selected area's place, kept while something else moves it and put back after:
// order, filter, soft seek, and the record with the beginning and end marks a walk of
// the list goes on from. Putting them back walks nothing.
class KeptPlace {
public:
    // Soft seek is turned on for the kept span, and the value it had is stored for the destructor.
    KeptPlace() : order_(xb_IndexOrd()), filter_(xb_DBFilter()), softSeek_(xb_SetSoftSeek(1)) { xb_GetPlace(&place_); }
    ~KeptPlace() {
        xb_SetSoftSeek(softSeek_);
        // Soft seek goes back first, then order, filter and place. The && stops at the first
        // failure, so the later steps are skipped, and the failure is only printed, since a
        // destructor cannot throw without ending the program.
        const bool restored = xb_SetOrder(order_) && xb_Query(filter_.c_str()) && xb_SetPlace(&place_);
        if (!restored) std::fprintf(stderr, "quillet: the list could not be put back where it was: %s\n", xb_ErrorText());
    }
    KeptPlace(const KeptPlace&) = delete;
    KeptPlace& operator=(const KeptPlace&) = delete;
    const std::string& filter() const { return filter_; }

private:
    int order_;
    std::string filter_;
    int softSeek_;
    XB_PLACE place_{};
};

}  // namespace


bool TCStringList::Add(const QString& text) {
    // The slot is taken even when encoding fails, so later item numbers stay where the caller
    // expects them.
    auto& slot = slots_[static_cast<size_t>(count_++)];
    const auto bytes = dataset::toCp1252(text);
    // Text that cannot be put in Cp1252 becomes an empty string, and Add returns false.
    slot = bytes ? *bytes : std::string();
    return bytes.has_value();
}

void TCStringList::AddFileName(const QString& path) {
    // File names use the platform's file-name encoding, not Cp1252.
    slots_[static_cast<size_t>(count_++)] = QFile::encodeName(path).toStdString();
}

void TStoreDataLink::activeChanged() { bridge_.linkChanged(); }

TStoreBridge::TStoreBridge(QObject* parent) : QObject(parent), link_(std::make_unique<TStoreDataLink>(*this)) {}

TStoreBridge::~TStoreBridge() = default;

void TStoreBridge::setDataSource(dataset::TDataSource* source) {
    link_->setDataSource(source);
    // The table is cached now; table() fetches it later if it was null here.
    dataSet_ = link_->DataSet();
}

// When the table opens, the filter given meanwhile and the extra indexes reach it.
void TStoreBridge::linkChanged() {
    TTable* table = link_->DataSet();
    // A null table from the link keeps the one already cached.
    if (table != dataSet_ && table) dataSet_ = table;
    if (!dataSet_ || !dataSet_->Active()) return;
    if (!filter_.isEmpty()) Query(filter_);
    if (!extraIndexes_.isEmpty()) OpenExtraIndexes();
}

TTable* TStoreBridge::table() {
    if (!dataSet_) dataSet_ = link_->DataSet();
    return dataSet_;
}

void TStoreBridge::selectArea() {
    TTable* t = table();
    if (!t) {
        savedArea_ = 0;
        return;
    }
    // The table's cursor number is used as its work area. savedArea_ keeps the area that was
    // selected before, which xb_Select answers.
    savedArea_ = t->Active() ? xb_Select(static_cast<int>(t->cursor())) : xb_WorkArea(nullptr);
}

void TStoreBridge::restoreArea() {
    TTable* t = table();
    // Nothing is reselected when no area was saved or when the saved area is the table's own.
    if (savedArea_ != 0 && (!t || savedArea_ != static_cast<int>(t->cursor()))) xb_Select(savedArea_);
}

template <typename Call>
auto TStoreBridge::onArea(Call&& call) {
    selectArea();
    // Restore's destructor puts the area back even when call throws, as throwEngineFailure does.
    struct Restore {
        TStoreBridge* bridge;
        ~Restore() { bridge->restoreArea(); }
    } restore{this};
    return call();
}

// The engine starts from the table's current record, and the table takes the record
// the engine ends on.
template <typename Call>
auto TStoreBridge::inLine(Call&& call) {
    return onArea([&] {
        TTable* t = table();
        if (t && t->Active()) t->syncCursor();
        auto result = call();
        // When call throws, the table does not take the engine's record.
        if (t && t->Active()) t->takeCursorRecord();
        return result;
    });
}

bool TStoreBridge::CreateNew(const QString& path, int driver, int fieldCount) {
    return onArea([&] {
        TCStringList texts;
        texts.AddFileName(path);
        // creationArea_ becomes 0 when creation fails; CreateField and CreateExec use whatever
        // value it holds.
        creationArea_ = xb_CreateNew(texts.item(0), "XXXXXXXXXX", driver, fieldCount);
        return creationArea_ != 0;
    });
}

void TStoreBridge::CreateField(const QString& name, const QString& type, int width, int decimals) {
    // Not done through onArea: the creation area is selected directly, and the previous area is
    // put back unless it was the creation area itself.
    const int previous = xb_Select(creationArea_);
    TCStringList texts;
    texts.Add(name);
    texts.Add(type);
    xb_CreateField(texts.item(0), texts.item(1), width, decimals);
    if (previous != creationArea_) xb_Select(previous);
}

bool TStoreBridge::CreateExec() {
    const int previous = xb_Select(creationArea_);
    const bool created = xb_CreateExec() != 0;
    // The creation area is closed whether or not creation succeeded.
    xb_Close();
    if (previous != creationArea_) xb_Select(previous);
    return created;
}

void TStoreBridge::CloseIndexes() {
    onArea([] { return xb_CloseIndexes(); });
}

QString TStoreBridge::DBFilter() {
    return onArea([] { return dataset::fromCp1252(xb_DBFilter()); });
}

void TStoreBridge::Go(long recno) {
    inLine([&] { return xb_Go(recno); });
}

QString TStoreBridge::IndexName(int order) {
    return onArea([&] { return QFile::decodeName(xb_IndexName(order)); });
}

int TStoreBridge::IndexOpen(const QString& file) {
    // While working is alive, working_ is set, and WalkTag refuses to walk.
    const Working working(working_);
    const int order = inLine([&] {
        TCStringList texts;
        texts.AddFileName(file);
        return xb_IndexOpen(texts.item(0));
    });
    // The table's index name follows the new order's tag, looked up after inLine has finished.
    if (order && table()) table()->setIndexName(TagName(order));
    return order;
}

int TStoreBridge::IndexOrd() {
    return onArea([] { return xb_IndexOrd(); });
}

int TStoreBridge::IndexTag(const QString& file, const QString& tag, const QString& key, int option, bool descending,
                           const QString& condition) {
    const Working working(working_);
    const int order = inLine([&] {
        TCStringList texts;
        texts.AddFileName(file);
        texts.Add(tag);
        texts.Add(key);
        texts.Add(condition);
        return xb_IndexTag(texts.item(0), texts.item(1), texts.item(2), option, descending ? 1 : 0, texts.item(3));
    });
    if (order && table()) table()->setIndexName(tag);
    return order;
}

void TStoreBridge::Pack() {
    const Working working(working_);
    inLine([] { return xb_Pack(); });
}

int TStoreBridge::Query(const QString& expression) {
    // The expression is kept even while the table is closed, in which case the answer is 0.
    // linkChanged applies it when the table opens.
    filter_ = expression;
    if (!table() || !table()->Active()) return 0;
    return inLine([&] {
        TCStringList texts;
        // An expression that cannot be put in Cp1252 answers 0 without reaching the engine.
        return texts.Add(expression) ? xb_Query(texts.item(0)) : 0;
    });
}

int TStoreBridge::QueryTest(const QString& expression) {
    return inLine([&] {
        TCStringList texts;
        return texts.Add(expression) ? xb_QueryTest(texts.item(0)) : 0;
    });
}

long TStoreBridge::RecCount() {
    return onArea([] { return xb_RecCount(); });
}

long TStoreBridge::RecNo() {
    TTable* t = table();
    // A closed or empty table answers one past the record count, so an empty table answers 1;
    // otherwise the table's bookmark is the record number.
    if (!t || !t->Active() || t->IsEmpty()) return RecCount() + 1;
    return static_cast<long>(t->GetBookmark());
}

int TStoreBridge::RecSize() {
    return onArea([] { return xb_RecSize(); });
}

// A key that is not found leaves the table at its end.
bool TStoreBridge::Seek(const QString& key) {
    bool found = false;
    onArea([&] {
        TTable* t = table();
        if (t && t->Active()) t->syncCursor();
        TCStringList texts;
        const bool added = texts.Add(key);
        // When encoding fails, xb_Seek is not called, found is false, and the table goes past its
        // end.
        found = added && xb_Seek(texts.item(0));
        if (xb_Error() != 0) throwEngineFailure();
        // A soft seek that misses stops on the next greater key; the list follows it there.
        const bool onRecord = found || (added && !xb_Eof());
        if (t && t->Active()) {
            if (onRecord) {
                t->takeCursorRecord();
            } else {
                t->Last();
                t->Next();
            }
        }
        return found;
    });
    return found;
}

void TStoreBridge::SetGaugeHook(void* window) { xb_SetGaugeHook(window); }

int TStoreBridge::SetOrder(int order) {
    return onArea([&] {
        TTable* t = table();
        // xb_SetOrder is not called here. The table's index name is set from IndexDefs, which
        // counts from 1, or emptied for order 0; orders outside 1 to the number of definitions
        // change nothing. The engine's order from before is returned.
        const auto defs = t ? t->IndexDefs() : std::vector<dataset::IndexDesc>();
        const int previous = xb_IndexOrd();
        if (t && order == 0) t->setIndexName("");
        else if (t && order >= 1 && order <= static_cast<int>(defs.size()))
            t->setIndexName(dataset::fromCp1252(defs[static_cast<size_t>(order - 1)].tagName));
        return previous;
    });
}

long TStoreRecord::RecNo() const { return xb_RecNo(); }

QString TStoreRecord::Key() const {
    const char* key = xb_KeyData();
    // An empty text counts as a failure only when the engine also reports an error.
    if (!*key && xb_Error() != 0) throwEngineFailure();
    return dataset::fromCp1252(key);
}

bool TStoreRecord::Logical(const char* name) const {
    const int value = xb_GetLogical(name);
    if (xb_Error() != 0) throwEngineFailure();
    return value != 0;
}

QString TStoreRecord::Field(const char* name) const {
    const char* text = xb_GetTrimString(name);
    if (!*text && xb_Error() != 0) throwEngineFailure();
    return dataset::fromCp1252(text);
}

QString TStoreRecord::Memo(const char* name) const {
    std::string memo;
    if (storage::CurrentMemo(name, memo) != storage::rc::Success) throwEngineFailure();
    return dataset::fromCp1252(memo);
}

bool TStoreBridge::WalkTag(const QString& tag, const QString& from, const std::function<bool(const TStoreRecord&)>& visit) {
    TTable* t = table();
    // The walk is refused while the table is closed or an index operation is under way.
    if (!t || !t->Active() || working_) return false;
    return onArea([&] {
        TCStringList texts;
        texts.Add(tag);
        texts.Add(from);
        const int order = xb_TagArea(texts.item(0));
        // A tag that is not found answers false before anything is kept or moved.
        if (order == 0) return false;
        // The place is kept before the filter is cleared and the order set, so both come back on
        // leaving, even when an exception is thrown.
        const KeptPlace kept;
        if (!xb_Query("") || !xb_SetOrder(order)) throwEngineFailure();
        // KeptPlace turned soft seek on, so the walk starts at the first key not below from.
        xb_Seek(texts.item(1));
        if (xb_Error() != 0) throwEngineFailure();
        const TStoreRecord record;
        // The walk ends at end of file or when visit answers false; it answers true even when no
        // record was visited.
        for (; !xb_Eof() && visit(record);)
            if (!xb_Skip(1)) throwEngineFailure();
        return true;
    });
}

bool TStoreBridge::Shows(long recno) {
    return onArea([&] {
        const KeptPlace kept;
        // Record numbers outside 1 to the record count answer false; 0 or 101 with 100 records
        // both fail here.
        if (recno < 1 || recno > xb_RecCount() || !xb_Go(recno)) return false;
        // Under one engine setting, deleted records do not show.
        if (xb_SysProp(1006, 0) == 1 && xb_Deleted()) return false;
        // The filter is the one in force when kept was made; it is evaluated on the record moved
        // to.
        const std::string filter = kept.filter();
        return filter.empty() || xb_EvalLogical(filter.c_str()) != 0;
    });
}

QString TStoreBridge::OrderProblem(int order) {
    return onArea([&] {
        const int previous = xb_IndexOrd();
        const bool usable = xb_SetOrder(order) != 0;
        // An empty text means the order can be used; otherwise the engine's words are given. The
        // previous order is put back either way.
        const QString problem = usable ? QString() : QString::fromStdString(xb_ErrorText());
        xb_SetOrder(previous);
        return problem;
    });
}

intptr_t TStoreBridge::SysProp(int code, intptr_t value) {
    return onArea([&] { return xb_SysProp(code, value); });
}

int TStoreBridge::TagArea(const QString& tag) {
    return inLine([&] {
        TCStringList texts;
        texts.Add(tag);
        return xb_TagArea(texts.item(0));
    });
}

QString TStoreBridge::TagName(int order) {
    return onArea([&] { return dataset::fromCp1252(xb_TagName(order)); });
}

void TStoreBridge::setTurboRead(bool on) {
    onArea([&] { return xb_SetTurboRead(on); });
    // The flag is kept even though the engine's answer is not checked.
    turboRead_ = on;
}

void TStoreBridge::setExtraIndexes(const QStringList& files) {
    extraIndexes_ = files;
    // While the table is closed, the files wait for linkChanged.
    if (table() && table()->Active()) OpenExtraIndexes();
}

// Lines without an extension are compound index files of the table's kind.
void TStoreBridge::OpenExtraIndexes() {
    // Order 0 is set while the files open. When no order was controlling before, the first file
    // that opens becomes controlling at the end.
    int noted = IndexOrd();
    SetOrder(0);
    for (const QString& line : extraIndexes_) {
        // Only the part after the last '/' is checked, so "/x.d/CUST" becomes "/x.d/CUST.IDX".
        const bool hasExtension = line.section('/', -1).contains('.');
        const int order = IndexOpen(hasExtension ? line : line + ".IDX");
        if (noted == 0) noted = order;
    }
    SetOrder(noted);
}
