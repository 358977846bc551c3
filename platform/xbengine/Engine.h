#pragma once

#include "EngineSettings.h"
#include "FieldDescriptor.h"
#include "WorkArea.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xb {

// What the caller may save and put back around a call (system properties 65008, 65010).
struct EngineState {
    int32_t selectedArea = 1;
    int32_t lastError = 0;
};

// The engine's process-wide state: the numbered work areas, the selected one, the
// settings and the table definitions being built.
class Engine {
public:
    static constexpr int MaxAreas = 255;

    static Engine& instance();

    EngineSettings& settings() { return settings_; }
    EngineState& state() { return state_; }

    // Where progress of long operations goes (see xb_SetGaugeHook).
    struct Gauge {
        void* window = nullptr;
        void (*notifier)(void* window, int keyCode) = nullptr;
    };
    Gauge& gauge() { return gauge_; }

    int selected() const { return state_.selectedArea; }
    int select(int area);              // answers the previously selected area
    WorkArea& current();               // throws NoTable when the selected area is empty
    WorkArea* area(int number);        // nullptr when empty or out of range
    int areaOf(const std::string& alias) const;  // 0 when no area has that alias

    int use(const std::string& path, std::string alias, int mode, int driver);
    void closeCurrent();
    void closeAll();

    int createNew(const std::string& path, const std::string& alias, int driver, int fieldCount);
    void createField(const std::string& name, char type, int width, int decimals);
    void createExec();

private:
    struct Definition {
        std::string path;
        std::string alias;
        int driver = 2;
        std::vector<FieldDescriptor> fields;
    };

    int freeArea() const;
    void validate(const Definition& definition) const;

    EngineSettings settings_;
    EngineState state_;
    Gauge gauge_;
    std::array<std::unique_ptr<WorkArea>, MaxAreas + 1> areas_;
    std::array<std::unique_ptr<Definition>, MaxAreas + 1> definitions_;
};

}  // namespace xb
