#pragma once

#include "RepBase.h"

namespace report {

// A report that performs every drawing operation on a device's drawing surface.
class TCanvasReport : public TBaseReport {
public:
    using TBaseReport::TBaseReport;

protected:
    void textOut(stream::Code code, const QString& text, double x) override;
    void justifiedOut(const QString& text, double x, double width) override;
    void clippedOut(const QRect& rect, double x, double y, const QString& text) override;
    void pointOut(stream::Code code, QPointF point) override;
    void rectOut(stream::Code code, const QRectF& rect) override;
    void roundRectOut(const QRectF& rect, double cornerWidth, double cornerHeight) override;
    void arcOut(stream::Code code, const QRectF& bounds, QPointF start, QPointF end) override;
    void polyOut(stream::Code code, const std::vector<QPointF>& points) override;
    void floodFillOut(QPointF point, ColorRef colour, bool surface) override;
    void graphicOut(stream::Code code, const QImage& image, const QRectF& place, QPointF factors, const QRect& source,
                    ColorRef colour) override;
    void bitmapModeOut(bool combineAnd) override { bitmapAnd_ = combineAnd; }
    void outputMaskOut(stream::Code code) override;
    // Raw printer data means nothing to these devices; it is dropped.
    void passThroughOut(const QByteArray&, bool) override {}
    void orientationOut(TOrientation) override {}
    void stateChanged() override { toolsDirty_ = true; }

    // Forgets what the surface was given, for a new surface or page.
    void surfaceReplaced();
    // A job on the printer device, drawn on its canvas: begun under the report's title,
    // ended, or given up when the run was aborted.
    void beginPrinterJob();
    void endPrinterJob();

private:
    QPoint devicePoint(QPointF inches) const { return {xDevice(inches.x()), yDevice(inches.y())}; }
    QRect deviceRect(const QRectF& inches) const;
    double baselineDevice();
    void drawTextAt(const QString& text, double deviceX, double share);
    void applyTools();
    QPen devicePen() const;
    QBrush deviceBrush() const;

    bool toolsDirty_ = true;
    bool bitmapAnd_ = false;
};

}  // namespace report
