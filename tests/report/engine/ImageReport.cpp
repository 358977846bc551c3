/*
 * Provides test reports that draw into an in-memory picture of a chosen resolution and sheet size,
 * a replay probe, and pixel helpers. run installs a body as OnPrint and starts RunReport.
 * openOutput builds a fresh picture with a painter surface over it, and closeOutput detaches and
 * frees that surface but keeps the picture for inspection. ReplayProbe renders one page from a
 * stream and records every text it places. inkBounds and countInk treat pixels darker than a grey
 * threshold as ink.
 */
#include "ImageReport.h"

#include <QBuffer>

using namespace report;

ImageReport::ImageReport(double dpi, QSizeF inches) : dpi_(dpi), inches_(inches) {}

void ImageReport::run(const std::function<void(ImageReport&)>& body) {
    // The callback receives the base report, so it is cast back to reach ImageReport's helpers.
    OnPrint = [body](TBaseReport& report) { body(static_cast<ImageReport&>(report)); };
    RunReport();
}

void ImageReport::openOutput() {
    // Uses the same dpi for both axes, so pixels are square.
    const PageGeometry geometry = SheetGeometry(inches_, dpi_, dpi_);
    // The picture must exist before the surface that paints into it is made.
    image_ = SheetPicture(geometry);
    surface_ = std::make_unique<PainterSurface>(&image_, geometry);
    setSurface(surface_.get());
    surfaceReplaced();
    applyGeometry(geometry);
}

void ImageReport::closeOutput() {
    // Detaches the surface before destroying it, so the report is never left pointing at a freed
    // surface. image_ is left alone so tests can read it after the run.
    setSurface(nullptr);
    surface_.reset();
}

QImage ReplayProbe::replay(QIODevice* stream, int page, double dpi) {
    // Switches to user stream mode before the stream is set and the page is rendered.
    setStreamMode(TStreamMode::smUser);
    setStream(stream);
    return RenderPage(page, dpi);
}

void ReplayProbe::textOut(stream::Code code, const QString& text, double x) {
    // Records the text with its x, the current cursor y and the font height, then hands it on to
    // normal drawing.
    texts.push_back({text, x, cursorYInches(), 0, fontHeightInches()});
    TFilePrinter::textOut(code, text, x);
}

void ReplayProbe::justifiedOut(const QString& text, double x, double width) {
    texts.push_back({text, x, cursorYInches(), width, fontHeightInches()});
    TFilePrinter::justifiedOut(text, x, width);
}

void ReplayProbe::clippedOut(const QRect& rect, double x, double y, const QString& text) {
    texts.push_back({text, x, y, 0, fontHeightInches()});
    TFilePrinter::clippedOut(rect, x, y, text);
}

// With a threshold of grey below 160, a light tab shade such as 229 does not count as ink.
static bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

QRect inkBounds(const QImage& image, const QRect& within) {
    // A null rectangle means the whole image, and any other is clipped to the image.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // When no pixel was ink, the result is a null QRect.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int countInk(const QImage& image, const QRect& within) {
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += isInk(image.pixel(x, y));
    return count;
}
