/*
 * Draws each button picture on an 18 by 18 pixel transparent pixmap, antialiased, with a 1.6 pixel
 * pen that is dark blue when enabled and grey when disabled. The helpers draw with whatever pen
 * and brush `picture` has set. The button holds both pictures in one icon, so Qt shows the grey
 * one by itself whenever the button is disabled.
 */
#include "PSpeedButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Size = 18;

// A lens ring, a handle running to the lower right, and a horizontal bar; `plus` adds the vertical
// bar that turns the minus into a plus.
void magnifier(QPainter& p, bool plus) {
    p.drawEllipse(QRectF(2, 2, 10, 10));
    p.drawLine(QPointF(11, 11), QPointF(16, 16));
    p.drawLine(QPointF(4.5, 7), QPointF(9.5, 7));
    if (plus) p.drawLine(QPointF(7, 4.5), QPointF(7, 9.5));
}

void page(QPainter& p, const QRectF& sheet) {
    // The sheet is filled white under its outline. The brush is then cleared so that later strokes
    // are not filled.
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setBrush(Qt::NoBrush);
}

void arrow(QPainter& p, bool right) {
    QPainterPath path;
    const double tip = right ? 14 : 4, back = right ? 6 : 12;
    path.moveTo(tip, 9);
    path.lineTo(back, 3);
    path.lineTo(back, 15);
    path.closeSubpath();
    // The arrow is filled in the pen's colour, so it greys out like the line pictures do.
    p.fillPath(path, p.pen().color());
}

}  // namespace

QPixmap TPSpeedButton::picture(Glyph glyph, bool enabled) {
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(enabled ? QColor(0, 0, 96) : QColor(128, 128, 128), 1.6));
    switch (glyph) {
        case Glyph::ZoomIn: magnifier(p, true); break;
        case Glyph::ZoomOut: magnifier(p, false); break;
        case Glyph::PageWidth:
            page(p, QRectF(3.5, 1.5, 11, 15));
            p.drawLine(QPointF(1, 9), QPointF(17, 9));
            p.drawLine(QPointF(1, 9), QPointF(3.5, 6.5));
            p.drawLine(QPointF(1, 9), QPointF(3.5, 11.5));
            p.drawLine(QPointF(17, 9), QPointF(14.5, 6.5));
            p.drawLine(QPointF(17, 9), QPointF(14.5, 11.5));
            break;
        case Glyph::WholePage:
            page(p, QRectF(4.5, 1.5, 9, 15));
            // This draws four text lines, at y 4.5, 7.5, 10.5 and 13.5.
            for (double y = 4.5; y < 15; y += 3) p.drawLine(QPointF(6.5, y), QPointF(11.5, y));
            break;
        case Glyph::PreviousPage: arrow(p, false); break;
        case Glyph::NextPage: arrow(p, true); break;
    }
    return pixmap;
}

TPSpeedButton::TPSpeedButton(Glyph glyph, QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QIcon icon;
    icon.addPixmap(picture(glyph, true), QIcon::Normal);
    icon.addPixmap(picture(glyph, false), QIcon::Disabled);
    setIcon(icon);
    // The icon size matches the pixmap size, so the pictures are shown unscaled.
    setIconSize(QSize(Size, Size));
}
