/*
 * Replays a recorded report stream onto an output: a job header, then page headers linked to each
 * other by stream offsets, each followed by drawing records up to a page-end code. openStream
 * reads the job header, GoToPage walks the links to a page, and ReplayPage feeds each record
 * through perform, which reads its fields and passes them to the canvas report's output methods.
 * Print applies the header's settings to the shared TRepDevice, opens a job and replays the chosen
 * pages in copy order. RenderPage replays one page onto a picture at a given resolution instead.
 */
#include "RepFPrint.h"

#include "MessageBoxes.h"
#include "PainterSurface.h"
#include "RepDevice.h"
#include "TextMacros.h"
#include "WaitCursor.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

namespace report {

namespace {

// No paper is larger; a larger page is a damaged stream, not a reason to allocate gigabytes.
bool plausiblePaper(double width, double height) { return width > 0 && height > 0 && width <= 50 && height <= 50; }

// Byte 1 gives landscape and 0 portrait; any other byte gives poDefault, which leaves the device's
// orientation alone.
TOrientation orientationOf(uint8_t value) {
    return value == 1 ? TOrientation::poLandScape : value == 0 ? TOrientation::poPortrait : TOrientation::poDefault;
}

}  // namespace

TFilePrinter::TFilePrinter(QObject* owner) : TCanvasReport(owner) {
    // The stream carries each line's metrics; the replay keeps them as recorded.
    setLineHeightMethod(TLineHeightMethod::lhmUser);
}

TFilePrinter::~TFilePrinter() = default;

// --- The stream ------------------------------------------------------------------------------

QIODevice* TFilePrinter::openForReading() {
    // Builds the error naming the file in quotes; each caller throws the value it returns.
    const auto failed = [this] { return EReportError(QString(msg::StreamInit) + "\"" + fileName_ + "\""); };
    switch (streamMode_) {
        // The caller's stream is used but not owned; it is opened read-only if still closed, and
        // rewound so each replay starts at the job header.
        case TStreamMode::smUser:
            if (!userStream_) throw EReportError(msg::NoUserStream);
            if (!userStream_->isOpen() && !userStream_->open(QIODevice::ReadOnly)) throw failed();
            if (!userStream_->seek(0)) throw failed();
            return userStream_;
        // The whole file is read into a buffer owned by ownStream_; the QFile closes when it
        // leaves scope, so later reads never touch the disk.
        case TStreamMode::smMemory: {
            QFile file(fileName_);
            if (!file.open(QIODevice::ReadOnly)) throw failed();
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(file.readAll());
            buffer->open(QIODevice::ReadOnly);
            ownStream_ = std::move(buffer);
            return ownStream_.get();
        }
        case TStreamMode::smFile:
        case TStreamMode::smTempFile: {
            auto file = std::make_unique<QFile>(fileName_);
            if (!file->open(QIODevice::ReadOnly)) throw failed();
            ownStream_ = std::move(file);
            return ownStream_.get();
        }
    }
    // Reached only when streamMode_ holds a value outside the enumerators handled above.
    throw failed();
}

// The order matters: page_ is cleared so its offset of 0 tells GoToPage that no page header has
// been read yet, and firstPageOffset_ is taken after the job header, where the first page header
// begins.
void TFilePrinter::openStream() {
    QIODevice* device = openForReading();
    reader_ = std::make_unique<StreamReader>(device);
    reader_->setTextFilter([this](const QString& text) { return expandMacros(text); });
    page_ = PageLinks{};
    readJobHeader();
    firstPageOffset_ = reader_->offset();
}

// The reader is dropped before the stream it reads from; a user stream is left open for its owner.
void TFilePrinter::closeStream() {
    reader_.reset();
    ownStream_.reset();
}

// Values are gathered at each call, so a page-number macro shows the page whose header was read
// last and the device names are those of the printer selected at that moment.
QString TFilePrinter::expandMacros(const QString& text) const {
    MacroValues values;
    values.start = startTime();
    values.firstPage = header_.firstPage;
    values.lastPage = header_.lastPage;
    values.pageCount = header_.pageCount;
    values.currentPage = page_.number;
    const StatusValues names = deviceTexts();
    values.device = names.device;
    values.driver = names.driver;
    values.port = names.port;
    values.lines = macroData_;
    return ExpandMacros(text, values);
}

// Fields are read in the fixed order the stream stores them; all are read before the page count
// and page size are checked, and a negative count or implausible size rejects the stream.
void TFilePrinter::readJobHeader() {
    if (reader_->byte() != stream::JobHeader) throw EReportError(msg::UnexpectedCode);
    JobHeader& h = header_;
    h.pageCount = reader_->word();
    h.firstPage = reader_->word();
    h.lastPage = reader_->word();
    h.pageWidth = reader_->single();
    h.pageHeight = reader_->single();
    h.offsetLeft = reader_->single();
    h.offsetRight = reader_->single();
    h.offsetTop = reader_->single();
    h.offsetBottom = reader_->single();
    h.orientation = orientationOf(reader_->byte());
    h.bin = reader_->word();
    h.collate = reader_->byte() != 0;
    h.duplex = reader_->byte();
    h.copies = reader_->word();
    h.paperSize = reader_->word();
    h.paperWidth = reader_->word();
    h.paperLength = reader_->word();
    h.outputFile = reader_->string();
    if (h.pageCount < 0 || !plausiblePaper(h.pageWidth, h.pageHeight)) throw EReportError(msg::UnexpectedCode);
}

// Nothing is applied without a printer and its settings. paperSize is a Windows paper number that
// QPageSize::id converts; when it is 0 the custom size is in tenths of a millimetre, so 2100 by
// 2970 gives 210 by 297 mm. An empty recorded output file keeps the device's own.
void TFilePrinter::applyHeaderToDevice() {
    TRepDevice& device = TRepDevice::instance();
    if (device.NoPrinters() || !device.DevMode()) return;
    if (header_.orientation != TOrientation::poDefault) device.SetOrientation(header_.orientation);
    device.SetCollate(header_.collate);
    device.SetDuplex(header_.duplex);
    device.SetCopies(header_.copies);
    const QPageSize paper = header_.paperSize > 0 ? QPageSize(QPageSize::id(header_.paperSize))
                                                  : QPageSize(QSizeF(header_.paperWidth / 10.0, header_.paperLength / 10.0),
                                                              QPageSize::Millimeter);
    device.SetPaper(paper);
    if (!header_.outputFile.isEmpty()) device.SetOutputFile(header_.outputFile);
}

// previous and next are the stream offsets of the neighbouring page headers, 0 at either end; the
// offset is kept so the header can be read again later.
void TFilePrinter::readPageHeaderAt(qint64 offset) {
    reader_->seek(offset);
    if (reader_->byte() != stream::PageHeader) throw EReportError(msg::UnexpectedCode);
    page_.offset = offset;
    page_.previous = reader_->longValue();
    page_.next = reader_->longValue();
    page_.number = reader_->word();
    page_.width = reader_->single();
    page_.height = reader_->single();
    if (!plausiblePaper(page_.width, page_.height)) throw EReportError(msg::UnexpectedCode);
}

// Steps go forward or back one link at a time until the number matches. A link of 0 ends the walk
// on the nearest end page, so an out-of-range n lands on the first or last page. If the stream has
// room for 50 headers, the walk may read 51 before it throws.
void TFilePrinter::GoToPage(int n) {
    if (header_.pageCount == 0) throw EReportError(msg::UnexpectedCode);
    if (page_.offset == 0) readPageHeaderAt(firstPageOffset_);
    // Links that lead round in a circle would never reach the page: no walk is longer than
    // the stream has room for page headers.
    for (qint64 steps = reader_->size() / stream::PageHeaderSize + 1; page_.number != n; --steps) {
        const qint64 link = n > page_.number ? page_.next : page_.previous;
        if (link == 0) break;
        if (steps == 0) throw EReportError(msg::UnexpectedCode);
        readPageHeaderAt(link);
    }
    // Reading the current header again leaves the reader just after it, at the page's first
    // record, even when no step was taken and a previous replay left the reader at the page end.
    readPageHeaderAt(page_.offset);
}

// Precondition: the reader stands at the page's first record, as GoToPage leaves it. The mask
// starts each page at all devices; recorded mask codes narrow it within the page.
void TFilePrinter::ReplayPage() {
    setCurrentPage(page_.number);
    setOutputMask(AllDevices);
    setRunning(true);
    UpdateStatus();
    // Printing on paper answers the window (its Cancel) as it goes; a picture of one page
    // is drawn at once, with nothing else let in while the reader stands inside the page.
    const bool answerWindow = deviceKind() == DeviceKind::Printer;
    for (uint8_t code = reader_->byte(); code != stream::PageEnd; code = reader_->byte()) {
        perform(code);
        if (answerWindow) keepAlive();
    }
}

// --- Records ---------------------------------------------------------------------------------

void TFilePrinter::perform(uint8_t code) {
    // Each case reads all of its record's fields, even those it throws away, so the reader stays
    // on record boundaries; codes not listed go to performShape, which rejects unknown ones.
    switch (code) {
        case stream::FontName: case stream::FontColour: case stream::FontPitch: case stream::FontHeight: case stream::Bold: case stream::Underline: case stream::Italic:
        case stream::Strikeout: case stream::Superscript: case stream::Subscript: case stream::Rotation: case stream::TextAlign: case stream::WholeFont:
            performFont(code);
            return;
        case stream::PenColour: case stream::PenMode: case stream::PenStyle: case stream::PenWidth: case stream::WholePen: performPen(code); return;
        case stream::BrushColour: case stream::BrushStyle: case stream::BrushBitmap: case stream::WholeBrush: performBrush(code); return;
        case stream::ClippedText: case stream::CentredText: case stream::LeftText: case stream::RightText: case stream::JustifiedOld: case stream::JustifiedText:
            performText(code);
            return;
        case stream::BrushCopy: case stream::Draw: case stream::BitmapScaled: case stream::BitmapInRect: case stream::StretchDraw: performGraphic(code); return;
        case stream::TextBackground: setTextBKModeQuietly(reader_->byte() ? TBKMode::bkOpaque : TBKMode::bkTransparent); return;
        case stream::BackColour: SetBackgroundColour(static_cast<ColorRef>(reader_->longValue())); return;
        // Scale values are read only to step over them.
        case stream::ScaleX: case stream::ScaleY: reader_->single(); return;
        case stream::PassText: reader_->string(); return;
        // A length comes first, then that many bytes, all skipped.
        case stream::PassData: reader_->bytes(reader_->longValue()); return;
        case stream::BitmapMode: bitmapModeOut(reader_->byte() != 0); return;
        case stream::LineMetrics: {
            // Separate declarators are read in order, ascent then descent; passing all three reads
            // as call arguments would leave their order unspecified and could swap the values.
            const double ascent = reader_->single(), descent = reader_->single();
            setLineMetrics(ascent, descent, reader_->single());
            return;
        }
        case stream::PreviewOnly: case stream::PrinterOnly: case stream::AllOutput: outputMaskOut(static_cast<stream::Code>(code)); return;
        case stream::Orientation: replayOrientation(orientationOf(reader_->byte())); return;
        case stream::PaperBin: reader_->string(); return;  // no bins are listed on these devices
        case stream::CopyRect:
            // The canvas it copied from is gone: there is nothing to copy on a replay.
            readRect(), reader_->longValue(), readRect();
            return;
        default: performShape(code); return;
    }
}

// Enumerated bytes are clamped to their ranges (pitch and alignment to 2) so a damaged byte cannot
// make an out-of-range value. Height is in inches and size in points: 0.1667 in gives 12 pt. A
// rotation of −90 becomes 270 and 450 becomes 90.
void TFilePrinter::performFont(uint8_t code) {
    FontDescription& font = fontDescription();
    switch (code) {
        case stream::FontName: font.name = reader_->string(); break;
        case stream::FontColour: font.colour = static_cast<ColorRef>(reader_->longValue()); break;
        case stream::FontPitch: font.pitch = static_cast<FontPitch>(std::min<uint8_t>(reader_->byte(), 2)); break;
        case stream::FontHeight:
            font.height = reader_->single();
            font.size = font.height * 72;
            // The recorded sample width waits for narrowFont, which the next text record calls
            // before drawing.
            pendingSample_ = reader_->single();
            setLetterSpacing(0);
            break;
        case stream::Bold: font.bold = reader_->byte(); break;
        case stream::Underline: font.underline = reader_->byte(); break;
        case stream::Italic: font.italic = reader_->byte(); break;
        case stream::Strikeout: font.strikeout = reader_->byte(); break;
        case stream::Superscript: font.superscript = reader_->byte(); break;
        case stream::Subscript: font.subscript = reader_->byte(); break;
        case stream::Rotation: font.rotation = ((reader_->word() % 360) + 360) % 360; break;
        case stream::TextAlign: font.align = static_cast<VerticalAlign>(std::min<uint8_t>(reader_->byte(), 2)); break;
        case stream::WholeFont:
            font.name = reader_->string();
            font.colour = static_cast<ColorRef>(reader_->longValue());
            font.pitch = static_cast<FontPitch>(std::min<uint8_t>(reader_->byte(), 2));
            font.height = reader_->single();
            font.size = font.height * 72;
            font.bold = reader_->byte();
            font.italic = reader_->byte();
            font.underline = reader_->byte();
            font.strikeout = reader_->byte();
            font.rotation = ((reader_->word() % 360) + 360) % 360;
            setLetterSpacing(0);
            break;
    }
    // Checked after every font record, so any record throws while the resulting height is not
    // above 0 and at most 100 inches.
    if (font.height <= 0 || font.height > 100) throw EReportError(msg::UnexpectedCode);
    fontChanged();
}

// Runs once per recorded sample: it is cleared at once, so later texts in the same font skip the
// measuring. measure gives the sample's width in inches at zoom 100, doubled for superscript or
// subscript.
void TFilePrinter::narrowFont() {
    if (!pendingSample_) return;
    const double recorded = *pendingSample_;
    pendingSample_.reset();
    FontDescription& font = fontDescription();
    const double original = font.height;
    const double pixelsPerInch = geometry().dpiY * ZoomFactor() / 100;
    const bool half = font.superscript || font.subscript;
    const auto measure = [&] {
        selectDeviceFont();
        return Canvas().textWidth(stream::SampleText) * (half ? 2 : 1) / geometry().dpiX * 100 / ZoomFactor();
    };
    double width = measure();
    // The recorded width went through single precision: only a wider sample counts.
    while (width > recorded * (1 + 1e-6)) {
        // Each step takes 1.1 device pixels off the height; at 1200 dpi and zoom 100 that is
        // 1.1/1200, about 0.00092 inch.
        const double smaller = font.height - 1.1 / pixelsPerInch;
        // Below one pixel, or when a smaller height measures no narrower, the original height
        // returns and the loop stops; the wider width then leaves fillRecordedWidth nothing to
        // add.
        if (smaller * pixelsPerInch < 1) {
            font.height = original;
            break;
        }
        font.height = smaller;
        fontChanged();
        const double narrower = measure();
        if (narrower >= width) {
            font.height = original;
            break;
        }
        width = narrower;
    }
    fontChanged();
    fillRecordedWidth(recorded, measure());
}

// The narrowed font is up to a whole pixel size narrower than the recorded one: its texts
// would fall short of their recorded widths, and a text spread over its width would
// show the shortfall in stretched gaps between its words. A little room after every
// character takes it up, so that texts read as evenly spaced as on the writing device.
void TFilePrinter::fillRecordedWidth(double recorded, double width) {
    // A zero or negative shortfall adds no spacing, since the font already fills its width.
    const double shortfall = recorded - width;
    if (shortfall <= 0) return;
    const FontDescription& font = fontDescription();
    const bool half = font.superscript || font.subscript;
    // Inches become device pixels at the current zoom, halved for superscript or subscript: a 0.01
    // inch shortfall at 1200 dpi and zoom 100 is 12 pixels, and a sample of 24 characters gets
    // just under 0.5 pixel each.
    const double pixels = shortfall * geometry().dpiX * ZoomFactor() / 100 / (half ? 2 : 1);
    // A little less than the whole shortfall: the font stays no wider than recorded.
    setLetterSpacing(pixels * (1 - 1e-4) / QLatin1String(stream::SampleText).size());
    fontChanged();
}

// The current pen is copied, only the recorded fields change, and the whole pen is set again. The
// mode keeps the low four bits, the style is clamped to 6, and the width in inches becomes device
// pixels with a minimum of 1: 0.0005 inch at 1200 dpi rounds to 1.
void TFilePrinter::performPen(uint8_t code) {
    PenState pen = Pen();
    const auto pixels = [this](double inches) { return Round(xDistance(inches)); };
    switch (code) {
        case stream::PenColour: pen.colour = static_cast<ColorRef>(reader_->longValue()); break;
        case stream::PenMode: pen.mode = static_cast<PenMode>(reader_->byte() & 0x0F); break;
        case stream::PenStyle: pen.style = static_cast<PenStyle>(std::min<uint8_t>(reader_->byte(), 6)); break;
        case stream::PenWidth: pen.width = std::max(1, pixels(reader_->single())); break;
        case stream::WholePen:
            pen.colour = static_cast<ColorRef>(reader_->longValue());
            pen.mode = static_cast<PenMode>(reader_->byte() & 0x0F);
            pen.style = static_cast<PenStyle>(std::min<uint8_t>(reader_->byte(), 6));
            pen.width = std::max(1, pixels(reader_->single()));
            break;
    }
    SetPen(pen.colour, pen.style, pen.width, pen.mode);
}

// As with the pen, the whole brush is set again after the change; the style is clamped to 7.
void TFilePrinter::performBrush(uint8_t code) {
    BrushState brush = Brush();
    switch (code) {
        case stream::BrushColour: brush.colour = static_cast<ColorRef>(reader_->longValue()); break;
        case stream::BrushStyle: brush.style = static_cast<BrushStyle>(std::min<uint8_t>(reader_->byte(), 7)); break;
        case stream::BrushBitmap:
            // Without a picture the brush has none: the writer records a brush that lost its picture so.
            brush.bitmap = reader_->byte() == 1 ? reader_->graphic() : QImage();
            break;
        case stream::WholeBrush: {
            brush.colour = static_cast<ColorRef>(reader_->longValue());
            brush.style = static_cast<BrushStyle>(std::min<uint8_t>(reader_->byte(), 7));
            // A zero flag leaves the current brush picture as it was; otherwise one byte is
            // skipped and a length-prefixed BMP follows, and an unreadable one throws.
            if (reader_->byte() != 0) {
                reader_->byte();
                QImage bitmap;
                if (!bitmap.loadFromData(reader_->bytes(reader_->longValue()), "BMP"))
                    throw EReportError(msg::GraphicUnreadable);
                brush.bitmap = bitmap;
            }
            break;
        }
    }
    SetBrush(brush.colour, brush.style, brush.bitmap);
}

// Clipped text stores a rectangle, a point and the string in that order; narrowFont runs before
// drawing so the text gets the fitted font.
void TFilePrinter::performText(uint8_t code) {
    if (code == stream::ClippedText) {
        const QRectF clip = readRect();
        const QPointF at = reader_->point();
        const QString text = reader_->string();
        narrowFont();
        const QRect rect(QPoint(xDevice(clip.left()), yDevice(clip.top())),
                         QPoint(xDevice(clip.right()), yDevice(clip.bottom())));
        // Device corners (100,100) and (200,150) give a QRect 101 by 51; taking one off each
        // leaves exactly 100 by 50 pixels, without the far edges.
        if (outputOn()) clippedOut(QRect(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1)), at.x(), at.y(), text);
        return;
    }
    // Other texts store y, the string, x and, for justified text only, a width.
    const double y = reader_->single();
    const QString text = reader_->string();
    const double x = reader_->single();
    const double width = code == stream::JustifiedText || code == stream::JustifiedOld ? reader_->single() : 0;
    narrowFont();
    // The cursor moves to the recorded y even with output off, so later records see the same
    // position.
    setCursorInches(cursorXInches(), y);
    if (!outputOn()) return;
    if (code == stream::JustifiedText || code == stream::JustifiedOld) justifiedOut(text, x, width);
    else textOut(static_cast<stream::Code>(code), text, x);
}

// Every record is read in full whether or not output is on, keeping the reader aligned.
void TFilePrinter::performShape(uint8_t code) {
    switch (code) {
        case stream::Arc: case stream::Chord: case stream::Pie: {
            const QRectF bounds = readRect();
            const QPointF start = reader_->point(), end = reader_->point();
            if (outputOn()) arcOut(static_cast<stream::Code>(code), bounds, start, end);
            return;
        }
        case stream::FocusRect: case stream::Ellipse: case stream::FillRect: case stream::FrameRect: case stream::Rectangle: case stream::ShadeRect: {
            const QRectF rect = readRect();
            if (outputOn()) rectOut(static_cast<stream::Code>(code), rect);
            return;
        }
        case stream::FloodFill: {
            const QPointF at = reader_->point();
            const ColorRef colour = static_cast<ColorRef>(reader_->longValue());
            const bool surface = reader_->longValue() == 1;
            if (outputOn()) floodFillOut(at, colour, surface);
            return;
        }
        case stream::LineTo: case stream::MoveTo: {
            const QPointF at = reader_->point();
            if (outputOn()) pointOut(static_cast<stream::Code>(code), at);
            return;
        }
        case stream::Polygon: case stream::Polyline: {
            // The word holds the last index, so 2 gives three points; a word of −1 or less is
            // rejected.
            const int count = reader_->word() + 1;
            if (count <= 0) throw EReportError(msg::UnexpectedCode);
            std::vector<QPointF> points;
            for (int i = 0; i < count; ++i) points.push_back(reader_->point());
            if (outputOn()) polyOut(static_cast<stream::Code>(code), points);
            return;
        }
        case stream::RoundRect: {
            const QRectF rect = readRect();
            const double width = reader_->single(), height = reader_->single();
            if (outputOn()) roundRectOut(rect, width, height);
            return;
        }
        // An unknown code has no known length, so the stream cannot go on: the report is aborted
        // and the error thrown.
        default: AbortReport(); throw EReportError(msg::UnexpectedCode);
    }
}

// Every graphic record begins with its picture; the placement follows. Draw and BitmapScaled place
// at a point with an empty size.
void TFilePrinter::performGraphic(uint8_t code) {
    const QImage image = reader_->graphic();
    QRectF place;
    QPointF factors;
    QRect source;
    ColorRef colour = 0;
    switch (code) {
        case stream::Draw: place = QRectF(reader_->point(), QSizeF()); break;
        case stream::BitmapScaled:
            place = QRectF(reader_->point(), QSizeF());
            factors.setX(reader_->single());
            factors.setY(reader_->single());
            // Factors beyond ±1000 reject the record.
            if (std::abs(factors.x()) > 1000 || std::abs(factors.y()) > 1000) throw EReportError(msg::GraphicUnreadable);
            break;
        case stream::BrushCopy: {
            place = readRect();
            const QRectF part = readRect();
            // Corners are rounded and the far ones taken in by one, so a part from 0 to 10 wide
            // becomes a QRect exactly 10 pixels wide.
            source = QRect(QPoint(Round(part.left()), Round(part.top())), QPoint(Round(part.right()) - 1, Round(part.bottom()) - 1));
            colour = static_cast<ColorRef>(reader_->longValue());
            break;
        }
        // BitmapInRect and StretchDraw store a rectangle.
        default: place = readRect(); break;
    }
    if (outputOn()) graphicOut(static_cast<stream::Code>(code), image, place, factors, source, colour);
}

void TFilePrinter::replayOrientation(TOrientation orientation) {
    TRepDevice& device = TRepDevice::instance();
    // Ignored without printer settings or when the recorded value is poDefault.
    if (orientation != TOrientation::poDefault && device.DevMode()) device.SetOrientation(orientation);
}

// Precondition: the reader stands at the page's first record. The guard clears the surface before
// the stack one is destroyed, and stops running and releases fonts even when the replay throws.
// first runs after the geometry is applied and before any record.
void TFilePrinter::ReplayOnto(QImage& picture, const PageGeometry& sheet, const std::function<void()>& first) {
    PainterSurface surface(&picture, sheet);
    setSurface(&surface);
    const auto done = qScopeGuard([this] {
        setSurface(nullptr);
        setRunning(false);
        releaseFonts();
    });
    surfaceReplaced();
    applyGeometry(sheet);
    if (first) first();
    ReplayPage();
}

// The start time feeds date macros. The guard closes the stream on every path; the sheet takes the
// page's own recorded size at dpi on both axes.
QImage TFilePrinter::RenderPage(int n, double dpi) {
    requireStopped();
    setStartTime(QDateTime::currentDateTime());
    resumeOutput();
    openStream();
    const auto close = qScopeGuard([this] { closeStream(); });
    GoToPage(n);
    const PageGeometry sheet = SheetGeometry({page_.width, page_.height}, dpi, dpi);
    QImage picture = SheetPicture(sheet);
    ReplayOnto(picture, sheet);
    return picture;
}

// --- Printing ---------------------------------------------------------------------------------

StatusValues TFilePrinter::deviceTexts() const {
    // The selected printer's names, used by expandMacros.
    return TRepDevice::instance().StatusTexts();
}

void TFilePrinter::openOutput() { beginPrinterJob(); }

void TFilePrinter::closeOutput() { endPrinterJob(); }

// Without printers an error is shown and nothing is opened. The stream opens first because
// applyHeaderToDevice needs its header; a requested copy count then overrides the recorded one,
// and the job opens last so it uses those settings. A failure before the job closes the stream.
void TFilePrinter::Print() {
    TRepDevice& device = TRepDevice::instance();
    if (device.NoPrinters()) {
        ui::errorBox(msg::NoPrinters);
        return;
    }
    requireStopped();
    WaitCursor wait;
    setStartTime(QDateTime::currentDateTime());
    resumeOutput();
    openStream();
    try {
        applyHeaderToDevice();
        if (copiesRequested_ > 0) device.SetCopies(copiesRequested_);
        openOutput();
    } catch (...) {
        closeStream();
        throw;
    }
    // Requested 3 to 0 with 10 pages gives pages 3 to 10; when first passes last the list is empty
    // and the job opens and closes with no page replayed.
    const int first = std::max(1, firstRequested_ > 0 ? firstRequested_ : 1);
    const int last = std::min(header_.pageCount, lastRequested_ > 0 ? lastRequested_ : header_.pageCount);
    // A print queue makes its own copies; the PDF device gets each copy's pages.
    const DeviceMode* mode = device.DevMode();
    const int copies = device.IsPdfDevice() && mode ? mode->copies : 1;
    const bool collate = mode && mode->collate;
    std::vector<int> pages;
    // With 2 copies of pages 1 to 3, collated gives 1,2,3,1,2,3 and uncollated 1,1,2,2,3,3; a
    // print queue gets one pass.
    for (int copy = 0; copy < (collate ? copies : 1); ++copy)
        for (int page = first; page <= last; ++page)
            for (int again = 0; again < (collate ? 1 : copies); ++again) pages.push_back(page);
    try {
        for (size_t i = 0; i < pages.size() && !Aborted(); ++i) {
            // Each page after the first starts a new device page, and the report is told its
            // surface was replaced before replaying onto it.
            if (i > 0) device.NewPage(), surfaceReplaced();
            GoToPage(pages[i]);
            ReplayPage();
        }
    } catch (...) {
        // On failure the report stops and aborts, the job is closed, the stream and fonts are
        // released, and the first error is rethrown.
        setRunning(false);
        AbortReport();
        try {
            closeOutput();
        } catch (...) {
            // The error that stopped the replay is the one to report.
        }
        closeStream();
        releaseFonts();
        throw;
    }
    setRunning(false);
    closeOutput();
    releaseFonts();
    closeStream();
}

}  // namespace report
