/*
 * Implements DrawSurface on a QPainter that is begun on the device when the surface is made and
 * stays active for its life. The pen and brush are also kept in members, so that operations which
 * change the painter for a while (text colour, frames, focus rectangles, flood fill) can put them
 * back. Fonts are measured with QFontMetricsF on the same device they are drawn on. The free
 * functions build sheet geometry and images at a given resolution; these serve as preview pages
 * and as a one-pixel surface for measuring.
 */
#include "PainterSurface.h"

#include "RepDefine.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace report {

PageGeometry SheetGeometry(QSizeF inches, double dpiX, double dpiY) {
    PageGeometry sheet;
    sheet.dpiX = dpiX;
    sheet.dpiY = dpiY;
    // For example, 8.5 by 11 inches at 96 dpi gives 816 by 1056 pixels, all of them printable.
    sheet.physicalWidth = sheet.printableWidth = Round(inches.width() * dpiX);
    sheet.physicalHeight = sheet.printableHeight = Round(inches.height() * dpiY);
    return sheet;
}

QImage PictureAt(QSize pixels, double dpiX, double dpiY) {
    // expandedTo keeps the image at least 1 by 1, since a QImage of zero size is null.
    QImage picture(pixels.expandedTo({1, 1}), QImage::Format_RGB32);
    // QImage stores its resolution per metre: 96 dpi divided by 0.0254 gives 3780 dots per metre.
    picture.setDotsPerMeterX(Round(dpiX / 0.0254));
    picture.setDotsPerMeterY(Round(dpiY / 0.0254));
    return picture;
}

QImage SheetPicture(const PageGeometry& sheet) {
    QImage picture = PictureAt({sheet.physicalWidth, sheet.physicalHeight}, sheet.dpiX, sheet.dpiY);
    picture.fill(Qt::white);
    return picture;
}

QImage MeasuringPicture(const PageGeometry& sheet) { return PictureAt({1, 1}, sheet.dpiX, sheet.dpiY); }

PainterSurface::PainterSurface(QPaintDevice* device, const PageGeometry& geometry)
    : device_(device), geometry_(geometry), painter_(device) {
    // A width of 0 is Qt's cosmetic pen: one device pixel wide at any resolution.
    setPen(QPen(Qt::black, 0));
    setBrush(QBrush(Qt::NoBrush));
}

PainterSurface::~PainterSurface() {
    // Callers can end the painter themselves through painter(), so it is ended here only if it is
    // still active.
    if (painter_.isActive()) painter_.end();
}

void PainterSurface::setFont(const QFont& font, const QColor& colour) {
    painter_.setFont(font);
    metrics_ = std::make_unique<QFontMetricsF>(font, device_);
    textColour_ = colour;
    // Internal leading is ascent plus descent minus the em height. With pixel size 20, ascent 18
    // and descent 5, it is 3. A font sized in points has no pixel size, so it falls back to
    // height(), which gives 0.
    const double em = font.pixelSize() > 0 ? font.pixelSize() : metrics_->height();
    measures_ = {metrics_->ascent(), metrics_->descent(), std::max(0.0, metrics_->ascent() + metrics_->descent() - em)};
}

FontMeasures PainterSurface::fontMeasures() const { return measures_; }

double PainterSurface::textWidth(const QString& text) const {
    // Before any font is set there are no metrics, and every text measures 0 wide.
    return metrics_ ? metrics_->horizontalAdvance(text) : 0.0;
}

void PainterSurface::drawText(QPointF origin, const QString& text, double degrees, const QColor* background) {
    if (degrees == 0 && !background) {
        // The common case, kept cheap: a report draws thousands of these.
        painter_.setPen(textColour_);
        painter_.drawText(origin, text);
        // The pen is put back because text is drawn in the pen's colour, and lines drawn later
        // must keep their own pen.
        painter_.setPen(pen_);
        return;
    }
    painter_.save();
    painter_.translate(origin);
    // Qt's rotate turns clockwise on a y-down device, so the angle is negated to turn the text
    // counter-clockwise.
    if (degrees != 0) painter_.rotate(-degrees);
    // The background cell spans from the ascent above the baseline to the descent below it, over
    // the text's width.
    if (background && metrics_)
        painter_.fillRect(QRectF(0, -metrics_->ascent(), textWidth(text), metrics_->ascent() + metrics_->descent()),
                          *background);
    painter_.setPen(textColour_);
    painter_.drawText(QPointF(0, 0), text);
    painter_.restore();
}

void PainterSurface::drawClippedText(const QRect& clip, const QColor* fill, QPointF origin, const QString& text) {
    painter_.save();
    painter_.setClipRect(clip);
    if (fill) painter_.fillRect(clip, *fill);
    painter_.setPen(textColour_);
    painter_.drawText(origin, text);
    painter_.restore();
}

void PainterSurface::setPen(const QPen& pen) {
    pen_ = pen;
    painter_.setPen(pen);
}

void PainterSurface::setBrush(const QBrush& brush) {
    brush_ = brush;
    painter_.setBrush(brush);
}

void PainterSurface::setRasterOp(QPainter::CompositionMode mode) {
    // Pixels can be combined only on an image; on a printer or a PDF the mode is ignored and
    // shapes draw plainly.
    if (device_->devType() == QInternal::Image) painter_.setCompositionMode(mode);
}

void PainterSurface::lineTo(QPoint point) {
    // With no pen the position still moves, so a later line starts from the right place.
    if (pen_.style() != Qt::NoPen) painter_.drawLine(penPosition_, point);
    penPosition_ = point;
}

QRect PainterSurface::outlineOf(const QRect& rect) {
    const QRect normal = rect.normalized();
    // Qt's drawRect covers width + 1 pixels, so narrowing by one makes QRect(10,10,5,5) cover
    // pixels 10 to 14, leaving out the right and bottom edges. Reversed corners are normalised
    // first.
    return QRect(normal.left(), normal.top(), std::max(0, normal.width() - 1), std::max(0, normal.height() - 1));
}

void PainterSurface::rectangle(const QRect& rect) { painter_.drawRect(outlineOf(rect)); }

// Fills take the whole rectangle, not the outline, because a fill has no pen edge to allow for.
void PainterSurface::fillRect(const QRect& rect) { painter_.fillRect(rect.normalized(), brush_); }

void PainterSurface::frameRect(const QRect& rect) {
    painter_.save();
    painter_.setPen(QPen(brush_.color(), 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(outlineOf(rect));
    painter_.restore();
}

void PainterSurface::focusRect(const QRect& rect) {
    painter_.save();
    painter_.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter_.setBrush(Qt::NoBrush);
    // On an image the dotted frame is XOR-ed in white, so drawing the same rectangle twice removes
    // it.
    if (device_->devType() == QInternal::Image) {
        painter_.setPen(QPen(Qt::white, 0, Qt::DotLine));
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter_.drawRect(outlineOf(rect));
    painter_.restore();
}

void PainterSurface::ellipse(const QRect& rect) { painter_.drawEllipse(outlineOf(rect)); }

void PainterSurface::roundRect(const QRect& rect, QSize corner) {
    // The corner size is the full width and height of the corner ellipse, and Qt takes radii, so
    // both are halved.
    painter_.drawRoundedRect(outlineOf(rect), corner.width() / 2.0, corner.height() / 2.0);
}

namespace {

// The angle in sixteenths of a degree, counter-clockwise from three o'clock, at which the
// line from the centre of bounds towards point leaves the centre.
int angleTowards(const QRect& bounds, QPoint point) {
    const QPointF centre = QRectF(bounds).center();
    // y is reversed because device y grows downward. A point straight above the centre gives 90
    // degrees, which is 1440 sixteenths.
    const double degrees = std::atan2(centre.y() - point.y(), point.x() - centre.x()) * 180.0 / M_PI;
    return static_cast<int>(std::lround(degrees * 16));
}

}  // namespace

void PainterSurface::arc(ArcKind kind, const QRect& bounds, QPoint start, QPoint end) {
    const QRect box = outlineOf(bounds);
    const int from = angleTowards(box, start);
    int span = angleTowards(box, end) - from;
    while (span <= 0) span += 360 * 16;
    switch (kind) {
        case ArcKind::Arc: painter_.drawArc(box, from, span); break;
        case ArcKind::Chord: painter_.drawChord(box, from, span); break;
        case ArcKind::Pie: painter_.drawPie(box, from, span); break;
    }
}

void PainterSurface::polygon(const QPolygon& points) { painter_.drawPolygon(points); }

void PainterSurface::polyline(const QPolygon& points) { painter_.drawPolyline(points); }

void PainterSurface::floodFill(QPoint point, const QColor& colour, bool surface) {
    // Only a picture in memory can be read back; paper and PDF have no pixels to fill.
    if (device_->devType() != QInternal::Image) return;
    auto* image = static_cast<QImage*>(device_);
    if (!image->rect().contains(point)) return;
    const QRgb brush = brush_.color().rgb();
    const QRgb reference = colour.rgb();
    // The font is saved because end() and begin() lose the painter's state.
    const QFont font = painter_.font();
    painter_.end();
    const auto fillable = [&](int x, int y) {
        const QRgb pixel = image->pixel(x, y);
        // Pixels already in the brush colour are never filled again. This also ends the fill when
        // the brush colour equals the reference colour.
        return pixel != brush && (surface ? pixel == reference : pixel != reference);
    };
    // A scanline fill with an explicit stack: each popped point grows to a full run along its row,
    // and the fillable pixels above and below that run are pushed.
    std::vector<QPoint> pending{point};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!fillable(p.x(), p.y())) continue;
        int left = p.x(), right = p.x();
        while (left > 0 && fillable(left - 1, p.y())) --left;
        while (right + 1 < image->width() && fillable(right + 1, p.y())) ++right;
        for (int x = left; x <= right; ++x) {
            image->setPixel(x, p.y(), brush);
            if (p.y() > 0 && fillable(x, p.y() - 1)) pending.emplace_back(x, p.y() - 1);
            if (p.y() + 1 < image->height() && fillable(x, p.y() + 1)) pending.emplace_back(x, p.y() + 1);
        }
    }
    painter_.begin(device_);
    painter_.setFont(font);
    painter_.setPen(pen_);
    painter_.setBrush(brush_);
}

void PainterSurface::drawImage(const QRect& target, const QImage& image, bool combineAnd) {
    painter_.save();
    // Going through setRasterOp means only images are combined with AND; restore() puts the
    // painter's previous mode back.
    if (combineAnd) setRasterOp(QPainter::RasterOp_SourceAndDestination);
    painter_.drawImage(target, image);
    painter_.restore();
}

}  // namespace report
