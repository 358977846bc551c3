/*
 * TBaseReport keeps the layout of a report run in inches: page and area edges, margins, cursor,
 * columns, lines, font, tab stops, pen and brush. It turns the public drawing and text calls into
 * the virtual output hooks (textOut, rectOut, pointOut and so on) that a device subclass
 * implements. A run goes BeginReport, then OnPrint or repeated OnPrintPage with StartNewPage
 * between pages, then EndReport. Every output call needs a running report and sends output only
 * when outputOn() allows it. Values from callers are converted by toInches according to the units
 * factor, and inches become device pixels through xDevice and yDevice, with scale and zoom given
 * in percent.
 */
#include "RepBase.h"

#include <QCoreApplication>
#include <QLabel>
#include <cmath>

namespace report {

namespace {

// Tab stop margins are given in hundredths of an inch: a margin of 10 is 0.1 inch.
constexpr double HundredthsOfInch = 0.01;
// Keeps the window answering during a run without paying for the event loop after every
// one of thousands of small operations.
constexpr int EventIntervalMs = 20;
// Lengths computed by adding inches may miss an exact multiple by a rounding error.
constexpr double Tolerance = 1e-9;

}  // namespace

TBaseReport::TBaseReport(QObject* owner) : TRepBaseComponent(owner) {}

TBaseReport::~TBaseReport() = default;

// --- Settings ------------------------------------------------------------------------

void TBaseReport::setLineHeightMethod(TLineHeightMethod method) {
    lineHeightMethod_ = method;
    recomputeLineHeight();
}

void TBaseReport::setLinesPerInch(int lines) {
    // A count of 0 or less is ignored, which keeps recomputeLineHeight from dividing by zero.
    if (lines <= 0) return;
    linesPerInch_ = lines;
    recomputeLineHeight();
}

void TBaseReport::setUnits(TPrintUnits units) {
    units_ = units;
    switch (units) {
        // The factor is units per inch, for example 25.4 millimetres. unUser keeps whatever factor
        // is already set.
        case TPrintUnits::unInch: unitsFactor_ = 1.0; break;
        case TPrintUnits::unMM: unitsFactor_ = 25.4; break;
        case TPrintUnits::unCM: unitsFactor_ = 2.54; break;
        case TPrintUnits::unPoint: unitsFactor_ = 72.0; break;
        case TPrintUnits::unUser: break;
    }
}

void TBaseReport::setUnitsFactor(double factor) {
    if (factor <= 0) return;
    unitsFactor_ = factor;
    // An exact match to a named unit's factor switches the units back to that unit; any other
    // factor counts as user units.
    if (factor == 1.0) units_ = TPrintUnits::unInch;
    else if (factor == 25.4) units_ = TPrintUnits::unMM;
    else if (factor == 2.54) units_ = TPrintUnits::unCM;
    else if (factor == 72.0) units_ = TPrintUnits::unPoint;
    else units_ = TPrintUnits::unUser;
}

void TBaseReport::setMarginLeft(double value) { marginLeft_ = toInches(value); }
void TBaseReport::setMarginRight(double value) { marginRight_ = toInches(value); }
void TBaseReport::setMarginTop(double value) { marginTop_ = toInches(value); }
void TBaseReport::setMarginBottom(double value) { marginBottom_ = toInches(value); }

void TBaseReport::setTabShade(int shade) { tabShade_ = std::clamp(shade, 0, 100); }

// The title is cut to its first 31 characters.
void TBaseReport::setTitle(const QString& title) { title_ = title.left(31); }

void TBaseReport::setTextBKMode(TBKMode mode) {
    textBKMode_ = mode;
    stateChanged();
}

void TBaseReport::setCopies(int copies) {
    // Throws during a run: copies can only change between runs.
    requireStopped();
    copies_ = copies;
}

void TBaseReport::setOrientation(TOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    // poDefault is stored but neither the device nor the output is told about it.
    if (orientation == TOrientation::poDefault) return;
    deviceOrientationChanged();
    // A change made during a run reaches the output only if the current page is being output.
    if (running_ && outputOn()) orientationOut(orientation);
}

void TBaseReport::setScaleX(double percent) {
    scaleX_ = percent;
    stateChanged();
}

void TBaseReport::setScaleY(double percent) {
    scaleY_ = percent;
    stateChanged();
}

// --- The run -------------------------------------------------------------------------

void TBaseReport::RunReport() {
    BeginReport();
    // mayBegin() can refuse to start, and then there is no run to end.
    if (!running_) return;
    try {
        if (OnPrint) {
            OnPrint(*this);
        } else if (OnPrintPage) {
            while (OnPrintPage(*this, currentPage_) && !aborted_) StartNewPage();
        }
    } catch (...) {
        // What the run made so far is not the report: the device discards it.
        AbortReport();
        try {
            EndReport();
        } catch (...) {
            // The error that ended the run is the one the caller needs to see.
        }
        // The original exception is rethrown after the run has been closed.
        throw;
    }
    EndReport();
}

void TBaseReport::BeginReport() {
    requireStopped();
    if (!mayBegin()) return;
    startTime_ = QDateTime::currentDateTime();
    aborted_ = false;
    currentPage_ = 0;
    // OnBeforePrint runs before the output is opened, while the report is not yet running and the
    // page is 0, so it can still change settings that need the report stopped.
    if (OnBeforePrint) OnBeforePrint(*this);
    openOutput();
    running_ = true;
    startRunState();
    currentPage_ = 1;
    checkSuppression();
    startPage();
    UpdateStatus();
    if (OnNewPage) OnNewPage(*this);
    if (OnPrintHeader) OnPrintHeader(*this);
}

void TBaseReport::startRunState() {
    // Each run starts with the default pen and brush, one column, output to every device, no saved
    // positions and no tab stops.
    brush_ = BrushState{};
    pen_ = PenState{};
    originX_ = originY_ = 0;
    columns_ = 1;
    columnBetween_ = 0;
    outputMask_ = AllDevices;
    savedPositions_.clear();
    ClearTabStops();
    // Setting the font as dirty makes selectDeviceFont build it for the current surface, even if
    // the font description has not changed.
    fontDirty_ = true;
    selectDeviceFont();
    recomputeLineHeight();
    ResetAreaToMargins();
    GoToAreaTop();
    stateChanged();
}

void TBaseReport::StartNewPage() {
    requireRunning();
    // The footer goes on the old page before it ends, and the header on the new page after it
    // starts.
    if (OnPrintFooter) OnPrintFooter(*this);
    endPage();
    ++currentPage_;
    UpdateStatus();
    checkSuppression();
    // The origin is reset for each page, and the tab stops are rewound but kept.
    originX_ = originY_ = 0;
    tabs_.reset();
    tabPending_ = false;
    ResetAreaToMargins();
    GoToAreaTop();
    startPage();
    if (OnNewPage) OnNewPage(*this);
    if (OnPrintHeader) OnPrintHeader(*this);
}

void TBaseReport::EndReport() {
    requireRunning();
    // An aborted run gets no final footer.
    if (!aborted_ && OnPrintFooter) OnPrintFooter(*this);
    try {
        closeOutput();
    } catch (...) {
        // The report is stopped and its fonts released even if closing throws, so a later
        // BeginReport passes requireStopped.
        running_ = false;
        releaseFonts();
        throw;
    }
    releaseFonts();
    running_ = false;
    // OnAfterPrint runs once the report is stopped, so it may start another run.
    if (OnAfterPrint) OnAfterPrint(*this);
}

void TBaseReport::AbortReport() {
    // Aborting does not stop the run: it suppresses output of this page and, through
    // checkSuppression, of every later page, and it ends the OnPrintPage loop in RunReport.
    aborted_ = true;
    pageSuppressed_ = true;
}

void TBaseReport::checkSuppression() {
    // With pages 3 to 5 chosen, pages 1, 2 and 6 onwards are laid out but not output, so page
    // numbers and positions stay the same as in a full run.
    pageSuppressed_ = aborted_ || currentPage_ < firstPage_ || currentPage_ > lastPage_;
}

// The base report has no device texts; a device subclass can supply them.
StatusValues TBaseReport::deviceTexts() const { return {}; }

void TBaseReport::UpdateStatus() {
    if (!statusLabel_) return;
    StatusValues values = deviceTexts();
    values.lines = statusText_;
    values.currentPage = currentPage_;
    values.firstPage = firstPage_;
    values.lastPage = lastPage_;
    // A carriage return starts a new line of the label, as it does in the status texts.
    QString text = ExpandStatus(statusFormat_, values);
    // "\r\n" is replaced first, so that pair gives one new line and not two.
    statusLabel_->setText(text.replace("\r\n", "\n").replace('\r', '\n'));
    // Events are processed here so the label repaints at once; this also restarts the interval
    // keepAlive uses.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    sinceEvents_.start();
}

void TBaseReport::keepAlive() {
    if (!QCoreApplication::instance()) return;
    // Events are processed at most once per interval, however many calls arrive.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

bool TBaseReport::outputOn() const {
    // outputMask_ holds one bit per device kind: kind 1 is bit value 2.
    return !pageSuppressed_ && (outputMask_ & (1u << static_cast<int>(deviceKind())));
}

void TBaseReport::requireRunning() const {
    if (!running_) throw EReportError(msg::NotPrinting);
}

void TBaseReport::requireStopped() const {
    if (running_) throw EReportError(msg::AlreadyPrinting);
}

DrawSurface& TBaseReport::Canvas() const {
    // Throws when no surface has been set, or it has been set to null.
    if (!surface_) throw EReportError(msg::CanvasNotActive);
    return *surface_;
}

void TBaseReport::setSurface(DrawSurface* surface) {
    surface_ = surface;
    // A new surface needs its own device font and measurements, so both are marked stale.
    fontDirty_ = true;
    measured_.reset();
}

// --- Page, area, coordinates ------------------------------------------------------------

void TBaseReport::applyGeometry(const PageGeometry& geometry) {
    geometry_ = geometry;
    // Offsets become inches: 24 pixels at 96 dpi is 0.25 inch.
    offsetLeft_ = geometry.offsetLeft / geometry.dpiX;
    offsetTop_ = geometry.offsetTop / geometry.dpiY;
    const double offsetRight = (geometry.physicalWidth - geometry.offsetLeft - geometry.printableWidth) / geometry.dpiX;
    const double offsetBottom =
        (geometry.physicalHeight - geometry.offsetTop - geometry.printableHeight) / geometry.dpiY;
    // The printable width plus both offsets is the physical width, so 816 pixels at 96 dpi gives a
    // page 8.5 inches wide.
    pageWidth_ = geometry.printableWidth / geometry.dpiX + offsetLeft_ + offsetRight;
    pageHeight_ = geometry.printableHeight / geometry.dpiY + offsetTop_ + offsetBottom;
    // The area is reset because its right and bottom edges depend on the new page size.
    ResetAreaToMargins();
}

void TBaseReport::ResetAreaToMargins() {
    areaLeft_ = marginLeft_;
    areaRight_ = pageWidth_ - marginRight_;
    areaTop_ = marginTop_;
    areaBottom_ = pageHeight_ - marginBottom_;
}

void TBaseReport::setAreaLeft(double value) {
    areaLeft_ = toInches(value);
    // Each area setter pulls the cursor inside the new edge.
    cursorX_ = std::max(cursorX_, areaLeft_);
}

void TBaseReport::setAreaRight(double value) {
    areaRight_ = toInches(value);
    cursorX_ = std::min(cursorX_, areaRight_);
}

void TBaseReport::setAreaTop(double value) {
    areaTop_ = toInches(value);
    cursorY_ = std::max(cursorY_, areaTop_);
}

void TBaseReport::setAreaBottom(double value) {
    areaBottom_ = toInches(value);
    cursorY_ = std::min(cursorY_, areaBottom_);
}

int TBaseReport::xDevice(double inches) const {
    // Scale and zoom are percents, so 100 and 100 give a factor of 1. At 1 inch with no origin, a
    // left offset of 0.25 inch and 96 dpi, the result is (1 - 0.25) × 96 = 72, counted from the
    // printable corner.
    return Round(((inches + originX_) * scaleX_ * zoom_ * 0.0001 - offsetLeft_) * geometry_.dpiX) + deviceOffsetX_;
}

int TBaseReport::yDevice(double inches) const {
    return Round(((inches + originY_) * scaleY_ * zoom_ * 0.0001 - offsetTop_) * geometry_.dpiY) + deviceOffsetY_;
}

double TBaseReport::xInches(int pixel) const {
    // The inverse of xDevice, without rounding.
    return ((pixel - deviceOffsetX_) / geometry_.dpiX + offsetLeft_) / (scaleX_ * zoom_ * 0.0001) - originX_;
}

double TBaseReport::yInches(int pixel) const {
    return ((pixel - deviceOffsetY_) / geometry_.dpiY + offsetTop_) / (scaleY_ * zoom_ * 0.0001) - originY_;
}

// Distances leave out the origin and the offsets, which apply only to positions.
double TBaseReport::xDistance(double inches) const { return inches * scaleX_ * zoom_ * 0.0001 * geometry_.dpiX; }

double TBaseReport::yDistance(double inches) const { return inches * scaleY_ * zoom_ * 0.0001 * geometry_.dpiY; }

QRect TBaseReport::MakeDeviceRect(double x1, double y1, double x2, double y2) const {
    const int left = xDevice(toInches(x1)), top = yDevice(toInches(y1));
    // The corners are not sorted: an x2 left of x1 gives a negative width.
    return QRect(left, top, xDevice(toInches(x2)) - left, yDevice(toInches(y2)) - top);
}

// --- Cursor and lines --------------------------------------------------------------------

void TBaseReport::MoveCursor(double x, double y) {
    cursorX_ = toInches(x);
    cursorY_ = toInches(y);
}

void TBaseReport::PushPos() { savedPositions_.emplace_back(cursorX_, cursorY_); }

void TBaseReport::PopPos() {
    // Popping with nothing saved leaves the cursor where it is.
    if (savedPositions_.empty()) return;
    cursorX_ = savedPositions_.back().x();
    cursorY_ = savedPositions_.back().y();
    savedPositions_.pop_back();
}

void TBaseReport::setLineHeight(double value) {
    lineHeight_ = toInches(value);
    stateChanged();
}

void TBaseReport::recomputeLineHeight() {
    // At 6 lines per inch a line is 1/6 inch. By font, a 12-point font gives 12/60 = 0.2 inch,
    // which is 1.2 times its 1/6-inch height. Any other method keeps the height last set.
    if (lineHeightMethod_ == TLineHeightMethod::lhmLinesPerInch) lineHeight_ = 1.0 / linesPerInch_;
    else if (lineHeightMethod_ == TLineHeightMethod::lhmFont) lineHeight_ = font_.size / 60.0;
    stateChanged();
}

void TBaseReport::setLineMetrics(double ascent, double descent, double lineHeight) {
    // Sets the metrics directly, without reporting a change of state.
    ascent_ = ascent;
    descent_ = descent;
    lineHeight_ = lineHeight;
}

void TBaseReport::SetColumns(int count, double between) {
    // Always at least one column.
    columns_ = std::max(1, count);
    columnBetween_ = toInches(between);
}

double TBaseReport::columnLeft() const {
    // The columns share the area, less the gaps, equally. In an area from 1 to 7.5 inches with 2
    // columns and a 0.5-inch gap, each column is 3 inches wide and column 2 starts at 4.5.
    const double width = (areaRight_ - areaLeft_ - columnBetween_ * (columns_ - 1)) / columns_;
    return areaLeft_ + (columnNum_ - 1) * (width + columnBetween_);
}

void TBaseReport::GoToAreaTop() {
    // Line 1 of a column is a new line: its first tab stop comes first.
    tabs_.reset();
    tabPending_ = false;
    columnNum_ = 1;
    lineNum_ = 1;
    cursorX_ = columnLeft();
    // The first baseline sits one line height below the area top, less the descent, so the line's
    // descenders stay inside its line.
    cursorY_ = areaTop_ + lineHeight_ - descent_;
}

void TBaseReport::AdvanceLine() {
    // The line height is recomputed first, so a font change applies to the step taken now.
    recomputeLineHeight();
    // The cursor stays in its column while at least two lines fit. In the last column it keeps
    // going past the area bottom, because AdvanceLine never starts a new page.
    if (columnNum_ >= columns_ || RemainingLines() >= 2) {
        cursorX_ = columnLeft();
        ++lineNum_;
        cursorY_ += lineHeight_;
    } else {
        ++columnNum_;
        lineNum_ = 1;
        cursorX_ = columnLeft();
        cursorY_ = areaTop_ + lineHeight_ - descent_;
        if (OnNewColumn) OnNewColumn(*this);
    }
    tabs_.reset();
    tabPending_ = false;
    // OnEndOfSection fires on each advance that leaves the line's bottom above the area bottom.
    if (OnEndOfSection && lineBottomInches() < areaBottom_) OnEndOfSection(*this);
}

int TBaseReport::RemainingLines() const {
    const double room = areaBottom_ - lineBottomInches();
    // The count includes the current line. With 0.5 inch of room and 1/6-inch lines it is 3 + 1 =
    // 4. The tolerance makes 2.9999999 count as 3, and a slightly negative room still counts.
    if (room < -Tolerance) return 0;
    return Trunc(room / lineHeight_ + Tolerance) + 1;
}

// --- Fonts ---------------------------------------------------------------------------------

void TBaseReport::SelectFont(const QString& name, double size) {
    if (size <= 0) return;
    // Selecting a font resets every style (bold, colour, rotation and the rest) to its default.
    font_ = FontDescription{};
    font_.name = name;
    font_.size = size * scaleY_ / 100;
    // The size is in points and the height in inches, both scaled by scaleY: 12 points at 100%
    // gives 1/6 inch.
    font_.height = size / 72 * scaleY_ / 100;
    fontChanged();
}

// The comma runs the assignment and then fontChanged, in that order.
void TBaseReport::SetBold(bool on) { font_.bold = on, fontChanged(); }
void TBaseReport::SetItalic(bool on) { font_.italic = on, fontChanged(); }
void TBaseReport::SetUnderline(bool on) { font_.underline = on, fontChanged(); }
void TBaseReport::SetStrikeout(bool on) { font_.strikeout = on, fontChanged(); }
void TBaseReport::SetFontColour(ColorRef colour) { font_.colour = colour, fontChanged(); }
void TBaseReport::SetFontPitch(FontPitch pitch) { font_.pitch = pitch, fontChanged(); }
void TBaseReport::SetFontAlign(VerticalAlign align) { font_.align = align, fontChanged(); }

void TBaseReport::SetSuperscript(bool on) {
    font_.superscript = on;
    // Superscript and subscript exclude each other.
    if (on) font_.subscript = false;
    fontChanged();
}

void TBaseReport::SetSubscript(bool on) {
    font_.subscript = on;
    if (on) font_.superscript = false;
    fontChanged();
}

void TBaseReport::SetFontRotation(int degrees) {
    // Normalises the angle into 0 to 359: -90 becomes 270.
    font_.rotation = ((degrees % 360) + 360) % 360;
    fontChanged();
}

void TBaseReport::fontChanged() {
    fontDirty_ = true;
    // The device font is rebuilt at once only during a run; otherwise the next selectDeviceFont
    // builds it.
    if (running_ && surface_) selectDeviceFont();
    recomputeLineHeight();
    stateChanged();
}

void TBaseReport::selectDeviceFont() {
    if (!fontDirty_ || !surface_) return;
    const bool half = font_.superscript || font_.subscript;
    FontKey key;
    key.face = font_.name;
    key.pitch = static_cast<int>(font_.pitch);
    // 96 dpi × 1/6 inch × 100% gives 16 pixels; superscript or subscript halves that by integer
    // division to 8. Scale is already part of the height.
    key.pixelHeight = Round(geometry_.dpiY * font_.height * zoom_ / 100) / (half ? 2 : 1);
    key.bold = font_.bold;
    key.underline = font_.underline;
    key.italic = font_.italic;
    key.strikeout = font_.strikeout;
    key.rotation = font_.rotation;
    key.letterSpacing = letterSpacing_;
    surface_->setFont(fonts_.font(key), toQColor(font_.colour));
    measured_.reset();
    const FontMeasures measures = surface_->fontMeasures();
    // Dividing by device pixels per inch, scale and zoom included, turns the surface's pixel
    // measures into page inches.
    const double perInch = geometry_.dpiY * scaleY_ * zoom_ * 0.0001;
    ascent_ = measures.ascent / perInch;
    descent_ = measures.descent / perInch;
    internalLeading_ = measures.internalLeading / perInch;
    fontDirty_ = false;
}

double TBaseReport::TextWidth(const QString& text) {
    selectDeviceFont();
    // A one-entry cache keyed by the text; it is cleared whenever the font or the surface changes.
    if (!measured_ || measured_->text != text) measured_ = Measured{text, Canvas().textWidth(text)};
    // Widths are at least one pixel, so even empty text measures more than 0.
    const double pixels = std::max(1.0, measured_->pixels);
    return toUnits(pixels / (geometry_.dpiX * scaleX_ * zoom_ * 0.0001));
}

// --- Tab stops ----------------------------------------------------------------------------

void TBaseReport::ClearTabStops() {
    tabs_.clear();
    tabPending_ = false;
}

void TBaseReport::AddTabStop(double position, TextJustify justify, double width, int margin, int lines, int shade) {
    // A negative position is passed as -1 and a width of 0 or less as 0; the margin goes from
    // hundredths to inches.
    tabs_.add(position >= 0 ? toInches(position) : -1, justify, width > 0 ? toInches(width) : 0,
              margin * HundredthsOfInch, lines, shade, marginLeft_);
}

void TBaseReport::SaveTabStops() { tabs_.save(); }

void TBaseReport::RestoreTabStops() {
    tabs_.restore();
    tabPending_ = false;
}

void TBaseReport::NextTabStop(int left, int right, int top, int bottom, int shade) {
    const TabStop* stop = tabs_.next();
    // A found stop is left pending, so the next piece of text goes into it; with no stop the text
    // goes at the cursor.
    tabPending_ = stop != nullptr;
    // A stop without a width gets neither shading nor box sides.
    if (!stop || stop->width <= 0) return;
    const TabStop cell = *stop;
    // The shade comes from the argument if given, else from the stop's own shade, else from the
    // report's tab shade.
    const int cellShade = shade != NotGiven ? shade : (cell.shade != 0 ? cell.shade : tabShade_);
    if (cellShade > 0) fillShade(cell, cellShade);
    const double x1 = cell.position, x2 = cell.position + cell.width;
    const double top_ = lineTopInches(), bottom_ = lineBottomInches();
    // The sides run around the cell: left from bottom to top, right from top to bottom, top from
    // left to right, bottom from right to left. A side is drawn if the stop asks for it or the
    // argument is given and non-zero; the argument is then also the pen width.
    drawBoxSide(cell.lineLeft || (left != NotGiven && left != 0), left, {x1, bottom_}, {x1, bottom_ - lineHeight_});
    drawBoxSide(cell.lineRight || (right != NotGiven && right != 0), right, {x2, top_}, {x2, top_ + lineHeight_});
    drawBoxSide(cell.lineTop || (top != NotGiven && top != 0), top, {x1, top_}, {x2, top_});
    drawBoxSide(cell.lineBottom || (bottom != NotGiven && bottom != 0), bottom, {x2, bottom_}, {x1, bottom_});
}

void TBaseReport::fillShade(const TabStop& stop, int shade) {
    const PenState pen = pen_;
    const BrushState brush = brush_;
    const TBKMode mode = textBKMode_;
    // blend moves a channel toward white by the part not shaded: shade 100 gives 0, which is
    // black, and shade 25 gives 75 × 255 / 100 = 191, a light grey.
    const auto blend = [shade](int c) { return c + (100 - shade) * (255 - c) / 100; };
    const ColorRef colour = blend(0) | (blend(0) << 8) | (blend(0) << 16);  // shade colour: black
    // With a clear pen the shading has no outline.
    SetPen(pen.colour, PenStyle::Clear, pen.width, pen.mode);
    SetBrush(colour, BrushStyle::Solid);
    setTextBKMode(TBKMode::bkTransparent);
    shapeOut(stream::ShadeRect, toUnits(stop.position), toUnits(lineTopInches()), toUnits(stop.position + stop.width),
             toUnits(lineBottomInches()));
    // The pen and brush are put back directly, and the text background mode through its setter.
    pen_ = pen;
    stateChanged();
    brush_ = brush;
    stateChanged();
    setTextBKMode(mode);
}

void TBaseReport::drawBoxSide(bool draw, int width, QPointF from, QPointF to) {
    if (!draw) return;
    // A given, non-zero width draws this side with its own black solid pen; otherwise the current
    // pen draws it.
    const bool ownPen = width != NotGiven && width != 0;
    const PenState pen = pen_;
    if (ownPen) SetPen(Black, PenStyle::Solid, width, PenMode::Copy);
    MoveTo(toUnits(from.x()), toUnits(from.y()));
    LineTo(toUnits(to.x()), toUnits(to.y()));
    if (ownPen) {
        pen_ = pen;
        stateChanged();
    }
}

// --- Text ----------------------------------------------------------------------------------

void TBaseReport::PrintText(const QString& text) {
    // "A\tB" prints A, moves to the next tab stop, then prints B in it. A leading tab gives an
    // empty first piece.
    const QStringList pieces = text.split('\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) NextTabStop();
        printPiece(pieces[i]);
    }
}

void TBaseReport::printPiece(const QString& text) {
    const TabStop* stop = tabPending_ ? tabs_.current() : nullptr;
    tabPending_ = false;
    if (!stop) {
        // With no stop, empty text prints nothing. With a stop, the cell was already shaded and
        // boxed by NextTabStop, and empty text adds nothing to it.
        if (!text.isEmpty()) PrintLeftAligned(text, toUnits(cursorX_));
        return;
    }
    if (text.isEmpty()) return;
    switch (stop->justify) {
        case TextJustify::Centre: PrintCentered(text, toUnits(stop->position + stop->width / 2)); break;
        case TextJustify::Left: PrintLeftAligned(text, toUnits(stop->position + stop->margin)); break;
        case TextJustify::Right: PrintRightAligned(text, toUnits(stop->position + stop->width - stop->margin)); break;
        case TextJustify::Justified:
            PrintJustified(text, toUnits(stop->position + stop->margin), toUnits(stop->width - 2 * stop->margin));
            break;
    }
}

void TBaseReport::PrintTextLine(const QString& text) {
    PrintText(text);
    AdvanceLine();
}

void TBaseReport::PrintLeftAligned(const QString& text, double x) {
    requireRunning();
    const double at = toInches(x);
    // The cursor moves even when output is off, so suppressed pages lay out the same as printed
    // ones.
    if (outputOn()) textOut(stream::LeftText, text, at);
    const double width = toInches(TextWidth(text));
    const double radians = font_.rotation * M_PI / 180;
    // The cursor follows the rotated baseline: at 90 degrees the text runs up the page, and y
    // decreases by its width.
    cursorX_ = at + width * std::cos(radians);
    cursorY_ -= width * std::sin(radians);
    keepAlive();
}

void TBaseReport::PrintRightAligned(const QString& text, double x) {
    requireRunning();
    const double at = toInches(x);
    if (outputOn()) textOut(stream::RightText, text, at);
    // Right-aligned text leaves the cursor at x, the text's right end, so the text is not
    // measured.
    cursorX_ = at;
    keepAlive();
}

void TBaseReport::PrintCentered(const QString& text, double x) {
    requireRunning();
    const double at = toInches(x);
    if (outputOn()) textOut(stream::CentredText, text, at);
    const double half = toInches(TextWidth(text)) / 2;
    const double radians = font_.rotation * M_PI / 180;
    // The cursor moves from the centre by half the width, which puts it at the text's end.
    cursorX_ = at + half * std::cos(radians);
    cursorY_ -= half * std::sin(radians);
    keepAlive();
}

void TBaseReport::PrintJustified(const QString& text, double x, double width) {
    requireRunning();
    const double at = toInches(x), span = toInches(width);
    if (outputOn()) justifiedOut(text, at, span);
    // Justified text fills the whole span, so the cursor moves to its right end.
    cursorX_ = at + span;
    keepAlive();
}

void TBaseReport::PrintClipped(const QRect& rect, double x, double y, const QString& text) {
    requireRunning();
    if (outputOn()) clippedOut(rect, toInches(x), toInches(y), text);
    keepAlive();
}

// --- Pens, brushes, shapes ----------------------------------------------------------------

void TBaseReport::SetPen(ColorRef colour, PenStyle style, int width, PenMode mode) {
    pen_ = PenState{colour, style, width, mode};
    stateChanged();
}

void TBaseReport::SetBrush(ColorRef colour, BrushStyle style, const QImage& bitmap) {
    brush_ = BrushState{colour, style, bitmap};
    stateChanged();
}

void TBaseReport::SetBackgroundColour(ColorRef colour) {
    backgroundColour_ = colour;
    stateChanged();
}

void TBaseReport::MoveTo(double x, double y) {
    requireRunning();
    // Only the drawing position moves; the text cursor stays where it is.
    if (outputOn()) pointOut(stream::MoveTo, {toInches(x), toInches(y)});
}

void TBaseReport::LineTo(double x, double y) {
    requireRunning();
    if (outputOn()) pointOut(stream::LineTo, {toInches(x), toInches(y)});
    keepAlive();
}

void TBaseReport::shapeOut(stream::Code code, double x1, double y1, double x2, double y2) {
    requireRunning();
    if (outputOn()) rectOut(code, QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))));
    keepAlive();
}

void TBaseReport::DrawRectangle(double x1, double y1, double x2, double y2) {
    shapeOut(stream::Rectangle, x1, y1, x2, y2);
}
void TBaseReport::Ellipse(double x1, double y1, double x2, double y2) { shapeOut(stream::Ellipse, x1, y1, x2, y2); }
void TBaseReport::FillRect(double x1, double y1, double x2, double y2) { shapeOut(stream::FillRect, x1, y1, x2, y2); }
void TBaseReport::FrameRect(double x1, double y1, double x2, double y2) {
    shapeOut(stream::FrameRect, x1, y1, x2, y2);
}
void TBaseReport::DrawFocusRect(double x1, double y1, double x2, double y2) {
    shapeOut(stream::FocusRect, x1, y1, x2, y2);
}

void TBaseReport::RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight) {
    requireRunning();
    if (outputOn())
        roundRectOut(QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))),
                     toInches(cornerWidth), toInches(cornerHeight));
    keepAlive();
}

void TBaseReport::fourPointOut(stream::Code code, double x1, double y1, double x2, double y2, double x3, double y3,
                               double x4, double y4) {
    requireRunning();
    if (outputOn())
        arcOut(code, QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))),
               {toInches(x3), toInches(y3)}, {toInches(x4), toInches(y4)});
    keepAlive();
}

void TBaseReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    fourPointOut(stream::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TBaseReport::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    fourPointOut(stream::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TBaseReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    fourPointOut(stream::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TBaseReport::Polygon(const std::vector<QPointF>& points) {
    requireRunning();
    std::vector<QPointF> inches;
    for (const QPointF& p : points) inches.emplace_back(toInches(p.x()), toInches(p.y()));
    // An empty point list sends nothing to the output.
    if (outputOn() && !inches.empty()) polyOut(stream::Polygon, inches);
    keepAlive();
}

void TBaseReport::Polyline(const std::vector<QPointF>& points) {
    requireRunning();
    std::vector<QPointF> inches;
    for (const QPointF& p : points) inches.emplace_back(toInches(p.x()), toInches(p.y()));
    if (outputOn() && !inches.empty()) polyOut(stream::Polyline, inches);
    keepAlive();
}

void TBaseReport::FloodFill(double x, double y, ColorRef colour, bool surface) {
    requireRunning();
    if (outputOn()) floodFillOut({toInches(x), toInches(y)}, colour, surface);
    keepAlive();
}

void TBaseReport::Draw(double x, double y, const QImage& image) {
    requireRunning();
    if (outputOn()) graphicOut(stream::Draw, image, QRectF(toInches(x), toInches(y), 0, 0), {}, {}, 0);
    keepAlive();
}

void TBaseReport::StretchDraw(double x1, double y1, double x2, double y2, const QImage& image) {
    requireRunning();
    if (outputOn())
        graphicOut(stream::StretchDraw, image,
                   QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))), {}, {}, 0);
    keepAlive();
}

void TBaseReport::DrawBitmapScaled(double x, double y, double scaleX, double scaleY, const QImage& image) {
    requireRunning();
    if (outputOn())
        graphicOut(stream::BitmapScaled, image, QRectF(toInches(x), toInches(y), 0, 0), {scaleX, scaleY}, {}, 0);
    keepAlive();
}

void TBaseReport::DrawBitmapInRect(double x1, double y1, double x2, double y2, const QImage& image) {
    requireRunning();
    if (outputOn())
        graphicOut(stream::BitmapInRect, image,
                   QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))), {}, {}, 0);
    keepAlive();
}

void TBaseReport::BrushCopy(double x1, double y1, double x2, double y2, const QImage& image, const QRect& source,
                            ColorRef colour) {
    requireRunning();
    if (outputOn())
        graphicOut(stream::BrushCopy, image,
                   QRectF(QPointF(toInches(x1), toInches(y1)), QPointF(toInches(x2), toInches(y2))), {}, source,
                   colour);
    keepAlive();
}

void TBaseReport::SetBitmapMode(bool combineAnd) {
    requireRunning();
    if (outputOn()) bitmapModeOut(combineAnd);
}

void TBaseReport::PreviewOnly() {
    requireRunning();
    // Mask changes are not gated by outputOn, so they take effect on suppressed pages too.
    outputMaskOut(stream::PreviewOnly);
}

void TBaseReport::PrinterOnly() {
    requireRunning();
    outputMaskOut(stream::PrinterOnly);
}

void TBaseReport::AllOutput() {
    requireRunning();
    outputMaskOut(stream::AllOutput);
}

void TBaseReport::PassThroughText(const QString& text) {
    requireRunning();
    // The text is sent as Latin-1 bytes.
    if (outputOn()) passThroughOut(text.toLatin1(), true);
}

void TBaseReport::PassThroughData(const QByteArray& data) {
    requireRunning();
    if (outputOn()) passThroughOut(data, false);
}

bool TBaseReport::SelectBin(const QString&) {
    // The base report has no bins: asking is allowed only when stopped, and the answer is false.
    requireStopped();
    return false;
}

}  // namespace report
