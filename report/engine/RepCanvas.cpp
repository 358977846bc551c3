/*
 * Turns the report's drawing records into calls on the device's DrawSurface. Positions in inches
 * become device pixels through xDevice and yDevice, and pen and brush state becomes Qt pens and
 * brushes. The pen and brush are pushed to the surface lazily: stateChanged and surfaceReplaced
 * mark them dirty, and each shape method calls applyTools before it draws. Text goes through
 * drawTextAt, which selects the device font, finds the baseline from the font's vertical alignment
 * and shifts the start for right or centred text. beginPrinterJob must run before drawing on the
 * printer canvas, and endPrinterJob after it, detaching the surface before the job ends or is
 * aborted.
 */
#include "RepCanvas.h"

#include "RepDevice.h"

#include <cmath>

namespace report {

namespace {

// Each dash style maps to its Qt line style; Solid, InsideFrame and any unknown byte fall to a
// solid line.
Qt::PenStyle qtPenStyle(PenStyle style) {
    switch (style) {
        case PenStyle::Dash: return Qt::DashLine;
        case PenStyle::Dot: return Qt::DotLine;
        case PenStyle::DashDot: return Qt::DashDotLine;
        case PenStyle::DashDotDot: return Qt::DashDotDotLine;
        case PenStyle::Clear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// Maps the pen's mix mode to a Qt raster operation. Copy, Black, White and Nop take plain
// SourceOver, because devicePen handles Black and White through the colour and Nop through an
// empty pen.
QPainter::CompositionMode rasterOp(PenMode mode) {
    switch (mode) {
        case PenMode::Not: return QPainter::RasterOp_NotDestination;
        case PenMode::NotCopy: return QPainter::RasterOp_NotSource;
        case PenMode::MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
        case PenMode::MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
        case PenMode::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
        case PenMode::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
        case PenMode::Merge: return QPainter::RasterOp_SourceOrDestination;
        case PenMode::NotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
        case PenMode::Mask: return QPainter::RasterOp_SourceAndDestination;
        case PenMode::NotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
        case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
        case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

// Clear and any unknown style give no fill.
Qt::BrushStyle qtBrushStyle(BrushStyle style) {
    switch (style) {
        case BrushStyle::Solid: return Qt::SolidPattern;
        case BrushStyle::Horizontal: return Qt::HorPattern;
        case BrushStyle::Vertical: return Qt::VerPattern;
        case BrushStyle::FDiagonal: return Qt::FDiagPattern;
        case BrushStyle::BDiagonal: return Qt::BDiagPattern;
        case BrushStyle::Cross: return Qt::CrossPattern;
        case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
        default: return Qt::NoBrush;
    }
}

// A picture's size in inches: its own resolution, or the screen's when it has none.
QSizeF inchesOf(const QImage& image) {
    // Dots per metre × 0.0254 gives dots per inch. For example, 3780 dots per metre is about 96
    // dpi, so a 960-pixel-wide picture is about 10 inches wide.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
    return {image.width() / dpiX, image.height() / dpiY};
}

}  // namespace

// The next applyTools pushes the pen and brush again, because a new surface has not been given
// them.
void TCanvasReport::surfaceReplaced() { toolsDirty_ = true; }

// The job must be begun before its canvas is taken; the device's page geometry is then applied to
// the report's own conversions.
void TCanvasReport::beginPrinterJob() {
    TRepDevice& device = TRepDevice::instance();
    device.SetDocumentName(Title());
    device.BeginJob();
    setSurface(&device.Canvas());
    surfaceReplaced();
    applyGeometry(device.Geometry());
}

void TCanvasReport::endPrinterJob() {
    TRepDevice& device = TRepDevice::instance();
    // The surface is let go first, because both EndJob and AbortJob release the canvas it points
    // to.
    setSurface(nullptr);
    if (Aborted()) device.AbortJob();
    else device.EndJob();
}

QPen TCanvasReport::devicePen() const {
    const PenState& pen = Pen();
    QColor colour = toQColor(pen.colour);
    if (pen.mode == PenMode::Black) colour = Qt::black;
    if (pen.mode == PenMode::White) colour = Qt::white;
    // A positive width is in device pixels. Zero or a negative width is taken as hundredths of an
    // inch and held to at least one pixel. For example, -1 is 0.01 inch, which is 12 pixels at
    // 1200 pixels per inch; a width of 0 gives one pixel.
    const int width = pen.width > 0 ? pen.width : std::max(1, Round(xDistance(-pen.width / 100.0)));
    if (pen.mode == PenMode::Nop) return QPen(Qt::NoPen);
    QPen qpen(colour, width, qtPenStyle(pen.style));
    // Flat caps end lines exactly at their points rather than half a width beyond them.
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    return qpen;
}

QBrush TCanvasReport::deviceBrush() const {
    const BrushState& brush = Brush();
    // A brush bitmap takes the place of the colour and style unless the style is Clear.
    if (!brush.bitmap.isNull() && brush.style != BrushStyle::Clear) return QBrush(brush.bitmap);
    return QBrush(toQColor(brush.colour), qtBrushStyle(brush.style));
}

void TCanvasReport::applyTools() {
    // Only changes reach the surface. toolsDirty_ starts true, so the first shape drawn sets both
    // the pen and the brush.
    if (!toolsDirty_) return;
    DrawSurface& surface = Canvas();
    surface.setPen(devicePen());
    surface.setBrush(deviceBrush());
    toolsDirty_ = false;
}

QRect TCanvasReport::deviceRect(const QRectF& inches) const {
    const QPoint topLeft = devicePoint(inches.topLeft()), bottomRight = devicePoint(inches.bottomRight());
    // The size is the difference of the two rounded corners rather than a rounded size. Two
    // rectangles that share an edge in inches therefore share it in pixels too.
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

// Returns the device y of the text's baseline. For top-aligned or superscript text, it is the
// line's top (the cursor y less the ascent and internal leading) plus the device font's ascent.
// For bottom-aligned or subscript text, it is the line bottom less the descent. Otherwise the
// cursor y itself is the baseline.
double TCanvasReport::baselineDevice() {
    const FontDescription& font = Font();
    const FontMeasures measures = Canvas().fontMeasures();
    if (font.align == VerticalAlign::Top || font.superscript)
        return yDevice(cursorYInches() - ascentInches() - internalLeadingInches()) + measures.ascent;
    if (font.align == VerticalAlign::Bottom || font.subscript)
        return yDevice(lineBottomInches()) + 1 - measures.descent;
    return yDevice(cursorYInches()) + 1;
}

// share is the fraction of the text's width that lies before deviceX: 0 for left, 0.5 for centred,
// 1 for right. The shift runs along the rotated baseline. At 90° (cos 0, sin 1), right-aligned
// text 100 pixels wide starts 100 pixels lower, since device y grows downward.
void TCanvasReport::drawTextAt(const QString& text, double deviceX, double share) {
    selectDeviceFont();
    DrawSurface& surface = Canvas();
    // Text always draws with plain copy, whatever raster mode the last line or shape left on the
    // surface.
    surface.setRasterOp(QPainter::CompositionMode_SourceOver);
    // The width is measured only when the start has to be shifted.
    const double width = share == 0 ? 0 : surface.textWidth(text);
    const double radians = Font().rotation * M_PI / 180;
    const QPointF origin(deviceX - share * width * std::cos(radians),
                         baselineDevice() + share * width * std::sin(radians));
    const QColor background = toQColor(backgroundColour());
    // With an opaque background, the background colour is passed to fill behind the text; with a
    // transparent one, nothing is passed.
    surface.drawText(origin, text, Font().rotation, TextBKMode() == TBKMode::bkOpaque ? &background : nullptr);
}

void TCanvasReport::textOut(stream::Code code, const QString& text, double x) {
    // Left text and any other code use a share of 0.
    const double share = code == stream::RightText ? 1.0 : code == stream::CentredText ? 0.5 : 0.0;
    drawTextAt(text, xDevice(x), share);
}

namespace {

// The text's words with the blanks before each: the first word keeps its leading blanks,
// trailing blanks are dropped.
struct Word {
    QString blanks, word;
};

// For example, "  ab  cd " gives ("  ", "ab") and ("  ", "cd"). The trailing blank ends the loop
// because no word follows it. An empty or all-blank text gives no words.
std::vector<Word> wordsOf(const QString& text) {
    std::vector<Word> words;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text[i] == ' ') ++i;
        const qsizetype wordStart = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (wordStart == i) break;
        words.push_back({text.mid(start, wordStart - start), text.mid(wordStart, i - wordStart)});
    }
    return words;
}

// A single word spread letter by letter: a blank between every two characters.
std::vector<Word> lettersOf(const Word& only) {
    // For example, " abc" gives (" ", "a"), (" ", "b"), (" ", "c"), so a lone word is stretched
    // across the width by the gaps between its letters.
    std::vector<Word> letters{{only.blanks, only.word.left(1)}};
    for (qsizetype i = 1; i < only.word.size(); ++i) letters.push_back({" ", only.word.mid(i, 1)});
    return letters;
}

}  // namespace

// Stretches the text to the given width in inches by widening every blank after the first word
// equally; the first word's leading blanks keep their normal width.
void TCanvasReport::justifiedOut(const QString& text, double x, double width) {
    std::vector<Word> words = wordsOf(text);
    if (words.empty()) return;
    if (words.size() == 1) words = lettersOf(words.front());
    selectDeviceFont();
    DrawSurface& surface = Canvas();
    int gaps = 0;
    QString spread = words.front().blanks + words.front().word;
    for (size_t i = 1; i < words.size(); ++i) {
        gaps += static_cast<int>(words[i].blanks.size());
        spread += words[i].blanks + words[i].word;
    }
    // Each counted blank becomes its normal width plus an equal share of the slack. With a width
    // of 1000 px, spread text of 880 px, 4 blanks and a 10 px blank, the gap is 10 + 120/4 = 40.
    // Negative slack narrows the blanks. max(1, …) covers a one-letter text, which has no gaps.
    const double gap = surface.textWidth(" ") + (xDistance(width) - surface.textWidth(spread)) / std::max(1, gaps);
    // Blanks are drawn only when they leave a mark (an opaque background, underline or strikeout);
    // otherwise the gap stays empty.
    const bool blanksShow = TextBKMode() == TBKMode::bkOpaque || Font().underline || Font().strikeout;

    const double left = xDevice(x);
    const QString first = words.front().blanks + words.front().word;
    drawTextAt(first, left, 0);
    double end = left + surface.textWidth(first);
    for (size_t i = 1; i < words.size(); ++i) {
        // Each word's start is the previous end plus its number of blanks times the stretched gap.
        const double gapEnd = end + words[i].blanks.size() * gap;
        if (blanksShow) {
            drawTextAt(words[i].blanks, end, 0);
            // The blanks draw at normal width from the previous word's end, and one blank
            // right-aligned at gapEnd fills up to the next word. The background or line thus spans
            // the whole stretched gap.
            drawTextAt(" ", gapEnd, 1);
        }
        const double wordWidth = surface.textWidth(words[i].word);
        end = gapEnd + wordWidth;
        // The word is drawn left-aligned at gapEnd, and its right edge becomes the next end.
        drawTextAt(words[i].word, end - wordWidth, 0);
    }
}

void TCanvasReport::clippedOut(const QRect& rect, double x, double y, const QString& text) {
    selectDeviceFont();
    DrawSurface& surface = Canvas();
    surface.setRasterOp(QPainter::CompositionMode_SourceOver);
    const QColor fill = toQColor(backgroundColour());
    // A background fill is passed unless the brush is Clear. The text starts one pixel below y, as
    // the baseline case of baselineDevice does.
    surface.drawClippedText(rect, Brush().style != BrushStyle::Clear ? &fill : nullptr,
                            QPointF(xDevice(x), yDevice(y) + 1), text);
}

void TCanvasReport::pointOut(stream::Code code, QPointF point) {
    applyTools();
    DrawSurface& surface = Canvas();
    // Lines use the pen's raster mode, so an Xor line drawn twice leaves the surface as it was.
    surface.setRasterOp(rasterOp(Pen().mode));
    if (code == stream::MoveTo) surface.moveTo(devicePoint(point));
    else surface.lineTo(devicePoint(point));
}

void TCanvasReport::rectOut(stream::Code code, const QRectF& rect) {
    applyTools();
    DrawSurface& surface = Canvas();
    surface.setRasterOp(rasterOp(Pen().mode));
    const QRect box = deviceRect(rect);
    switch (code) {
        // ShadeRect reaches one pixel further right and down, covering the column and row at the
        // far corner that the plain box stops short of.
        case stream::ShadeRect: surface.fillRect(box.adjusted(0, 0, 1, 1)); break;
        case stream::Ellipse: surface.ellipse(box); break;
        case stream::FillRect: surface.fillRect(box); break;
        case stream::FrameRect: surface.frameRect(box); break;
        case stream::FocusRect: surface.focusRect(box); break;
        // Any other code draws with rectangle.
        default: surface.rectangle(box); break;
    }
}

void TCanvasReport::roundRectOut(const QRectF& rect, double cornerWidth, double cornerHeight) {
    applyTools();
    // Corner sizes are converted separately on each axis.
    Canvas().roundRect(deviceRect(rect), QSize(Round(xDistance(cornerWidth)), Round(yDistance(cornerHeight))));
}

void TCanvasReport::arcOut(stream::Code code, const QRectF& bounds, QPointF start, QPointF end) {
    applyTools();
    // Any code other than Chord or Pie draws an arc.
    const ArcKind kind = code == stream::Chord ? ArcKind::Chord : code == stream::Pie ? ArcKind::Pie : ArcKind::Arc;
    Canvas().arc(kind, deviceRect(bounds), devicePoint(start), devicePoint(end));
}

void TCanvasReport::polyOut(stream::Code code, const std::vector<QPointF>& points) {
    applyTools();
    QPolygon polygon;
    for (const QPointF& point : points) polygon << devicePoint(point);
    // Any code other than Polygon draws a polyline.
    if (code == stream::Polygon) Canvas().polygon(polygon);
    else Canvas().polyline(polygon);
}

void TCanvasReport::floodFillOut(QPointF point, ColorRef colour, bool surface) {
    applyTools();
    Canvas().floodFill(devicePoint(point), toQColor(colour), surface);
}

void TCanvasReport::graphicOut(stream::Code code, const QImage& image, const QRectF& place, QPointF factors,
                               const QRect& source, ColorRef colour) {
    // A null picture draws nothing.
    if (image.isNull()) return;
    applyTools();
    const QSizeF natural = inchesOf(image);
    QRectF target = place;
    // Draw uses the picture's natural size in inches at place's top left. BitmapScaled multiplies
    // that size by the factors, so 2 × 1.5 inches with factors (2, 0.5) becomes 4 × 0.75. Other
    // codes fill place as given.
    if (code == stream::Draw) target.setSize(natural);
    if (code == stream::BitmapScaled) target.setSize({natural.width() * factors.x(), natural.height() * factors.y()});
    QImage picture = image;
    if (code == stream::BrushCopy) {
        // The source part, with the given colour taking the brush's colour.
        // Only the part that lies inside the picture: a stream may name any rectangle.
        const QRect part = source.isValid() ? source.intersected(image.rect()) : image.rect();
        // An invalid source rectangle takes the whole picture; one lying wholly outside it leaves
        // nothing to draw.
        if (part.isEmpty()) return;
        // Converting to RGB32 gives each pixel one comparable value, so the exact-match colour
        // swap below works whatever the source format.
        picture = image.copy(part).convertToFormat(QImage::Format_RGB32);
        const QRgb from = toQColor(colour).rgb(), to = toQColor(Brush().colour).rgb();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == from) picture.setPixel(x, y, to);
    }
    // The AND combining set by bitmapModeOut applies only to scaled and in-rectangle bitmaps.
    const bool combine = bitmapAnd_ && (code == stream::BitmapScaled || code == stream::BitmapInRect);
    Canvas().drawImage(deviceRect(target), picture, combine);
}

void TCanvasReport::outputMaskOut(stream::Code code) {
    // Each device kind is one bit: preview-only gives mask 2 and printer-only gives mask 1. Any
    // other code restores all devices.
    if (code == stream::PreviewOnly) setOutputMask(1u << static_cast<int>(DeviceKind::Preview));
    else if (code == stream::PrinterOnly) setOutputMask(1u << static_cast<int>(DeviceKind::Printer));
    else setOutputMask(AllDevices);
}

}  // namespace report
