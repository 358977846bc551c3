#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>

namespace report {

// What a device tells the engine about its page, in device pixels.
struct PageGeometry {
    double dpiX = 96, dpiY = 96;
    int physicalWidth = 816, physicalHeight = 1056;
    int printableWidth = 816, printableHeight = 1056;
    int offsetLeft = 0, offsetTop = 0;  // unprintable margins at the left and top
};

// Measurements of the selected font, in device pixels.
struct FontMeasures {
    double ascent = 0, descent = 0, internalLeading = 0;
};

enum class ArcKind { Arc, Chord, Pie };

// The drawing surface the engine draws on: a page of paper, of a PDF or of the preview.
// Coordinates are device pixels from the page's top-left corner. Fonts are measured on the
// same surface they are drawn on, so that text ends where the engine computed it would.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    virtual PageGeometry geometry() const = 0;

    virtual void setFont(const QFont& font, const QColor& colour) = 0;
    virtual FontMeasures fontMeasures() const = 0;
    virtual double textWidth(const QString& text) const = 0;
    // Text with its baseline starting at origin, turned counter-clockwise by degrees.
    // With an opaque background the text's cell is first filled with that colour.
    virtual void drawText(QPointF origin, const QString& text, double degrees, const QColor* background) = 0;
    virtual void drawClippedText(const QRect& clip, const QColor* fill, QPointF origin, const QString& text) = 0;

    // The pen outlines shapes and draws lines; the brush fills shapes. A raster operation
    // applies where the device can combine pixels (a preview); elsewhere it draws plainly.
    virtual void setPen(const QPen& pen) = 0;
    virtual void setBrush(const QBrush& brush) = 0;
    virtual void setRasterOp(QPainter::CompositionMode mode) = 0;

    virtual void moveTo(QPoint point) = 0;
    virtual void lineTo(QPoint point) = 0;
    virtual void rectangle(const QRect& rect) = 0;
    virtual void fillRect(const QRect& rect) = 0;   // brush only
    virtual void frameRect(const QRect& rect) = 0;  // one-pixel frame in the brush colour
    virtual void focusRect(const QRect& rect) = 0;
    virtual void ellipse(const QRect& rect) = 0;
    virtual void roundRect(const QRect& rect, QSize corner) = 0;
    virtual void arc(ArcKind kind, const QRect& bounds, QPoint start, QPoint end) = 0;
    virtual void polygon(const QPolygon& points) = 0;
    virtual void polyline(const QPolygon& points) = 0;
    // Fills from point: while the colour is the given one (surface) or until it (border).
    virtual void floodFill(QPoint point, const QColor& colour, bool surface) = 0;
    virtual void drawImage(const QRect& target, const QImage& image, bool combineAnd) = 0;
};

}  // namespace report
