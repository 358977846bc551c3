#pragma once

#include "PainterSurface.h"
#include "RepCanvas.h"
#include "RepFPrint.h"

#include <QImage>
#include <functional>
#include <memory>

// A report drawn on a white Letter page in memory at a chosen resolution, so that tests
// can read its pixels.
class ImageReport : public report::TCanvasReport {
public:
    explicit ImageReport(double dpi = 96, QSizeF inches = {8.5, 11});
    report::DeviceKind deviceKind() const override { return report::DeviceKind::Printer; }
    const QImage& image() const { return image_; }
    double dpi() const { return dpi_; }
    // Runs the report with body as its OnPrint.
    void run(const std::function<void(ImageReport&)>& body);
    // Device pixels of an inch position, for checks.
    int xPixel(double inches) const { return xDevice(inches); }
    int yPixel(double inches) const { return yDevice(inches); }

protected:
    void openOutput() override;
    void closeOutput() override;

private:
    double dpi_;
    QSizeF inches_;
    QImage image_;
    std::unique_ptr<report::PainterSurface> surface_;
};

// Replays one page of a stream onto a white page in memory at a chosen resolution, and
// notes every text it places and the font height each text was drawn with.
class ReplayProbe : public report::TFilePrinter {
public:
    struct Text {
        QString text;
        double x, y, width, fontHeight;
    };
    report::DeviceKind deviceKind() const override { return report::DeviceKind::Preview; }
    QImage replay(QIODevice* stream, int page, double dpi);
    std::vector<Text> texts;

protected:
    report::StatusValues deviceTexts() const override { return {{}, 0, 1, 9999, "Preview", "Preview", "Screen"}; }
    void textOut(report::stream::Code code, const QString& text, double x) override;
    void justifiedOut(const QString& text, double x, double width) override;
    void clippedOut(const QRect& rect, double x, double y, const QString& text) override;
};

// The darkest pixels of an image: the bounding box of everything not near white.
QRect inkBounds(const QImage& image, const QRect& within = {});
int countInk(const QImage& image, const QRect& within = {});
