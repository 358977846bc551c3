#include "HelpCursor.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace help {

namespace {

constexpr int kSize = 32;

// The arrow, its tip at the hot spot: the shape of the system's standard pointer.
QPolygon arrow() {
    const QPoint t = HelpCursorHotSpot;
    return QPolygon({t, t + QPoint(0, 16), t + QPoint(4, 12), t + QPoint(7, 18), t + QPoint(9, 17),
                     t + QPoint(6, 11), t + QPoint(11, 11)});
}

// The question mark: a hook, a stem and a dot, right of the arrow.
QPainterPath questionMark() {
    QPainterPath hook;
    hook.arcMoveTo(QRectF(20, 5, 8, 8), 180);
    hook.arcTo(QRectF(20, 5, 8, 8), 180, -270);
    hook.lineTo(24, 15);
    hook.lineTo(24, 17);
    return hook;
}

// Draws the whole picture in one colour: the shapes with a pen `outline` pixels wider
// than their own strokes, so the mask can hold a white rim around the black picture.
void draw(QBitmap& bitmap, int outline) {
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setPen(QPen(Qt::color1, 1 + 2 * outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(outline ? Qt::color1 : Qt::color0);
    p.drawPolygon(arrow());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::color1, 2 + 2 * outline, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(questionMark());
    p.fillRect(QRect(23 - outline, 19 - outline, 2 + 2 * outline, 2 + 2 * outline), Qt::color1);
}

QCursor makeHelpCursor() {
    QBitmap black(kSize, kSize), shape(kSize, kSize);
    draw(black, 0);
    draw(shape, 1);
    return QCursor(black, shape, HelpCursorHotSpot.x(), HelpCursorHotSpot.y());
}

}  // namespace

const QCursor& HelpCursor() {
    static const QCursor cursor = makeHelpCursor();
    return cursor;
}

}  // namespace help
