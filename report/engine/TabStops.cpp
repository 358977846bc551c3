/*
 * Keeps the tab list behind a shared pointer, so save pushes the same list onto a stack and the
 * first later change makes a copy.
 */
#include "TabStops.h"

namespace report {

TabStops::TabStops() : list_(std::make_shared<std::vector<TabStop>>()) {}

std::vector<TabStop>& TabStops::writable() {
    // Copies only while a saved list still shares this one.
    if (list_.use_count() > 1) list_ = std::make_shared<std::vector<TabStop>>(*list_);
    return *list_;
}

void TabStops::clear() {
    list_ = std::make_shared<std::vector<TabStop>>();
    index_ = -1;
}

void TabStops::add(double position, TextJustify justify, double width, double margin, int lines, int shade,
                   double leftMargin) {
    std::vector<TabStop>& stops = writable();
    if (stops.empty()) index_ = -1;
    TabStop stop;
    if (position >= 0) {
        stop.position = position;
    } else {
        // For example, a previous stop at 1.0 with width 2.0 puts this one at 3.0.
        stop.position = stops.empty() ? leftMargin : stops.back().position + stops.back().width;
    }
    stop.justify = justify;
    // A width of zero or less leaves margin, lines and shade at their defaults. lines is a bit
    // set: 1 left, 2 right, 4 top, 8 bottom.
    if (width > 0) {
        stop.width = width;
        stop.margin = margin;
        stop.lineLeft = lines & 1;
        stop.lineRight = lines & 2;
        stop.lineTop = lines & 4;
        stop.lineBottom = lines & 8;
        stop.shade = shade;
    }
    stops.push_back(stop);
}

void TabStops::save() { saved_.push_back(list_); }

void TabStops::restore() {
    if (saved_.empty()) return;
    list_ = saved_.back();
    saved_.pop_back();
    index_ = -1;
}

const TabStop* TabStops::next() {
    // The index stops one past the last stop, so current returns null from then on until reset.
    if (index_ < count()) ++index_;
    return current();
}

const TabStop* TabStops::current() const {
    return index_ >= 0 && index_ < count() ? &(*list_)[index_] : nullptr;
}

}  // namespace report
