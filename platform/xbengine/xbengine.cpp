/*
 * The C interface of the engine: each exported xb_ function runs its body through guarded, which
 * clears the last error, calls the body on the Engine singleton and turns any std::exception into
 * that function's failure value, keeping the code in the engine state and the text in a static
 * buffer. Text results go into one shared static buffer, so each call that answers a text
 * overwrites the previous one. Calls that act on the current work area and answer only success use
 * onArea, which maps a body that returns to 1. Damage found in the selected area's index is
 * reported after a successful body, without turning it into failure.
 */
#include "xbengine.h"

#include "Engine.h"
#include "FieldCodec.h"
#include "XbError.h"

#include <cstdlib>
#include <optional>
#include <cstring>
#include <new>
#include <string>
#include <utility>

using xb::Engine;
using xb::ErrorCode;
using xb::WorkArea;
using xb::XbError;

namespace {

// Texts handed to the caller live here until the next call.
std::string& returnedText() {
    // Every text result is this one buffer, so a pointer handed out by one call is overwritten by
    // the next call that fills it.
    static std::string text;
    return text;
}

// Kept apart from returnedText so that answering a text never wipes the error text; only the next
// guarded call clears it.
std::string& errorText() {
    static std::string text;
    return text;
}

// Sets both halves of the error report: the code read by xb_Error and the text read by
// xb_ErrorText.
void recordError(ErrorCode code, const char* text) {
    Engine::instance().state().lastError = static_cast<int32_t>(code);
    errorText() = text;
}

// Runs one call: clears the last error, turns any failure into the failure value.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) {
    // Engine::instance() is the single engine whose state holds lastError and whose areas every
    // call shares.
    Engine& engine = Engine::instance();
    // Cleared before the body runs, so a call that succeeds leaves xb_Error at 0 unless something
    // below records news.
    engine.state().lastError = 0;
    errorText().clear();
    try {
        // Any throw from the body skips the index-damage check and lands in one of the handlers
        // below.
        Result result = body(engine);
        // A change kept although it met damage in an index succeeds, with the damage told.
        if (WorkArea* area = engine.area(engine.selected())) {
            // A nonempty damage text is recorded as DamagedIndex, but result is still returned, so
            // the caller sees success with xb_Error nonzero.
            if (const std::string damage = area->takeIndexDamage(); !damage.empty())
                recordError(ErrorCode::DamagedIndex, damage.c_str());
        }
        return result;
    } catch (const XbError& e) {
        // An engine error keeps its own code and text.
        recordError(e.code(), e.what());
    } catch (const std::bad_alloc&) {
        // Allocation failure has no text of its own, so it is reported as IoFailed with a fixed
        // message.
        recordError(ErrorCode::IoFailed, "Out of memory");
    } catch (const std::exception& e) {
        // Other standard exceptions also map to IoFailed, keeping their what() text.
        recordError(ErrorCode::IoFailed, e.what());
    }
    // Reached only after a handler ran; failure is the caller's chosen value, such as 0, an empty
    // text or nullptr.
    return failure;
}

// Copies value into the shared buffer so the pointer outlives the local string it came from.
const char* text(const std::string& value) {
    returnedText() = value;
    return returnedText().c_str();
}

// Turns a nil pointer from C into an empty string, so bodies never see null.
std::string argument(const char* s) { return s ? std::string(s) : std::string(); }

int flag(bool value) { return value ? 1 : 0; }

template <typename Body>
int onArea(Body&& body) {
    // Wraps a body that returns nothing: 1 when it returns, 0 (via guarded) when it throws.
    return guarded(0, [&](Engine& e) {
        body(e.current());
        return 1;
    });
}

// Reports progress to the registered window, if there is one.
xb::DbfTable::Progress gauge() {
    // Copied, so the progress closure keeps the window and notifier in force when it was made.
    const auto hook = Engine::instance().gauge();
    // Without both a window and a notifier, an empty Progress is passed on to pack and indexTag.
    if (!hook.window || !hook.notifier) return {};
    // Each percentage goes out once at most, and only rising.
    return [hook, last = 0](int percent) mutable {
        // last starts at 0, so 0 is never sent; after 40, a call with 50 sends, then 50 again, 30
        // or 101 send nothing.
        if (percent <= last || percent > 100) return;
        last = percent;
        // Negated as the header describes: 37 percent goes out as key code -37.
        hook.notifier(hook.window, static_cast<int16_t>(-percent));
    };
}

// A nil name is looked up as an empty name rather than dereferenced.
const xb::FieldDescriptor& fieldOf(Engine& e, const char* name) { return e.current().field(name ? name : ""); }

// The field's text, in the returned-text buffer.
std::string& currentFieldText(Engine& e, const char* name) {
    // fieldText writes straight into the shared buffer, so callers may trim or read it in place
    // without a further copy.
    e.current().fieldText(fieldOf(e, name), returnedText());
    return returnedText();
}

}  // namespace

extern "C" {

int xb_SetStringType(int type) {
    // std::exchange stores the new setting and answers the old one; the same holds for every
    // setter below.
    return guarded(0, [&](Engine& e) { return std::exchange(e.settings().stringType, type); });
}

int xb_ErrorLevel(int level) {
    return guarded(0, [&](Engine& e) { return std::exchange(e.settings().errorLevel, level); });
}

// Not guarded, so asking for the version leaves the last error untouched.
const char* xb_Version(void) { return "XBE 2.41.03"; }

int xb_CloseAll(void) {
    return guarded(0, [](Engine& e) {
        e.closeAll();
        return 1;
    });
}

// Not guarded, so reading the error does not clear it.
int xb_Error(void) { return Engine::instance().state().lastError; }

const char* xb_ErrorText(void) { return errorText().c_str(); }

int xb_Use(const char* path, const char* alias, int mode, int driver) {
    const int area = guarded(0, [&](Engine& e) { return e.use(argument(path), argument(alias), mode, driver); });
    // Checked after guarded has finished, so a warning recorded here survives the clearing guarded
    // does, while the area number is still returned as success.
    if (area && !Engine::instance().area(area)->openWarning().empty()) {
        const WorkArea& opened = *Engine::instance().area(area);
        // A count of missing records picks RecordsLeftOut; any other open warning is reported as
        // BadFile.
        const bool recordsLeftOut = opened.header().missingRecords > 0;
        recordError(recordsLeftOut ? ErrorCode::RecordsLeftOut : ErrorCode::BadFile, opened.openWarning().c_str());
    }
    return area;
}

int xb_WorkArea(const char* alias) {
    // A nil alias asks for the selected area instead of a lookup.
    return guarded(0, [&](Engine& e) { return alias ? e.areaOf(alias) : e.selected(); });
}

int xb_Select(int area) {
    // The failure value is read before the call runs, so a failed select answers the area still
    // selected rather than 0.
    return guarded(Engine::instance().selected(), [&](Engine& e) { return e.select(area); });
}

int xb_Close(void) {
    return guarded(0, [](Engine& e) {
        e.closeCurrent();
        return 1;
    });
}

int xb_GoTop(void) { return onArea([](WorkArea& a) { a.goTop(); }); }
int xb_GoBottom(void) { return onArea([](WorkArea& a) { a.goBottom(); }); }
int xb_Skip(long count) { return onArea([&](WorkArea& a) { a.skip(count); }); }
int xb_Go(long recno) { return onArea([&](WorkArea& a) { a.go(recno); }); }

double xb_Position(void) {
    return guarded(0.0, [](Engine& e) { return e.current().position(); });
}

int xb_GoPosition(double fraction) { return onArea([&](WorkArea& a) { a.goPosition(fraction); }); }

int xb_GetPlace(XB_PLACE* place) {
    return onArea([&](WorkArea& a) {
        // A nil place is refused rather than written through.
        if (!place) throw XbError(ErrorCode::BadArgument, "No place to fill");
        *place = {static_cast<long>(a.recNo()), flag(a.bof()), flag(a.eof())};
    });
}

int xb_SetPlace(const XB_PLACE* place) {
    return onArea([&](WorkArea& a) {
        if (!place) throw XbError(ErrorCode::BadArgument, "No place to go to");
        a.setPlace(place->recno, place->bof != 0, place->eof != 0);
    });
}

int xb_Bof(void) {
    // The failure value is 1, so with no usable area xb_Bof reports true, as xb_Eof does below.
    return guarded(1, [](Engine& e) { return flag(e.current().bof()); });
}

int xb_Eof(void) {
    return guarded(1, [](Engine& e) { return flag(e.current().eof()); });
}

long xb_RecNo(void) {
    return guarded(0L, [](Engine& e) { return static_cast<long>(e.current().recNo()); });
}

long xb_RecCount(void) {
    return guarded(0L, [](Engine& e) { return static_cast<long>(e.current().recCount()); });
}

int xb_Deleted(void) {
    return guarded(0, [](Engine& e) { return flag(e.current().deleted()); });
}

int xb_RecSize(void) {
    return guarded(0, [](Engine& e) { return static_cast<int>(e.current().recSize()); });
}

int xb_GetRecord(char* image) {
    return onArea([&](WorkArea& a) {
        if (!image) throw XbError(ErrorCode::BadArgument, "No buffer for the record");
        // Writes xb_RecSize bytes into the caller's buffer, which must be at least that large.
        a.getRecord(reinterpret_cast<uint8_t*>(image));
    });
}

int xb_PutRecord(const char* image) {
    return onArea([&](WorkArea& a) {
        if (!image) throw XbError(ErrorCode::BadArgument, "No record image");
        a.putRecord(reinterpret_cast<const uint8_t*>(image));
    });
}

int xb_AppendBlank(void) { return onArea([](WorkArea& a) { a.appendBlank(); }); }
int xb_Delete(void) { return onArea([](WorkArea& a) { a.markDeleted(); }); }

int xb_Rlock(long recno) {
    // Answers the lock's own outcome as 0 or 1; an exception also ends as 0.
    return guarded(0, [&](Engine& e) { return flag(e.current().lockRecord(recno)); });
}

int xb_Unlock(long recno) { return onArea([&](WorkArea& a) { a.unlockRecord(recno); }); }
int xb_Commit(void) { return onArea([](WorkArea& a) { a.commit(); }); }

int xb_FieldCount(void) {
    return guarded(0, [](Engine& e) { return static_cast<int>(e.current().fieldCount()); });
}

const char* xb_FieldName(int number) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        const xb::FieldDescriptor* f = e.current().fieldNumbered(number);
        if (!f) throw XbError(ErrorCode::UnknownField, "There is no field " + std::to_string(number));
        return text(f->name);
    });
}

const char* xb_FieldType(const char* field) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) { return text(std::string(1, fieldOf(e, field).type)); });
}

int xb_FieldWidth(const char* field) {
    return guarded(0, [&](Engine& e) { return static_cast<int>(fieldOf(e, field).width); });
}

int xb_FieldDecimals(const char* field) {
    return guarded(0, [&](Engine& e) { return static_cast<int>(fieldOf(e, field).decimals); });
}

int xb_FieldOffset(const char* field) {
    return guarded(0, [&](Engine& e) { return static_cast<int>(fieldOf(e, field).offset); });
}

int xb_FieldNum(const char* field) {
    return guarded(0, [&](Engine& e) {
        // The field is identified by its address within header().fields, so the loop stops at that
        // very descriptor.
        const auto* wanted = &fieldOf(e, field);
        int n = 0;
        for (const auto& f : e.current().header().fields) {
            // Fields of type '0' are not counted: for fields A, a '0' field, then B, B's number is
            // 2.
            if (f.type != '0') ++n;
            if (&f == wanted) break;
        }
        return n;
    });
}

const char* xb_GetString(const char* field) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) { return currentFieldText(e, field).c_str(); });
}

const char* xb_GetTrimString(const char* field) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        std::string& value = currentFieldText(e, field);
        // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, erasing
        // everything; "AB  " becomes "AB".
        value.erase(value.find_last_not_of(' ') + 1);
        return value.c_str();
    });
}

const char* xb_GetDateString(const char* field) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) { return text(e.current().dateText(fieldOf(e, field))); });
}

int xb_GetLogical(const char* field) {
    return guarded(0, [&](Engine& e) {
        return flag(xb::logicalValue(currentFieldText(e, field)));
    });
}

int xb_Replace(const char* field, int kind, const void* value) {
    return guarded(0, [&](Engine& e) {
        WorkArea& area = e.current();
        const auto& f = fieldOf(e, field);
        // The field is looked up first, so an unknown field is reported before a missing value.
        if (!value) throw XbError(ErrorCode::BadArgument, "No value to store in " + f.name);
        switch (kind) {
        case XB_REPLACE_TEXT: area.replaceText(f, static_cast<const char*>(value)); break;
        case XB_REPLACE_DATE_TEXT: area.replaceDateText(f, static_cast<const char*>(value)); break;
        // Reads only one byte: any nonzero byte stores true.
        case XB_REPLACE_LOGICAL: area.replaceLogical(f, *static_cast<const unsigned char*>(value) != 0); break;
        case XB_REPLACE_DOUBLE: area.replaceNumber(f, *static_cast<const double*>(value)); break;
        case XB_REPLACE_MEMO: area.replaceMemo(f, static_cast<const char*>(value)); break;
        default: throw XbError(ErrorCode::BadArgument, "Unknown value kind " + std::to_string(kind));
        }
        return 1;
    });
}

char* xb_GetMemo(const char* field, int line) {
    return guarded(static_cast<char*>(nullptr), [&](Engine& e) -> char* {
        // Only the whole memo is served; any other line number is a BadArgument failure.
        if (line != 0) throw XbError(ErrorCode::BadArgument, "Only whole memos (line 0) can be read");
        const std::string memo = e.current().memo(fieldOf(e, field));
        // An empty memo answers nil with no error set, which xb_Error tells apart from a failure.
        if (memo.empty()) return nullptr;
        // Allocated with malloc, including the terminating zero, so that xb_MemDealloc can release
        // it with free.
        char* copy = static_cast<char*>(std::malloc(memo.size() + 1));
        // Goes through the bad_alloc handler, which reports it as out of memory.
        if (!copy) throw std::bad_alloc();
        std::memcpy(copy, memo.c_str(), memo.size() + 1);
        return copy;
    });
}

void xb_MemDealloc(char* memo) { std::free(memo); }

int xb_Query(const char* expression) {
    return onArea([&](WorkArea& a) { a.setFilter(argument(expression)); });
}

int xb_QueryTest(const char* expression) {
    return onArea([&](WorkArea& a) {
        // Compiles only to check its type; the area's filter is not changed.
        if (a.compile(argument(expression))->type() != xb::ExprType::Logical)
            throw XbError(ErrorCode::BadArgument, "A filter must be a logical expression");
    });
}

const char* xb_DBFilter(void) {
    return guarded(static_cast<const char*>(""), [](Engine& e) { return text(e.current().filterText()); });
}

int xb_EvalTest(const char* expression) {
    return guarded(0, [&](Engine& e) {
        // An expression that does not compile throws and so also ends as 0 through guarded.
        switch (e.current().compile(argument(expression))->type()) {
        case xb::ExprType::Text: return 1;
        case xb::ExprType::Number: return 2;
        case xb::ExprType::Logical: return 3;
        case xb::ExprType::Date: return 4;
        }
        return 0;
    });
}

const char* xb_EvalString(const char* expression) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        WorkArea& area = e.current();
        auto compiled = area.compile(argument(expression));
        // Emptied first because anyAsText is handed the shared buffer to write the value into.
        returnedText().clear();
        xb::anyAsText(compiled->root(), area.context(), returnedText());
        return returnedText().c_str();
    });
}

int xb_EvalLogical(const char* expression) {
    return guarded(0, [&](Engine& e) {
        WorkArea& area = e.current();
        auto compiled = area.compile(argument(expression));
        if (compiled->type() != xb::ExprType::Logical)
            throw XbError(ErrorCode::BadArgument, "Not a logical expression: " + argument(expression));
        return flag(compiled->logical(area.context()));
    });
}

int xb_Pack(void) { return onArea([](WorkArea& a) { a.pack(gauge()); }); }

int xb_IndexOpen(const char* file) {
    return guarded(0, [&](Engine& e) { return e.current().openIndex(argument(file)); });
}

int xb_IndexTag(const char* file, const char* tag, const char* key, int option, int descending, const char* condition) {
    return guarded(0, [&](Engine& e) {
        // Any nonzero option fails before the tag is built.
        if (option != 0) throw XbError(ErrorCode::Unsupported, "Only option 0 is supported for index tags");
        return e.current().indexTag(argument(file), argument(tag), argument(key), argument(condition), descending != 0,
                                    gauge());
    });
}

int xb_IndexOrd(void) {
    return guarded(0, [](Engine& e) { return e.current().controllingOrder(); });
}

int xb_SetOrder(int order) {
    return guarded(0, [&](Engine& e) {
        WorkArea& area = e.current();
        // Read before setOrder so the previous order can be answered; if setOrder throws, the
        // answer is 0.
        const int previous = area.controllingOrder();
        area.setOrder(order);
        return previous;
    });
}

int xb_TagArea(const char* tag) {
    return guarded(0, [&](Engine& e) { return e.current().orders().tagArea(argument(tag)); });
}

namespace {

// The order a call names: 0 for the controlling one.
xb::CdxTag* orderNamed(WorkArea& area, int order) {
    // Order 0 stands for the controlling order, so tag queries with 0 describe the order currently
    // in use.
    return area.orders().order(order == 0 ? area.controllingOrder() : order);
}

}  // namespace

const char* xb_TagName(int order) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        xb::CdxTag* tag = orderNamed(e.current(), order);
        return text(tag ? tag->name() : std::string());
    });
}

const char* xb_IndexName(int order) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        xb::CdxTag* tag = orderNamed(e.current(), order);
        return text(tag ? tag->file().path() : std::string());
    });
}

const char* xb_IndexKey(int order) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        xb::CdxTag* tag = orderNamed(e.current(), order);
        return text(tag ? tag->keyText() : std::string());
    });
}

const char* xb_IndexKeyField(int order) {
    return guarded(static_cast<const char*>(""), [&](Engine& e) {
        WorkArea& area = e.current();
        xb::CdxTag* tag = orderNamed(area, order);
        // No tag, such as an order past the last one, answers an empty text.
        if (!tag) return text({});
        std::string key = tag->keyText();
        // Both ends are trimmed, so " NAME " is tested as "NAME"; a key such as "UPPER(NAME)"
        // names no field and answers an empty text.
        key.erase(0, key.find_first_not_of(' '));
        key.erase(key.find_last_not_of(' ') + 1);
        return text(area.findField(key.c_str()) ? key : std::string());
    });
}

const char* xb_KeyData(void) {
    return guarded(static_cast<const char*>(""), [](Engine& e) { return text(e.current().keyData()); });
}

int xb_CloseIndexes(void) { return onArea([](WorkArea& a) { a.closeIndexes(); }); }

int xb_Seek(const char* key) {
    return guarded(0, [&](Engine& e) { return flag(e.current().seek(argument(key))); });
}

int xb_SetScope(const char* low, const char* high) {
    return onArea([&](WorkArea& a) {
        // A nil end becomes nullopt, which clears that end; an empty string is still a bound.
        auto bound = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
        a.setScope(bound(low), bound(high));
    });
}

int xb_SetGaugeHook(XB_WINDOW window) {
    return guarded(0, [&](Engine& e) {
        e.gauge().window = window;
        return 1;
    });
}

// Not guarded: installing the notifier neither clears nor sets the last error.
void xb_SetNotifier(XB_NOTIFIER notifier) { Engine::instance().gauge().notifier = notifier; }

int xb_CreateNew(const char* path, const char* alias, int driver, int fieldCount) {
    return guarded(0, [&](Engine& e) { return e.createNew(argument(path), argument(alias), driver, fieldCount); });
}

int xb_CreateField(const char* name, const char* type, int width, int decimals) {
    return guarded(0, [&](Engine& e) {
        const std::string letter = argument(type);
        // The type must be exactly one character; empty or longer texts are refused.
        if (letter.size() != 1) throw XbError(ErrorCode::BadArgument, "A field type is one letter");
        e.createField(argument(name), letter[0], width, decimals);
        return 1;
    });
}

int xb_CreateExec(void) {
    return guarded(0, [](Engine& e) {
        e.createExec();
        return 1;
    });
}

int xb_SetDeleted(int on) {
    return guarded(0, [&](Engine& e) { return flag(std::exchange(e.settings().hideDeleted, on != 0)); });
}

int xb_SetExact(int on) {
    return guarded(0, [&](Engine& e) { return flag(std::exchange(e.settings().exact, on != 0)); });
}

int xb_SetSoftSeek(int on) {
    return guarded(0, [&](Engine& e) { return flag(std::exchange(e.settings().softSeek, on != 0)); });
}

int xb_SetCentury(int on) {
    return guarded(0, [&](Engine& e) { return flag(std::exchange(e.settings().century, on != 0)); });
}

int xb_SetDateFormat(int format) {
    return guarded(0, [&](Engine& e) {
        // Only formats 0 to 6 are accepted before the value is cast to DateFormat.
        if (format < 0 || format > 6) throw XbError(ErrorCode::BadArgument, "Unknown date format " + std::to_string(format));
        return static_cast<int>(std::exchange(e.settings().dateFormat, static_cast<xb::DateFormat>(format)));
    });
}

int xb_SetLockTimeout(int seconds) {
    return guarded(0, [&](Engine& e) {
        if (seconds < 0) throw XbError(ErrorCode::BadArgument, "A lock time-out cannot be negative");
        return std::exchange(e.settings().lockTimeoutSeconds, seconds);
    });
}

int xb_SetMemoBlockSize(int size) {
    return guarded(0, [&](Engine& e) {
        if (size < 1 || size > 65535) throw XbError(ErrorCode::BadArgument, "Bad memo block size " + std::to_string(size));
        // Values up to 32 count 512-byte units and larger ones bytes: 8 gives 4096, 33 gives 33,
        // 512 gives 512.
        const uint32_t bytes = size <= 32 ? static_cast<uint32_t>(size) * 512 : static_cast<uint32_t>(size);
        return static_cast<int>(std::exchange(e.settings().memoBlockSize, bytes));
    });
}

int xb_SetTurboRead(int) {
    // The argument is ignored; onArea still fetches the current area, so the answer depends only
    // on that.
    return onArea([](WorkArea&) {});
}

intptr_t xb_SysProp(int property, intptr_t value) {
    return guarded(static_cast<intptr_t>(0), [&](Engine& e) -> intptr_t {
        auto& s = e.settings();
        // Properties that read answer the setting; those that set answer the value they replace.
        switch (property) {
        case 1000: return s.softSeek;
        case 1001: return std::exchange(s.softSeek, value != 0);
        case 1002: return s.exact;
        case 1003: return std::exchange(s.exact, value != 0);
        case 1006: return s.hideDeleted;
        case 1303: return std::exchange(s.optimizeLevel, value);
        case 3000: return e.current().orders().count();
        case 65000: return reinterpret_cast<intptr_t>(e.current().image());
        // The range check comes first, so area is asked only for numbers from 1 to MaxAreas.
        case 65002: return value >= 1 && value <= Engine::MaxAreas && e.area(static_cast<int>(value)) ? 1 : 0;
        case 65005: return std::exchange(s.finalState, value);
        case 65006: return 0;
        case 65008: return reinterpret_cast<intptr_t>(&e.state());
        case 65010: return static_cast<intptr_t>(sizeof(xb::EngineState));
        case 65012: {
            // value is bounded before its cast to int, so 0, negative or too-large numbers end as
            // UnknownField.
            const xb::FieldDescriptor* f = value > 0 && value <= INT32_MAX ? e.current().fieldNumbered(static_cast<int>(value)) : nullptr;
            if (!f) throw XbError(ErrorCode::UnknownField, "There is no field " + std::to_string(value));
            return f->isVariableLength() ? 1 : 0;
        }
        default: throw XbError(ErrorCode::BadArgument, "Unknown system property " + std::to_string(property));
        }
    });
}

}  // extern "C"
