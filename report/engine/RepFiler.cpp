/*
 * Records a report as a report stream rather than drawing it. openOutput measures on the printer,
 * or on a screen picture when no printer is installed, then opens the chosen stream and writes a
 * job header whose page count is patched at close. Each page starts with a header linked back to
 * the previous header; that header's forward link is patched once the page ends. Every drawing
 * call first writes the font, pen, brush and scale values that differ from what this page has
 * already recorded, then its own record, with positions in inches shifted by the origin.
 * closeOutput must follow the last page: it ends an open page, zeroes the last forward link, fills
 * in the page count and, for a memory stream with a file name, saves the buffer to that file.
 */
#include "RepFiler.h"

#include "PainterSurface.h"
#include "RepDevice.h"
#include "TextMacros.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QWidget>
#include <cmath>

namespace report {

namespace {

// Paper sizes in tenths of a millimetre, as the job header stores them.
int16_t tenthsOfMm(double millimetres) { return static_cast<int16_t>(Round(millimetres * 10)); }

}  // namespace

TStreamReport::TStreamReport(QObject* owner) : TBaseReport(owner) {}

TStreamReport::~TStreamReport() = default;

// Always throws, so no copy from a canvas ever reaches the stream.
void TStreamReport::CopyRect() { throw EReportError(msg::CopyRectInFile); }

// --- Opening and closing ---------------------------------------------------------------------

QIODevice* TStreamReport::openStream() {
    const auto failed = [this] { return EReportError(QString(msg::StreamInit) + "\"" + fileName_ + "\""); };
    switch (streamMode_) {
        case TStreamMode::smUser:
            if (!userStream_) throw EReportError(msg::NoUserStream);
            // A user stream is opened only if it is not open yet, and it is always rewound, so the
            // job header starts at offset 0, where the fixed offsets patched in closeOutput expect
            // it.
            if (!userStream_->isOpen() && !userStream_->open(QIODevice::ReadWrite)) throw failed();
            if (!userStream_->seek(0)) throw failed();
            return userStream_;
        case TStreamMode::smMemory: {
            auto buffer = std::make_unique<QBuffer>();
            // The buffer stays in ownStream_ until closeOutput, which saves its contents to
            // fileName_ when a name is set.
            buffer->open(QIODevice::ReadWrite);
            ownStream_ = std::move(buffer);
            return ownStream_.get();
        }
        case TStreamMode::smFile: {
            auto file = std::make_unique<QFile>(fileName_);
            // Truncate drops any earlier contents, so a shorter report leaves no tail of an older
            // one behind.
            if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) throw failed();
            ownStream_ = std::move(file);
            return ownStream_.get();
        }
        case TStreamMode::smTempFile: {
            auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/QRXXXXXX");
            // Auto-removal is off so the file outlives ownStream_; fileName_ then holds the
            // generated name, which a later replay can open.
            file->setAutoRemove(false);
            if (!file->open()) throw failed();
            fileName_ = file->fileName();
            ownStream_ = std::move(file);
            return ownStream_.get();
        }
    }
    // Reached only for a mode value outside the four cases above.
    throw failed();
}

// Chooses the surface that texts are measured on. With a printer, the report's own orientation
// (unless it is the default) is applied to the device first, so the geometry taken from the device
// matches the page being recorded.
void TStreamReport::measureOnDevice() {
    TRepDevice& device = TRepDevice::instance();
    if (!device.NoPrinters()) {
        if (Orientation() != TOrientation::poDefault) device.SetOrientation(Orientation());
        setSurface(&device.Canvas());
        applyGeometry(device.Geometry());
        return;
    }
    // Without printers the owner must be a widget; its logical resolution sizes a letter-sized
    // (8.5 by 11 inch) measuring picture that this object keeps until closeOutput.
    const auto* form = qobject_cast<const QWidget*>(parent());
    if (!form) throw EReportError(msg::OwnerNotForm);
    const PageGeometry geometry = SheetGeometry({8.5, 11}, form->logicalDpiX(), form->logicalDpiY());
    screen_ = std::make_unique<QImage>(MeasuringPicture(geometry));
    screenSurface_ = std::make_unique<PainterSurface>(screen_.get(), geometry);
    setSurface(screenSurface_.get());
    applyGeometry(geometry);
}

void TStreamReport::openOutput() {
    // Measuring comes first, because the job header and every width recorded later read the
    // geometry it applies.
    measureOnDevice();
    stream_ = openStream();
    writer_ = std::make_unique<StreamWriter>(stream_);
    // A lastHeader_ of 0 also serves as the back link of the first page header.
    lastHeader_ = 0;
    pageOpen_ = false;
    pageCount_ = 0;
    writeJobHeader();
}

void TStreamReport::writeJobHeader() {
    // The first word is the page count, written as 0 here and patched in closeOutput once all
    // pages are known.
    writeCode(stream::JobHeader);
    writer_->word(0);
    writer_->word(static_cast<int16_t>(FirstPage()));
    writer_->word(static_cast<int16_t>(LastPage()));
    writer_->single(pageWidthInches());
    writer_->single(pageHeightInches());
    const PageGeometry& page = geometry();
    // Unprintable margins in inches. The right and bottom ones are what is left of the physical
    // size after the offset and the printable size: a 5100-pixel sheet at 600 dpi with offset 150
    // and printable width 4800 gives (5100 - 150 - 4800) / 600 = 0.25 inch.
    writer_->single(page.offsetLeft / page.dpiX);
    writer_->single((page.physicalWidth - page.offsetLeft - page.printableWidth) / page.dpiX);
    writer_->single(page.offsetTop / page.dpiY);
    writer_->single((page.physicalHeight - page.offsetTop - page.printableHeight) / page.dpiY);
    writer_->byte(static_cast<uint8_t>(Orientation()));
    TRepDevice& device = TRepDevice::instance();
    const DeviceMode* mode = device.NoPrinters() ? nullptr : device.DevMode();
    // Printer settings go in this order: bin, collate, duplex, copies, paper id, then paper width
    // and length in tenths of a millimetre (215.9 mm becomes 2159). Duplex is stored one lower
    // than the device's value.
    if (mode) {
        const QSizeF millimetres = mode->paper.size(QPageSize::Millimeter);
        writer_->word(static_cast<int16_t>(mode->defaultSource));
        writer_->byte(mode->collate ? 1 : 0);
        writer_->byte(static_cast<uint8_t>(mode->duplex - 1));
        writer_->word(static_cast<int16_t>(mode->copies));
        writer_->word(static_cast<int16_t>(mode->paper.windowsId()));
        writer_->word(tenthsOfMm(millimetres.width()));
        writer_->word(tenthsOfMm(millimetres.height()));
    } else {
        // With no printer the same layout is written with fixed values: the NoPrinterBin bin, no
        // collation or duplex, one copy, paper id 1 and a zero paper size.
        writer_->word(stream::NoPrinterBin);
        writer_->byte(0);
        writer_->byte(0);
        writer_->word(1);
        writer_->word(1);
        writer_->word(0);
        writer_->word(0);
    }
    // The output file string is empty when there are no printers.
    writer_->string(device.NoPrinters() ? QString() : device.OutputFile());
}

void TStreamReport::startPage() {
    // A suppressed page writes no header, so pageOpen_ stays false and endPage writes nothing for
    // it either.
    if (pageSuppressed()) return;
    writePageHeader();
}

void TStreamReport::writePageHeader() {
    // The offset before the page code is what the next page's back link and this page's
    // forward-link patch both refer to.
    const qint64 at = writer_->offset();
    writeCode(stream::PageHeader);
    writer_->longValue(static_cast<int32_t>(lastHeader_));
    // Forward link, 0 until endPage patches it.
    writer_->longValue(0);
    writer_->word(static_cast<int16_t>(++pageCount_));
    writer_->single(pageWidthInches());
    writer_->single(pageHeightInches());
    lastHeader_ = at;
    pageOpen_ = true;
    // Clearing what was recorded makes writeState below repeat every state value, so each page
    // carries all its state and can be replayed on its own.
    recorded_ = Recorded{};
    // Forgetting the sample font forces sampleWidth to measure again on this page.
    sampleFont_.reset();
    writeState();
}

void TStreamReport::endPage() {
    if (!pageOpen_) return;
    writeCode(stream::PageEnd);
    pageOpen_ = false;
    // The forward link gets the offset just past PageEnd, where the next page header, if any, will
    // start; closeOutput sets the last page's link back to 0.
    writer_->patchLong(lastHeader_ + stream::PageNextOffset, static_cast<int32_t>(writer_->offset()));
}

void TStreamReport::closeOutput() {
    if (writer_) {
        // A page still open is ended here; its forward link is set only by the zero patch below.
        if (pageOpen_) {
            writeCode(stream::PageEnd);
            pageOpen_ = false;
        }
        // With no pages lastHeader_ is still 0, so the patch is skipped rather than writing into
        // the job header.
        if (pageCount_ > 0) writer_->patchLong(lastHeader_ + stream::PageNextOffset, 0);
        writer_->patchWord(stream::JobPageCountOffset, static_cast<int16_t>(pageCount_));
        writer_->flush();
    }
    writer_.reset();
    setSurface(nullptr);
    screenSurface_.reset();
    screen_.reset();
    // A memory stream with a file name is written out through QSaveFile, which replaces the file
    // only on a successful commit. A failed open, a short write or a failed commit raises the
    // stream error.
    if (streamMode_ == TStreamMode::smMemory && !fileName_.isEmpty()) {
        auto* buffer = static_cast<QBuffer*>(ownStream_.get());
        QSaveFile file(fileName_);
        if (!file.open(QIODevice::WriteOnly) || file.write(buffer->data()) != buffer->size() || !file.commit())
            throw EReportError(QString(msg::StreamInit) + "\"" + fileName_ + "\"");
    }
    // A user stream is left open; only a stream this object created is released, and a temporary
    // file stays on disk because auto-removal is off.
    ownStream_.reset();
    stream_ = nullptr;
}

void TStreamReport::deviceOrientationChanged() {
    TRepDevice& device = TRepDevice::instance();
    if (device.NoPrinters()) return;
    device.SetOrientation(Orientation());
    // The orientation always goes to the device, but the surface and geometry are taken again only
    // while printing.
    if (Printing()) {
        setSurface(&device.Canvas());
        applyGeometry(device.Geometry());
    }
}

StatusValues TStreamReport::deviceTexts() const {
    return TRepDevice::instance().StatusTexts();
}

// --- State records ---------------------------------------------------------------------------

double TStreamReport::sampleWidth() {
    // The measurement is cached per font and redone only when Font() differs from the font last
    // measured.
    if (sampleFont_ && *sampleFont_ == Font()) return sample_;
    sampleFont_ = Font();
    selectDeviceFont();
    const bool half = Font().superscript || Font().subscript;
    // Takes the sample text's width in device pixels, doubles it for superscript or subscript,
    // turns it into hundredths of an inch and divides by the horizontal scale: 600 pixels at 600
    // dpi with a scale of 100 gives 600 / 600 * 100 / 100 = 1.
    sample_ = Canvas().textWidth(stream::SampleText) * (half ? 2 : 1) / geometry().dpiX * 100 / ScaleX();
    return sample_;
}

void TStreamReport::writeState() {
    Recorded& r = recorded_;
    const BrushState& brush = Brush();
    const FontDescription& font = Font();
    const PenState& pen = Pen();
    // Returns true and updates the slot when the value was never recorded on this page or differs
    // from the last recorded one.
    const auto changed = [](auto& slot, const auto& value) {
        if (slot && *slot == value) return false;
        slot = value;
        return true;
    };
    if (changed(r.brushColour, brush.colour)) writeCode(stream::BrushColour), writer_->longValue(brush.colour);
    if (changed(r.brushStyle, brush.style)) writeCode(stream::BrushStyle), writer_->byte(uint8_t(brush.style));
    // Bitmaps are compared by cache key, with 0 standing for none; a bitmap is written whole after
    // a flag byte.
    if (changed(r.brushBitmap, brush.bitmap.isNull() ? qint64(0) : brush.bitmap.cacheKey())) {
        writeCode(stream::BrushBitmap);
        writer_->byte(brush.bitmap.isNull() ? 0 : 1);
        if (!brush.bitmap.isNull()) writer_->graphic(brush.bitmap);
    }
    if (changed(r.fontName, font.name)) writeCode(stream::FontName), writer_->string(font.name);
    if (changed(r.fontColour, font.colour)) writeCode(stream::FontColour), writer_->longValue(font.colour);
    if (changed(r.pitch, font.pitch)) writeCode(stream::FontPitch), writer_->byte(uint8_t(font.pitch));
    // The font height is paired with the measured sample width, so a change in either one rewrites
    // the record.
    const std::pair<double, double> height{font.height, sampleWidth()};
    if (changed(r.height, height)) {
        writeCode(stream::FontHeight);
        writer_->single(height.first);
        writer_->single(height.second);
    }
    if (changed(r.bold, font.bold)) writeCode(stream::Bold), writer_->byte(font.bold);
    if (changed(r.italic, font.italic)) writeCode(stream::Italic), writer_->byte(font.italic);
    if (changed(r.underline, font.underline)) writeCode(stream::Underline), writer_->byte(font.underline);
    if (changed(r.strikeout, font.strikeout)) writeCode(stream::Strikeout), writer_->byte(font.strikeout);
    if (changed(r.superscript, font.superscript)) writeCode(stream::Superscript), writer_->byte(font.superscript);
    if (changed(r.subscript, font.subscript)) writeCode(stream::Subscript), writer_->byte(font.subscript);
    if (changed(r.rotation, font.rotation)) writeCode(stream::Rotation), writer_->word(int16_t(font.rotation));
    if (changed(r.align, font.align)) writeCode(stream::TextAlign), writer_->byte(uint8_t(font.align));
    if (changed(r.penColour, pen.colour)) writeCode(stream::PenColour), writer_->longValue(pen.colour);
    if (changed(r.penMode, pen.mode)) writeCode(stream::PenMode), writer_->byte(uint8_t(pen.mode));
    if (changed(r.penStyle, pen.style)) writeCode(stream::PenStyle), writer_->byte(uint8_t(pen.style));
    if (changed(r.penWidth, pen.width)) {
        // A positive width is taken as pixels. Zero or less is taken as hundredths of an inch,
        // turned into pixels with a minimum of 1: -10 at 600 dpi is 60 pixels, and 0 is 1 pixel.
        // Either way the record holds inches, while the change test above compares the raw width.
        const double pixels = pen.width > 0 ? pen.width : std::max(1, Round(xDistance(-pen.width / 100.0)));
        writeCode(stream::PenWidth);
        writer_->single(pixels / geometry().dpiX);
    }
    if (changed(r.scaleX, ScaleX())) writeCode(stream::ScaleX), writer_->single(ScaleX());
    if (changed(r.scaleY, ScaleY())) writeCode(stream::ScaleY), writer_->single(ScaleY());
    if (changed(r.bkMode, TextBKMode())) writeCode(stream::TextBackground), writer_->byte(uint8_t(TextBKMode()));
    if (changed(r.backColour, backgroundColour()))
        writeCode(stream::BackColour), writer_->longValue(backgroundColour());
}

void TStreamReport::writeLineMetrics() {
    // Ascent, descent and line height in inches, written only when one of them differs from the
    // metrics last recorded on this page.
    const std::tuple<double, double, double> metrics{ascentInches(), descentInches(), toInches(LineHeight())};
    if (recorded_.lineMetrics && *recorded_.lineMetrics == metrics) return;
    recorded_.lineMetrics = metrics;
    writeCode(stream::LineMetrics);
    writer_->single(std::get<0>(metrics));
    writer_->single(std::get<1>(metrics));
    writer_->single(std::get<2>(metrics));
}

// --- Texts -----------------------------------------------------------------------------------

void TStreamReport::writeOneText(stream::Code code, const QString& text, double x, double y, double width) {
    // Layout: code, y, text, x, then the width for a justified text only; both coordinates include
    // the origin.
    writeCode(code);
    writer_->single(y + originYInches());
    writer_->string(text);
    writer_->single(x + originXInches());
    if (code == stream::JustifiedText) writer_->single(width);
}

void TStreamReport::writeText(stream::Code code, const QString& text, double x, double y, double width) {
    if (text.size() <= stream::MaxStringLength) {
        writeOneText(code, text, x, y, width);
        return;
    }
    // Pieces of at most 255 characters, each placed where it falls in the whole text; a
    // justified text gives each piece its share of the width.
    const double measured = toInches(TextWidth(text));
    // Example: a 600-character right text 5 inches wide at x = 7 starts at 2, and the piece at 255
    // starts after the width of the first 255 characters. A justified text 6 inches wide stretches
    // each piece by 6 / 5 = 1.2; a zero measured width keeps the ratio at 1.
    double start = x, ratio = 1;
    if (code == stream::JustifiedText) ratio = measured > 0 ? width / measured : 1;
    if (code == stream::RightText) start = x - measured;
    if (code == stream::CentredText) start = x - measured / 2;
    // Only justified text keeps its code; left, right and centred pieces all become left texts at
    // the positions worked out above.
    const stream::Code pieceCode = code == stream::JustifiedText ? code : stream::LeftText;
    for (qsizetype at = 0; at < text.size(); at += stream::MaxStringLength) {
        const QString piece = text.mid(at, stream::MaxStringLength);
        const double offset = at == 0 ? 0 : toInches(TextWidth(text.left(at))) * ratio;
        writeOneText(pieceCode, piece, start + offset, y, toInches(TextWidth(piece)) * ratio);
    }
}

void TStreamReport::textOut(stream::Code code, const QString& text, double x) {
    writeState();
    writeLineMetrics();
    // Text keeps its own alignment when appearance is chosen, when it is rotated, or when it holds
    // a macro whose expanded text is only known at replay.
    const bool asWritten =
        accuracy_ == TAccuracyMethod::amAppearance || Font().rotation != 0 || HasMacro(text);
    if (asWritten) {
        writeText(code, text, x, cursorYInches(), 0);
        return;
    }
    // Otherwise it is recorded as justified across the width measured here, so a replay spreads it
    // over that same width: a right text 2 inches wide at x = 7 becomes a justified text from 5 to
    // 7.
    const double width = toInches(TextWidth(text));
    const double start = code == stream::RightText ? x - width : code == stream::CentredText ? x - width / 2 : x;
    writeText(stream::JustifiedText, text, start, cursorYInches(), width);
}

void TStreamReport::justifiedOut(const QString& text, double x, double width) {
    writeState();
    writeLineMetrics();
    writeText(stream::JustifiedText, text, x, cursorYInches(), width);
}

void TStreamReport::clippedOut(const QRect& rect, double x, double y, const QString& text) {
    writeState();
    writeLineMetrics();
    // The clip is converted from device pixels to inches; x plus width is the edge just past the
    // rectangle.
    const QRectF clip(QPointF(xInches(rect.left()), yInches(rect.top())),
                      QPointF(xInches(rect.x() + rect.width()), yInches(rect.y() + rect.height())));
    // A longer text goes as several records, each piece starting where the text before it ends.
    for (qsizetype at = 0; at < text.size() || at == 0; at += stream::MaxStringLength) {
        writeCode(stream::ClippedText);
        writeRect(clip);
        writePosition(at == 0 ? x : x + toInches(TextWidth(text.left(at))), y);
        writer_->string(text.mid(at, stream::MaxStringLength));
    }
}

// --- Shapes and the rest -----------------------------------------------------------------------

void TStreamReport::writeRect(const QRectF& inches) {
    writePosition(inches.left(), inches.top());
    writePosition(inches.right(), inches.bottom());
}

void TStreamReport::pointOut(stream::Code code, QPointF point) {
    writeState();
    writeCode(code);
    writePosition(point.x(), point.y());
}

void TStreamReport::rectOut(stream::Code code, const QRectF& rect) {
    writeState();
    writeCode(code);
    writeRect(rect);
}

void TStreamReport::roundRectOut(const QRectF& rect, double cornerWidth, double cornerHeight) {
    writeState();
    writeCode(stream::RoundRect);
    writeRect(rect);
    writer_->single(cornerWidth);
    writer_->single(cornerHeight);
}

void TStreamReport::arcOut(stream::Code code, const QRectF& bounds, QPointF start, QPointF end) {
    writeState();
    writeCode(code);
    writeRect(bounds);
    writePosition(start.x(), start.y());
    writePosition(end.x(), end.y());
}

void TStreamReport::polyOut(stream::Code code, const std::vector<QPointF>& points) {
    // The count goes in a 16-bit word as the number of points minus one, so 32768 points is the
    // most it can hold.
    if (points.size() > 32768) throw EReportError("A polygon or line of more than 32768 points cannot be recorded.");
    writeState();
    writeCode(code);
    writer_->word(static_cast<int16_t>(points.size() - 1));
    for (const QPointF& point : points) writePosition(point.x(), point.y());
}

void TStreamReport::floodFillOut(QPointF point, ColorRef colour, bool surface) {
    writeState();
    writeCode(stream::FloodFill);
    writePosition(point.x(), point.y());
    writer_->longValue(static_cast<int32_t>(colour));
    // The surface flag is written as a whole long, 1 or 0.
    writer_->longValue(surface ? 1 : 0);
}

void TStreamReport::graphicOut(stream::Code code, const QImage& image, const QRectF& place, QPointF factors,
                               const QRect& source, ColorRef colour) {
    writeState();
    writeCode(code);
    writer_->graphic(image);
    // What follows the picture depends on the code. A drawn picture keeps only its top-left
    // corner, a scaled one adds its two factors, a brush copy adds the source part and a colour,
    // and every other code gives its full place.
    switch (code) {
        case stream::Draw: writePosition(place.left(), place.top()); break;
        case stream::BitmapScaled:
            writePosition(place.left(), place.top());
            writer_->single(factors.x());
            writer_->single(factors.y());
            break;
        case stream::BrushCopy:
            writeRect(place);
            // The source is a part of the picture, in the picture's own pixels.
            writer_->rect(QRectF(source.x(), source.y(), source.width(), source.height()));
            writer_->longValue(static_cast<int32_t>(colour));
            break;
        default: writeRect(place); break;
    }
}

void TStreamReport::bitmapModeOut(bool combineAnd) {
    // Written without state records, and even when no page is open.
    writeCode(stream::BitmapMode);
    writer_->byte(combineAnd ? 1 : 0);
}

void TStreamReport::outputMaskOut(stream::Code code) {
    // Outside a page the mask record is dropped.
    if (pageOpen_) writeCode(code);
}

void TStreamReport::passThroughOut(const QByteArray& data, bool text) {
    if (text) {
        // Text is split into Latin-1 pieces of at most MaxStringLength characters, with at least
        // one record even when it is empty; binary data goes as one length-prefixed record.
        for (qsizetype at = 0; at < data.size() || at == 0; at += stream::MaxStringLength) {
            writeCode(stream::PassText);
            writer_->string(QString::fromLatin1(data.mid(at, stream::MaxStringLength)));
        }
        return;
    }
    writeCode(stream::PassData);
    writer_->longValue(static_cast<int32_t>(data.size()));
    writer_->raw(data.constData(), data.size());
}

void TStreamReport::orientationOut(TOrientation orientation) {
    // An orientation change outside a page is not recorded.
    if (!pageOpen_) return;
    writeCode(stream::Orientation);
    writer_->byte(static_cast<uint8_t>(orientation));
}

}  // namespace report
