#include "RepDefine.h"

#include <algorithm>
#include <cmath>

namespace report {

QColor toQColor(ColorRef value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

// Positions read from a stream may be any number; device pixels stay within this.
constexpr double PixelLimit = 1e9;

double limited(double value) { return std::isnan(value) ? 0 : std::clamp(value, -PixelLimit, PixelLimit); }

}  // namespace

int Round(double value) { return static_cast<int>(std::nearbyint(limited(value))); }

int Trunc(double value) { return static_cast<int>(std::trunc(limited(value))); }

EReportError::EReportError(const QString& message) : std::runtime_error(message.toStdString()) {}

}  // namespace report
