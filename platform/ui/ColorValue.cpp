/*
 * Converts a stored colour to a QColor, taking system colours from the application's current
 * palette and reading any other value's three low bytes as red, green and blue.
 */
#include "ColorValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

QColor toQColor(ColorValue value) {
    if (value & SystemColor) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 6: return palette.color(QPalette::Shadow);
        case 15: return palette.color(QPalette::Button);
        case 16: return palette.color(QPalette::Dark);
        case 20: return palette.color(QPalette::Light);
        // Any system colour number not listed here takes the Window role.
        default: return palette.color(QPalette::Window);
        }
    }
    // E.g. Red, 0x0000FF, gives red 255, green 0, blue 0; the top byte is ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace ui
