#pragma once

#include "RepBase.h"
#include "StreamIO.h"

#include <memory>
#include <optional>

class QIODevice;

namespace report {

// A report recorded as a report stream instead of drawn. Texts are measured on the
// selected printer (or, with none installed, on the owner form's screen) so that a
// replay can place them where that device would have.
class TStreamReport : public TBaseReport {
public:
    explicit TStreamReport(QObject* owner = nullptr);
    ~TStreamReport() override;

    DeviceKind deviceKind() const override { return DeviceKind::StreamWriter; }

    TStreamMode StreamMode() const { return streamMode_; }
    void setStreamMode(TStreamMode mode) { streamMode_ = mode; }
    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    TAccuracyMethod AccuracyMethod() const { return accuracy_; }
    void setAccuracyMethod(TAccuracyMethod method) { accuracy_ = method; }
    // The stream written with smUser: any seekable stream, written from offset 0.
    QIODevice* Stream() const { return userStream_; }
    void setStream(QIODevice* stream) { userStream_ = stream; }
    // Recording a copy from a canvas cannot be replayed: it raises an error.
    void CopyRect();

protected:
    void openOutput() override;
    void startPage() override;
    void endPage() override;
    void closeOutput() override;
    void deviceOrientationChanged() override;
    StatusValues deviceTexts() const override;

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
    void bitmapModeOut(bool combineAnd) override;
    void outputMaskOut(stream::Code code) override;
    void passThroughOut(const QByteArray& data, bool text) override;
    void orientationOut(TOrientation orientation) override;

private:
    // The state as last recorded on this page; unset values are recorded at the next use.
    struct Recorded {
        std::optional<ColorRef> brushColour, fontColour, penColour, backColour;
        std::optional<BrushStyle> brushStyle;
        std::optional<qint64> brushBitmap;
        std::optional<QString> fontName;
        std::optional<FontPitch> pitch;
        std::optional<std::pair<double, double>> height;
        std::optional<bool> bold, italic, underline, strikeout, superscript, subscript;
        std::optional<int> rotation, penWidth;
        std::optional<VerticalAlign> align;
        std::optional<PenMode> penMode;
        std::optional<PenStyle> penStyle;
        std::optional<double> scaleX, scaleY;
        std::optional<TBKMode> bkMode;
        std::optional<std::tuple<double, double, double>> lineMetrics;
    };

    QIODevice* openStream();
    void measureOnDevice();
    void writeJobHeader();
    void writePageHeader();
    void writeState();
    void writeLineMetrics();
    void writeCode(stream::Code code) { writer_->byte(code); }
    void writePosition(double x, double y) { writer_->point({x + originXInches(), y + originYInches()}); }
    void writeRect(const QRectF& inches);
    // Records a text of any length: longer ones as several records placed one after the other.
    void writeText(stream::Code code, const QString& text, double x, double y, double width);
    void writeOneText(stream::Code code, const QString& text, double x, double y, double width);
    double sampleWidth();

    TStreamMode streamMode_ = TStreamMode::smMemory;
    QString fileName_;
    TAccuracyMethod accuracy_ = TAccuracyMethod::amAppearance;
    QIODevice* userStream_ = nullptr;

    std::unique_ptr<QIODevice> ownStream_;
    QIODevice* stream_ = nullptr;
    std::unique_ptr<StreamWriter> writer_;
    std::unique_ptr<QImage> screen_;
    std::unique_ptr<DrawSurface> screenSurface_;
    Recorded recorded_;
    qint64 lastHeader_ = 0;
    bool pageOpen_ = false;
    int pageCount_ = 0;
    std::optional<FontDescription> sampleFont_;
    double sample_ = 0;
};

}  // namespace report
