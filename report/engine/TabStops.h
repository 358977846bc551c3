#pragma once

#include "RepDefine.h"

#include <memory>
#include <vector>

namespace report {

// One tab stop; lengths in inches.
struct TabStop {
    double position = 0;
    TextJustify justify = TextJustify::Left;
    double width = 0;
    double margin = 0;
    bool lineLeft = false, lineRight = false, lineTop = false, lineBottom = false;
    int shade = 0;
};

// The current tab list with a stack of saved lists. Saved and current lists share their
// stops until one of them changes.
class TabStops {
public:
    TabStops();

    void clear();
    // A negative position places the stop where the previous one ends, or at leftMargin
    // on an empty list.
    void add(double position, TextJustify justify, double width, double margin, int lines, int shade,
             double leftMargin);
    void save();
    void restore();

    // Makes the next stop current: the first after clear, add to an empty list or reset.
    const TabStop* next();
    void reset() { index_ = -1; }
    const TabStop* current() const;

    int count() const { return static_cast<int>(list_->size()); }

private:
    std::vector<TabStop>& writable();

    std::shared_ptr<std::vector<TabStop>> list_;
    std::vector<std::shared_ptr<std::vector<TabStop>>> saved_;
    int index_ = -1;
};

}  // namespace report
