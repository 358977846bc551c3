#pragma once

#include "DrawSurface.h"
#include "FontCache.h"
#include "RepDefine.h"
#include "StatusFormat.h"
#include "StreamLayout.h"
#include "TabStops.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include <QLabel>

namespace report {

// A component of the report engine, owned by a form.
class TRepComponent : public QObject {
public:
    explicit TRepComponent(QObject* owner = nullptr) : QObject(owner) {}
    QString Version() const { return "2.00 (32)"; }
};

class TRepBaseComponent : public TRepComponent {
public:
    using TRepComponent::TRepComponent;
};

// The font a report asks for; lengths in inches, the size in points.
struct FontDescription {
    QString name = "Arial";
    ColorRef colour = Black;
    FontPitch pitch = FontPitch::Default;
    double size = 10;
    double height = 10.0 / 72;
    bool bold = false, underline = false, italic = false, strikeout = false;
    bool superscript = false, subscript = false;
    int rotation = 0;
    VerticalAlign align = VerticalAlign::Baseline;
    bool operator==(const FontDescription&) const = default;
};

// width > 0: device pixels; < 0: hundredths of an inch.
struct PenState {
    ColorRef colour = Black;
    PenStyle style = PenStyle::Solid;
    int width = 1;
    PenMode mode = PenMode::Copy;
};

struct BrushState {
    ColorRef colour = Black;
    BrushStyle style = BrushStyle::Clear;
    QImage bitmap;
};

class TBaseReport;
using TReportEvent = std::function<void(TBaseReport&)>;
// Prints one page; answers whether another page follows.
using TPrintPageEvent = std::function<bool(TBaseReport&, int page)>;

// The device-independent core of a report run: settings, the run's state, the coordinate
// model, fonts, lines, tab stops, text placement, page breaks and the status line. Lengths
// in the interface are report units (inches × UnitsFactor); inside they are inches.
// Derived classes supply the device: they open and close its output and carry out the
// drawing operations, which this class calls with lengths in inches.
class TBaseReport : public TRepBaseComponent {
public:
    explicit TBaseReport(QObject* owner = nullptr);
    ~TBaseReport() override;

    // Settings.
    int FirstPage() const { return firstPage_; }
    void setFirstPage(int page) { firstPage_ = page; }
    int LastPage() const { return lastPage_; }
    void setLastPage(int page) { lastPage_ = page; }
    QLabel* StatusLabel() const { return statusLabel_; }
    void setStatusLabel(QLabel* label) { statusLabel_ = label; }
    QString StatusFormat() const { return statusFormat_; }
    void setStatusFormat(const QString& format) { statusFormat_ = format; }
    QStringList& StatusText() { return statusText_; }
    TLineHeightMethod LineHeightMethod() const { return lineHeightMethod_; }
    void setLineHeightMethod(TLineHeightMethod method);
    int LinesPerInch() const { return linesPerInch_; }
    void setLinesPerInch(int lines);
    TPrintUnits Units() const { return units_; }
    void setUnits(TPrintUnits units);
    double UnitsFactor() const { return unitsFactor_; }
    void setUnitsFactor(double factor);
    double MarginLeft() const { return toUnits(marginLeft_); }
    void setMarginLeft(double value);
    double MarginRight() const { return toUnits(marginRight_); }
    void setMarginRight(double value);
    double MarginTop() const { return toUnits(marginTop_); }
    void setMarginTop(double value);
    double MarginBottom() const { return toUnits(marginBottom_); }
    void setMarginBottom(double value);
    int TabShade() const { return tabShade_; }
    void setTabShade(int shade);
    QString Title() const { return title_; }
    void setTitle(const QString& title);  // kept to 31 characters
    TBKMode TextBKMode() const { return textBKMode_; }
    void setTextBKMode(TBKMode mode);
    int Copies() const { return copies_; }
    virtual void setCopies(int copies);
    TOrientation Orientation() const { return orientation_; }
    void setOrientation(TOrientation orientation);
    double ScaleX() const { return scaleX_; }
    void setScaleX(double percent);
    double ScaleY() const { return scaleY_; }
    void setScaleY(double percent);
    double ZoomFactor() const { return zoom_; }

    TReportEvent OnPrint, OnBeforePrint, OnAfterPrint, OnNewPage, OnNewColumn, OnPrintHeader, OnPrintFooter,
        OnEndOfSection;
    TPrintPageEvent OnPrintPage;

    // The run.
    void RunReport();
    void BeginReport();
    void StartNewPage();
    void EndReport();
    void AbortReport();
    bool Aborted() const { return aborted_; }
    bool Printing() const { return running_; }
    int CurrentPage() const { return currentPage_; }
    void UpdateStatus();
    virtual DeviceKind deviceKind() const = 0;

    // Page and print area.
    double PageWidth() const { return toUnits(pageWidth_); }
    double PageHeight() const { return toUnits(pageHeight_); }
    double AreaLeft() const { return toUnits(areaLeft_); }
    void setAreaLeft(double value);
    double AreaRight() const { return toUnits(areaRight_); }
    void setAreaRight(double value);
    double AreaTop() const { return toUnits(areaTop_); }
    void setAreaTop(double value);
    double AreaBottom() const { return toUnits(areaBottom_); }
    void setAreaBottom(double value);
    void ResetAreaToMargins();
    double OriginX() const { return toUnits(originX_); }
    void setOriginX(double value) { originX_ = toInches(value); }
    double OriginY() const { return toUnits(originY_); }
    void setOriginY(double value) { originY_ = toInches(value); }

    // Cursor and lines.
    double CursorX() const { return toUnits(cursorX_); }
    void setCursorX(double value) { cursorX_ = toInches(value); }
    double CursorY() const { return toUnits(cursorY_); }
    void setCursorY(double value) { cursorY_ = toInches(value); }
    void MoveCursor(double x, double y);
    void PushPos();
    void PopPos();
    double LineHeight() const { return toUnits(lineHeight_); }
    void setLineHeight(double value);
    double LineTop() const { return toUnits(lineTopInches()); }
    double LineBottom() const { return toUnits(lineBottomInches()); }
    int LineNum() const { return lineNum_; }
    int ColumnNum() const { return columnNum_; }
    void SetColumns(int count, double between);
    void GoToAreaTop();
    void AdvanceLine();
    int RemainingLines() const;

    // Fonts.
    void SelectFont(const QString& name, double size);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeout(bool on);
    void SetSuperscript(bool on);
    void SetSubscript(bool on);
    void SetFontColour(ColorRef colour);
    void SetFontPitch(FontPitch pitch);
    void SetFontRotation(int degrees);
    void SetFontAlign(VerticalAlign align);
    const FontDescription& Font() const { return font_; }
    double TextWidth(const QString& text);

    // Tab stops.
    void ClearTabStops();
    void AddTabStop(double position, TextJustify justify, double width, int margin, int lines, int shade);
    void NextTabStop(int left = NotGiven, int right = NotGiven, int top = NotGiven, int bottom = NotGiven,
                     int shade = NotGiven);
    void SaveTabStops();
    void RestoreTabStops();
    const TabStop* CurrentTab() const { return tabs_.current(); }

    // Text.
    void PrintText(const QString& text);
    void PrintTextLine(const QString& text);
    void PrintLeftAligned(const QString& text, double x);
    void PrintRightAligned(const QString& text, double x);
    void PrintCentered(const QString& text, double x);
    void PrintJustified(const QString& text, double x, double width);
    void PrintClipped(const QRect& rect, double x, double y, const QString& text);
    QRect MakeDeviceRect(double x1, double y1, double x2, double y2) const;

    // Pens, brushes and shapes.
    void SetPen(ColorRef colour, PenStyle style, int width, PenMode mode);
    void SetBrush(ColorRef colour, BrushStyle style, const QImage& bitmap = {});
    const PenState& Pen() const { return pen_; }
    const BrushState& Brush() const { return brush_; }
    void SetBackgroundColour(ColorRef colour);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void DrawRectangle(double x1, double y1, double x2, double y2);
    void Ellipse(double x1, double y1, double x2, double y2);
    void FillRect(double x1, double y1, double x2, double y2);
    void FrameRect(double x1, double y1, double x2, double y2);
    void DrawFocusRect(double x1, double y1, double x2, double y2);
    void RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Polygon(const std::vector<QPointF>& points);
    void Polyline(const std::vector<QPointF>& points);
    void FloodFill(double x, double y, ColorRef colour, bool surface);
    void Draw(double x, double y, const QImage& image);
    void StretchDraw(double x1, double y1, double x2, double y2, const QImage& image);
    void DrawBitmapScaled(double x, double y, double scaleX, double scaleY, const QImage& image);
    void DrawBitmapInRect(double x1, double y1, double x2, double y2, const QImage& image);
    void BrushCopy(double x1, double y1, double x2, double y2, const QImage& image, const QRect& source,
                   ColorRef colour);
    void SetBitmapMode(bool combineAnd);

    // Output for one kind of device only, and raw printer data.
    void PreviewOnly();
    void PrinterOnly();
    void AllOutput();
    void PassThroughText(const QString& text);
    void PassThroughData(const QByteArray& data);
    // Paper bins are not listed on these devices: no name is found.
    bool SelectBin(const QString& name);

    // The surface fonts are measured on (and, for a canvas, drawn on).
    DrawSurface& Canvas() const;

protected:
    // Device hooks, in the order a run calls them. A device that cannot print says why
    // and answers false; the run then does not start.
    virtual bool mayBegin() { return true; }
    virtual void openOutput() = 0;  // sets the surface and geometry, or throws
    virtual void startPage() {}
    virtual void endPage() {}
    virtual void closeOutput() = 0;
    virtual void deviceOrientationChanged() {}
    virtual StatusValues deviceTexts() const;

    // Drawing operations, lengths in inches; called only when output is not suppressed.
    virtual void textOut(stream::Code code, const QString& text, double x) = 0;  // left, right, centred
    virtual void justifiedOut(const QString& text, double x, double width) = 0;
    virtual void clippedOut(const QRect& rect, double x, double y, const QString& text) = 0;
    virtual void pointOut(stream::Code code, QPointF point) = 0;                 // move to, line to
    virtual void rectOut(stream::Code code, const QRectF& rect) = 0;             // rectangle-shaped
    virtual void roundRectOut(const QRectF& rect, double cornerWidth, double cornerHeight) = 0;
    virtual void arcOut(stream::Code code, const QRectF& bounds, QPointF start, QPointF end) = 0;
    virtual void polyOut(stream::Code code, const std::vector<QPointF>& points) = 0;
    virtual void floodFillOut(QPointF point, ColorRef colour, bool surface) = 0;
    virtual void graphicOut(stream::Code code, const QImage& image, const QRectF& place, QPointF factors,
                            const QRect& source, ColorRef colour) = 0;
    virtual void bitmapModeOut(bool combineAnd) = 0;
    virtual void outputMaskOut(stream::Code code) = 0;
    virtual void passThroughOut(const QByteArray& data, bool text) = 0;
    virtual void orientationOut(TOrientation orientation) = 0;

    // State the stream records when it changes.
    virtual void stateChanged() {}

    // Reads the page's metrics from geometry and applies the margins again.
    void applyGeometry(const PageGeometry& geometry);
    void setSurface(DrawSurface* surface);
    void setZoom(double percent) { zoom_ = percent; }
    // Room added after each character of the device font, in device pixels.
    void setLetterSpacing(double pixels) { letterSpacing_ = pixels, fontDirty_ = true; }
    void setDeviceOffset(int x, int y) { deviceOffsetX_ = x, deviceOffsetY_ = y; }
    void keepAlive();
    bool outputOn() const;
    void requireRunning() const;
    void requireStopped() const;

    // Inches from the paper's corner to device pixels and back.
    int xDevice(double inches) const;
    int yDevice(double inches) const;
    double xInches(int pixel) const;
    double yInches(int pixel) const;
    double xDistance(double inches) const;  // device pixels, no offsets
    double yDistance(double inches) const;
    double toUnits(double inches) const { return inches * unitsFactor_; }
    double toInches(double units) const { return units / unitsFactor_; }

    // The device font for the description, created when the description changed.
    void selectDeviceFont();
    void setLineMetrics(double ascent, double descent, double lineHeight);
    double lineTopInches() const { return lineBottomInches() - lineHeight_; }
    double lineBottomInches() const { return cursorY_ + descent_; }
    double ascentInches() const { return ascent_; }
    double descentInches() const { return descent_; }
    double internalLeadingInches() const { return internalLeading_; }
    double fontHeightInches() const { return font_.height; }
    FontDescription& fontDescription() { return font_; }
    void fontChanged();
    void setTextBKModeQuietly(TBKMode mode) { textBKMode_ = mode; }
    ColorRef backgroundColour() const { return backgroundColour_; }
    double cursorXInches() const { return cursorX_; }
    double cursorYInches() const { return cursorY_; }
    void setCursorInches(double x, double y) { cursorX_ = x, cursorY_ = y; }
    double originXInches() const { return originX_; }
    double originYInches() const { return originY_; }
    const PageGeometry& geometry() const { return geometry_; }
    double pageWidthInches() const { return pageWidth_; }
    double pageHeightInches() const { return pageHeight_; }
    QDateTime startTime() const { return startTime_; }
    void setStartTime(const QDateTime& when) { startTime_ = when; }
    void setOutputMask(uint8_t mask) { outputMask_ = mask; }
    void setCurrentPage(int page) { currentPage_ = page; }
    void setRunning(bool running) { running_ = running; }
    // Output goes on after an aborted replay: not aborted, the page not suppressed.
    void resumeOutput() { aborted_ = false, pageSuppressed_ = false; }
    bool pageSuppressed() const { return pageSuppressed_; }
    void releaseFonts() { fonts_.clear(); }

private:
    void recomputeLineHeight();
    void checkSuppression();
    void printPiece(const QString& text);
    void startRunState();
    void fillShade(const TabStop& stop, int shade);
    void drawBoxSide(bool flag, int width, QPointF from, QPointF to);
    void shapeOut(stream::Code code, double x1, double y1, double x2, double y2);
    void fourPointOut(stream::Code code, double x1, double y1, double x2, double y2, double x3, double y3,
                      double x4, double y4);
    double columnLeft() const;

    // Settings.
    int firstPage_ = 1, lastPage_ = 9999;
    QPointer<QLabel> statusLabel_;
    QString statusFormat_ = "Printing page %p";
    QStringList statusText_;
    TLineHeightMethod lineHeightMethod_ = TLineHeightMethod::lhmLinesPerInch;
    int linesPerInch_ = 6;
    TPrintUnits units_ = TPrintUnits::unInch;
    double unitsFactor_ = 1.0;
    double marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
    int tabShade_ = 0;
    QString title_ = "Report";
    TBKMode textBKMode_ = TBKMode::bkTransparent;
    int copies_ = 1;
    TOrientation orientation_ = TOrientation::poDefault;
    double scaleX_ = 100, scaleY_ = 100;

    // The run.
    bool running_ = false, aborted_ = false, pageSuppressed_ = false;
    int currentPage_ = 0;
    QDateTime startTime_;
    uint8_t outputMask_ = AllDevices;
    PageGeometry geometry_;
    DrawSurface* surface_ = nullptr;
    double zoom_ = 100;
    int deviceOffsetX_ = 0, deviceOffsetY_ = 0;
    double pageWidth_ = 8.5, pageHeight_ = 11;
    double offsetLeft_ = 0, offsetTop_ = 0;
    double areaLeft_ = 0, areaRight_ = 8.5, areaTop_ = 0, areaBottom_ = 11;
    double originX_ = 0, originY_ = 0;
    double cursorX_ = 0, cursorY_ = 0;
    std::vector<QPointF> savedPositions_;
    double lineHeight_ = 1.0 / 6, ascent_ = 0, descent_ = 0, internalLeading_ = 0;
    int lineNum_ = 1, columnNum_ = 1, columns_ = 1;
    double columnBetween_ = 0;
    FontDescription font_;
    bool fontDirty_ = true;
    double letterSpacing_ = 0;
    FontCache fonts_;
    PenState pen_;
    BrushState brush_;
    ColorRef backgroundColour_ = White;
    TabStops tabs_;
    bool tabPending_ = false;
    QElapsedTimer sinceEvents_;
    // The text last measured in the device font, and its width in device pixels: most
    // texts are measured twice, for what is drawn and for where the cursor goes next.
    struct Measured {
        QString text;
        double pixels;
    };
    std::optional<Measured> measured_;

};

}  // namespace report
