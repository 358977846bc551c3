#pragma once

#include "DrawSurface.h"

#include <QPainter>
#include <memory>

namespace report {

// The geometry of a whole sheet of that many inches seen at those resolutions: nothing of
// it is unprintable, so positions count from its corner.
PageGeometry SheetGeometry(QSizeF inches, double dpiX, double dpiY);
// A picture of that many pixels that knows its resolution, so that fonts are sized and
// measured for it; not filled.
QImage PictureAt(QSize pixels, double dpiX, double dpiY);
// A white picture of the sheet at its resolution.
QImage SheetPicture(const PageGeometry& sheet);
// One pixel at the sheet's resolution: enough to measure fonts on.
QImage MeasuringPicture(const PageGeometry& sheet);

// A drawing surface on a QPainter: a QPrinter for paper and PDF, a QImage for the preview
// and for tests. The painter is active for the surface's whole life.
class PainterSurface : public DrawSurface {
public:
    // Paints on device, whose page the geometry describes (full page, origin at the corner).
    PainterSurface(QPaintDevice* device, const PageGeometry& geometry);
    ~PainterSurface() override;

    // The painter, for callers that must end it (a printer's next page) or draw more.
    QPainter& painter() { return painter_; }

    PageGeometry geometry() const override { return geometry_; }
    void setGeometry(const PageGeometry& geometry) { geometry_ = geometry; }
    void setFont(const QFont& font, const QColor& colour) override;
    FontMeasures fontMeasures() const override;
    double textWidth(const QString& text) const override;
    void drawText(QPointF origin, const QString& text, double degrees, const QColor* background) override;
    void drawClippedText(const QRect& clip, const QColor* fill, QPointF origin, const QString& text) override;
    void setPen(const QPen& pen) override;
    void setBrush(const QBrush& brush) override;
    void setRasterOp(QPainter::CompositionMode mode) override;
    void moveTo(QPoint point) override { penPosition_ = point; }
    void lineTo(QPoint point) override;
    void rectangle(const QRect& rect) override;
    void fillRect(const QRect& rect) override;
    void frameRect(const QRect& rect) override;
    void focusRect(const QRect& rect) override;
    void ellipse(const QRect& rect) override;
    void roundRect(const QRect& rect, QSize corner) override;
    void arc(ArcKind kind, const QRect& bounds, QPoint start, QPoint end) override;
    void polygon(const QPolygon& points) override;
    void polyline(const QPolygon& points) override;
    void floodFill(QPoint point, const QColor& colour, bool surface) override;
    void drawImage(const QRect& target, const QImage& image, bool combineAnd) override;

private:
    // A shape's outline of a GDI rectangle (right and bottom edges excluded).
    static QRect outlineOf(const QRect& rect);
    void applyTextColour();

    QPaintDevice* device_;
    PageGeometry geometry_;
    QPainter painter_;
    QPen pen_;
    QBrush brush_;
    QColor textColour_;
    std::unique_ptr<QFontMetricsF> metrics_;
    FontMeasures measures_;
    QPoint penPosition_;
};

}  // namespace report
