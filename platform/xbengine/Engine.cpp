/*
 * Holds the process-wide engine: one instance with up to 255 numbered work areas, the selected
 * area, the settings and the table definitions in progress. Opening a table (use) and creating one
 * (createNew, then createField for each field, then createExec) both claim the lowest area that
 * holds neither a table nor a definition, and both select it. Aliases are upper-cased and must
 * differ, ignoring case, from those of the open areas. Closing an area also drops any definition
 * it held.
 */
#include "Engine.h"

#include "DbfTable.h"
#include "SiblingFile.h"
#include "XbError.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <strings.h>

namespace xb {

namespace {

// Each char goes through unsigned char, since toupper is undefined for negative values.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

bool validDriver(int driver) {
    return driver == 1 || driver == 2 || driver == 3 || driver == 11 || driver == 12;
}

// One to ten characters, a letter first, then letters, digits or underscores: "CUST_ID" passes,
// "1ST" and "A-B" fail.
bool validFieldName(const std::string& name) {
    if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// For N and F, decimals need room for the point and a digit before it: width 10 with 2 decimals
// passes, width 3 with 2 fails because 2 + 2 > 3. Unknown type letters fail.
bool validShape(const FieldDescriptor& f) {
    switch (f.type) {
    case 'C': return f.width >= 1 && f.decimals == 0;
    case 'N':
    case 'F': return f.width >= 1 && f.width <= 20 && (f.decimals == 0 || f.decimals + 2 <= f.width);
    case 'D': return f.width == 8 && f.decimals == 0;
    case 'L': return f.width == 1 && f.decimals == 0;
    case 'M': return f.width == 10 && f.decimals == 0;
    default: return false;
    }
}

}  // namespace

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

// Slot 0 is never used. An area with a pending definition counts as taken, so use cannot claim the
// slot createNew reserved. Answers 0 when every area is taken.
int Engine::freeArea() const {
    for (int a = 1; a <= MaxAreas; ++a)
        if (!areas_[static_cast<size_t>(a)] && !definitions_[static_cast<size_t>(a)]) return a;
    return 0;
}

int Engine::select(int area) {
    const int previous = state_.selectedArea;
    // With no free area freeArea answers 0, which the range check then refuses.
    if (area == 0) area = freeArea();
    if (area < 1 || area > MaxAreas) throw XbError(ErrorCode::BadArgument, "There is no work area " + std::to_string(area));
    state_.selectedArea = area;
    return previous;
}

WorkArea* Engine::area(int number) {
    if (number < 1 || number > MaxAreas) return nullptr;
    return areas_[static_cast<size_t>(number)].get();
}

WorkArea& Engine::current() {
    WorkArea* a = area(state_.selectedArea);
    if (!a) throw XbError(ErrorCode::NoTable, "No table is open in work area " + std::to_string(state_.selectedArea));
    return *a;
}

int Engine::areaOf(const std::string& alias) const {
    for (int a = 1; a <= MaxAreas; ++a) {
        const auto& wa = areas_[static_cast<size_t>(a)];
        if (wa && ::strcasecmp(wa->alias().c_str(), alias.c_str()) == 0) return a;
    }
    return 0;
}

// Nothing is opened until the mode, driver, alias and a free area have all passed; modes 0 to 2
// map onto DbfTable::Mode Shared, ReadOnly and Exclusive.
int Engine::use(const std::string& path, std::string alias, int mode, int driver) {
    if (mode < 0 || mode > 2) throw XbError(ErrorCode::BadArgument, "Unknown open mode " + std::to_string(mode));
    if (!validDriver(driver)) throw XbError(ErrorCode::BadArgument, "Unknown driver " + std::to_string(driver));
    alias = upper(alias.empty() ? baseName(path) : alias);
    if (areaOf(alias)) throw XbError(ErrorCode::OpenFailed, "The alias " + alias + " is in use");
    const int number = freeArea();
    if (!number) throw XbError(ErrorCode::NoFreeArea, "All work areas are in use");
    // If the table cannot be opened this throws before any area is filled or the selection
    // changes.
    auto table = std::make_unique<DbfTable>(path, static_cast<DbfTable::Mode>(mode));
    areas_[static_cast<size_t>(number)] = std::make_unique<WorkArea>(std::move(table), alias, driver, settings_);
    state_.selectedArea = number;
    return number;
}

void Engine::closeCurrent() {
    auto& slot = areas_[static_cast<size_t>(state_.selectedArea)];
    definitions_[static_cast<size_t>(state_.selectedArea)].reset();
    if (!slot) return;
    slot->close();  // a failed write keeps the area open, so nothing is lost
    slot.reset();
}

// Every area is tried even after one fails; a failed area stays open, and only the first failure's
// message is thrown, as IoFailed, once all have been tried.
void Engine::closeAll() {
    std::string failure;
    for (int a = 1; a <= MaxAreas; ++a) {
        definitions_[static_cast<size_t>(a)].reset();
        auto& slot = areas_[static_cast<size_t>(a)];
        if (!slot) continue;
        try {
            slot->close();
            slot.reset();
        } catch (const XbError& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    if (!failure.empty()) throw XbError(ErrorCode::IoFailed, failure);
}

// Only records the definition; no file is written until createExec. fieldCount just reserves room,
// clamped to 0..255, and limits nothing.
int Engine::createNew(const std::string& path, const std::string& alias, int driver, int fieldCount) {
    if (path.empty()) throw XbError(ErrorCode::BadArgument, "No file name for the new table");
    if (!validDriver(driver)) throw XbError(ErrorCode::BadArgument, "Unknown driver " + std::to_string(driver));
    const int number = freeArea();
    if (!number) throw XbError(ErrorCode::NoFreeArea, "All work areas are in use");
    auto definition = std::make_unique<Definition>();
    definition->path = path;
    definition->alias = upper(alias.empty() ? baseName(path) : alias);
    definition->driver = driver;
    definition->fields.reserve(static_cast<size_t>(std::clamp(fieldCount, 0, 255)));
    definitions_[static_cast<size_t>(number)] = std::move(definition);
    state_.selectedArea = number;
    return number;
}

// Only the ranges that fit uint8_t are checked here; names, duplicates and each type's shape are
// checked together by validate at createExec.
void Engine::createField(const std::string& name, char type, int width, int decimals) {
    auto& definition = definitions_[static_cast<size_t>(state_.selectedArea)];
    if (!definition) throw XbError(ErrorCode::BadArgument, "No table is being defined in this work area");
    if (width < 1 || width > 254 || decimals < 0 || decimals > 254)
        throw XbError(ErrorCode::BadArgument, "Bad width or decimals for the field " + name);
    FieldDescriptor f;
    f.name = upper(name);
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    f.width = static_cast<uint8_t>(width);
    f.decimals = static_cast<uint8_t>(decimals);
    definition->fields.push_back(f);
}

void Engine::validate(const Definition& definition) const {
    if (definition.fields.empty() || definition.fields.size() > 255)
        throw XbError(ErrorCode::BadArgument, "A table needs from 1 to 255 fields");
    std::set<std::string> names;
    // Starts at 1 for the deletion flag that leads each record: fields of widths 10 and 8 make a
    // 19-byte record.
    size_t length = 1;
    for (const auto& f : definition.fields) {
        if (!validFieldName(f.name)) throw XbError(ErrorCode::BadArgument, "Bad field name \"" + f.name + "\"");
        if (!names.insert(f.name).second) throw XbError(ErrorCode::BadArgument, "Two fields are named " + f.name);
        if (!validShape(f)) throw XbError(ErrorCode::BadArgument, "Bad type, width or decimals for the field " + f.name);
        length += f.width;
    }
    if (length > 65535) throw XbError(ErrorCode::BadArgument, "The record is too long");
}

// The definition is dropped only after the area is filled, so a failed validation or open keeps it
// for another try; if the file was created but the open fails, the file stays on disk.
void Engine::createExec() {
    const int number = state_.selectedArea;
    auto& definition = definitions_[static_cast<size_t>(number)];
    if (!definition) throw XbError(ErrorCode::BadArgument, "No table is being defined in this work area");
    validate(*definition);
    if (areaOf(definition->alias)) throw XbError(ErrorCode::OpenFailed, "The alias " + definition->alias + " is in use");
    DbfTable::create(definition->path, definition->fields, settings_.memoBlockSize);
    // The new table is always opened exclusively, whatever mode a later use would ask for.
    auto table = std::make_unique<DbfTable>(definition->path, DbfTable::Mode::Exclusive);
    areas_[static_cast<size_t>(number)] =
        std::make_unique<WorkArea>(std::move(table), definition->alias, definition->driver, settings_);
    definition.reset();
}

}  // namespace xb
