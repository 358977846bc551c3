#pragma once

#include <QColor>
#include <cstdint>

namespace ui {

// A colour stored as $00BBGGRR; with the top bit set the low byte names a system colour.
using ColorValue = uint32_t;

constexpr ColorValue SystemColor = 0x80000000u;
constexpr ColorValue WindowFrame = SystemColor | 6;
constexpr ColorValue ButtonFace = SystemColor | 15;
constexpr ColorValue ButtonShadow = SystemColor | 16;
constexpr ColorValue ButtonHighlight = SystemColor | 20;

constexpr ColorValue Black = 0x000000, White = 0xFFFFFF, Silver = 0xC0C0C0, Grey = 0x808080;
constexpr ColorValue Blue = 0xFF0000, Red = 0x0000FF, Green = 0x008000, Yellow = 0x00FFFF;
constexpr ColorValue Purple = 0x800080, Maroon = 0x000080, Olive = 0x008080, Aqua = 0xFFFF00;
constexpr ColorValue Navy = 0x800000, Teal = 0x808000;

// The colour on screen: system colours come from the application's palette (window
// frame = shadow role, button face = button, button shadow = dark, button highlight = light).
QColor toQColor(ColorValue value);

}  // namespace ui
