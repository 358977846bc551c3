#include "RepDefine.h"

#include <cmath>

namespace report {

QColor toQColor(ColorRef value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

EReportError::EReportError(const QString& message) : std::runtime_error(message.toStdString()) {}

}  // namespace report
