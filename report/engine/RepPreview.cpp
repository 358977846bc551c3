/*
 * Shows a recorded report stream in a scroll area, one page at a time. Start stores the scroll
 * area's scroll bar size, frame and resolution, puts a widget holding a label into it, opens the
 * stream and shows page 1. Each ShowPage builds a picture sized from the zoom, shadow and rulers,
 * paints the page frame and rulers, replays the page onto it with the grid beneath the records,
 * then puts it in the label while keeping the scroll position. The zoom-to-fit factors read the
 * metrics stored by Start. Shadow and monochrome exclude each other.
 */
#include "RepPreview.h"

#include "MessageBoxes.h"
#include "PainterSurface.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

namespace report {

namespace {

// Ruler thickness in pixels; it is also the offset the replay is shifted by.
constexpr int RulerSize = 20;

}  // namespace

TFilePreview::TFilePreview(QObject* owner) : TFilePrinter(owner) {}

TFilePreview::~TFilePreview() {
    // A running preview releases its surface and stream when destroyed.
    if (running_) Finish();
}

StatusValues TFilePreview::deviceTexts() const {
    StatusValues values;
    values.device = "Preview";
    values.driver = "Preview";
    values.port = "Screen";
    return values;
}

void TFilePreview::setZoomFactor(double percent) {
    // The zoom is held within 10 to 200 percent. When a change handler is set, the handler is
    // called and no redraw happens here.
    setZoom(std::clamp(percent, 10.0, 200.0));
    if (OnZoomChange) OnZoomChange(*this);
    else if (running_) RedrawPage();
}

void TFilePreview::setShadowDepth(int pixels) {
    // Shadow and monochrome exclude each other: the setter refuses with a message and keeps the
    // old value.
    if (pixels > 0 && monochrome_) {
        ui::informationBox(msg::ShadowWithMonochrome);
        return;
    }
    shadowDepth_ = pixels;
}

void TFilePreview::setMonochrome(bool on) {
    // Refused the same way while a shadow is set.
    if (on && shadowDepth_ > 0) {
        ui::informationBox(msg::MonochromeWithShadow);
        return;
    }
    monochrome_ = on;
}

int TFilePreview::verticalRulerSize() const {
    return rulerType_ == TRulerType::rtVertCm || rulerType_ == TRulerType::rtBothCm ||
                   rulerType_ == TRulerType::rtVertIn || rulerType_ == TRulerType::rtBothIn
               ? RulerSize
               : 0;
}

int TFilePreview::horizontalRulerSize() const {
    return rulerType_ == TRulerType::rtHorizCm || rulerType_ == TRulerType::rtBothCm ||
                   rulerType_ == TRulerType::rtHorizIn || rulerType_ == TRulerType::rtBothIn
               ? RulerSize
               : 0;
}

double TFilePreview::pageWidthInches() const {
    // Before any page is reached the page number is 0, so the job header's size is used.
    return currentPageNumber() > 0 ? streamPageWidth() : Header().pageWidth;
}

double TFilePreview::pageHeightInches() const {
    return currentPageNumber() > 0 ? streamPageHeight() : Header().pageHeight;
}

// --- Start and finish ---------------------------------------------------------------------------

void TFilePreview::Start() {
    // Both checks run: the base class's and this preview's own running flag.
    requireStopped();
    if (running_) throw EReportError(msg::AlreadyPrinting);
    if (!scrollBox_) throw EReportError(msg::NoScrollBox);
    setStartTime(QDateTime::currentDateTime());
    if (OnZoomChange) OnZoomChange(*this);
    // The scroll bar extent and twice the frame width are kept for the zoom-to-fit factors.
    const int extent = scrollBox_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBox_);
    scrollBarWidth_ = scrollBarHeight_ = extent;
    borderWidth_ = borderHeight_ = 2 * scrollBox_->frameWidth();
    dpiX_ = scrollBox_->logicalDpiX();
    dpiY_ = scrollBox_->logicalDpiY();
    // The scroll area receives the new widget through setWidget; the label on it shows each page.
    content_ = new QWidget;
    image_ = new QLabel(content_);
    image_->setGeometry(0, 0, 100, 100);
    scrollBox_->setWidget(content_);
    setDeviceOffset(0, 0);
    openStream();
    // Set before ShowPage, which returns at once when the preview is not running.
    running_ = true;
    ShowPage(1);
}

void TFilePreview::Finish() {
    if (!running_) return;
    running_ = false;
    setRunning(false);
    // The surface is dropped before the picture is freed and the stream closes.
    setSurface(nullptr);
    bitmap_ = QImage();
    closeStream();
}

QPoint TFilePreview::PagePosition() const { return image_ ? image_->pos() : QPoint(); }

// --- Pages --------------------------------------------------------------------------------------

void TFilePreview::NextPage() {
    // Steps by pageInc_ pages; if the number runs past the end, GoToPage stops at the last page it
    // reaches.
    if (running_ && hasNextPage()) ShowPage(currentPageNumber() + pageInc_);
}

void TFilePreview::PrevPage() {
    if (running_ && hasPreviousPage()) ShowPage(currentPageNumber() - pageInc_);
}

void TFilePreview::RedrawPage() {
    if (running_) ShowPage(currentPageNumber());
}

void TFilePreview::ShowPage(int n) {
    // One page at a time: a request that arrives while a page is drawn is passed over.
    if (!running_ || drawingPage_) return;
    // Restores drawingPage_ when ShowPage leaves, including when the replay throws.
    const QScopedValueRollback drawing(drawingPage_, true);
    resumeOutput();
    const int shadow = monochrome_ ? 0 : shadowDepth_;
    const int vertical = verticalRulerSize(), horizontal = horizontalRulerSize();
    // The replay is shifted right and down by the ruler thickness so the page sits beside the
    // rulers.
    setDeviceOffset(vertical, horizontal);
    WaitCursor wait;
    GoToPage(n);
    if (OnPageChange) OnPageChange(*this);
    // Scroll positions are saved and set to 0 while the label and widget are resized, then
    // restored at the end.
    const int scrollX = scrollBox_->horizontalScrollBar()->value(), scrollY = scrollBox_->verticalScrollBar()->value();
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);

    const double zoom = ZoomFactor() / 100;
    // The margin is a percentage of the page width in screen pixels, scaled by zoom only for
    // mmScaled: 96 dpi, 8.5 inches and 5 percent give 40.8, rounded to 41, or 20 at 50 percent
    // zoom when scaled.
    double margin = dpiX_ * pageWidthInches() * marginPercent_ / 100;
    if (marginMethod_ == TMarginMethod::mmScaled) margin *= zoom;
    const int m = Round(margin);
    // At 96 dpi and 50 percent an 8.5-inch page is 408 pixels; adding a 4-pixel shadow and a
    // 20-pixel ruler makes 432.
    const int width = Round(dpiX_ * pageWidthInches() * zoom) + shadow + vertical;
    const int height = Round(dpiY_ * pageHeightInches() * zoom) + shadow + horizontal;
    bitmap_ = PictureAt({width, height}, dpiX_, dpiY_);
    drawPageFrame(shadow);
    drawRulers();
    // The grid is drawn once the picture is the surface but before the page's records, so the
    // records cover it.
    ReplayOnto(bitmap_, SheetGeometry({pageWidthInches(), pageHeightInches()}, dpiX_, dpiY_), [this] { drawGrid(); });
    // Monochrome thresholds the picture to one bit per pixel, then converts it back to 32-bit
    // colour for the label.
    if (monochrome_) bitmap_ = bitmap_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).convertToFormat(QImage::Format_RGB32);

    image_->setGeometry(m, m, bitmap_.width(), bitmap_.height());
    image_->setPixmap(QPixmap::fromImage(bitmap_));
    content_->resize(bitmap_.width() + 2 * m, bitmap_.height() + 2 * m);
    scrollBox_->horizontalScrollBar()->setValue(scrollX);
    scrollBox_->verticalScrollBar()->setValue(scrollY);
}

void TFilePreview::drawPageFrame(int shadow) {
    // Whatever lies outside the page, the shadow and the rulers keeps the palette's button colour.
    bitmap_.fill(QApplication::palette().color(QPalette::Button));
    QPainter painter(&bitmap_);
    const int left = verticalRulerSize(), top = horizontalRulerSize();
    const int pageRight = bitmap_.width() - shadow, pageBottom = bitmap_.height() - shadow;
    painter.fillRect(QRect(QPoint(left, top), QPoint(pageRight - 1, pageBottom - 1)), Qt::white);
    if (shadow > 0) {
        // The shadow strips lie past the right and bottom edges and start one shadow depth in, so
        // the page looks offset from its shadow.
        painter.fillRect(QRect(pageRight, top + shadow, shadow, pageBottom - top), Qt::black);
        painter.fillRect(QRect(left + shadow, pageBottom, pageRight - left, shadow), Qt::black);
    }
}

void TFilePreview::drawRulers() {
    const int vertical = verticalRulerSize(), horizontal = horizontalRulerSize();
    if (!vertical && !horizontal) return;
    const bool metric = rulerType_ == TRulerType::rtHorizCm || rulerType_ == TRulerType::rtVertCm ||
                        rulerType_ == TRulerType::rtBothCm;
    const double zoom = ZoomFactor() / 100;
    // Ticks fall every millimetre or eighth of an inch and are numbered every centimetre or inch:
    // at 96 dpi and 100 percent an inch ruler ticks every 12 pixels and numbers every 96.
    const double tick = metric ? 1 / 25.4 : 1.0 / 8;  // inches between ticks
    const int ticksPerNumber = metric ? 10 : 8;
    QPainter painter(&bitmap_);
    QFont font("Arial");
    // Labels are 7 points high at the screen's vertical resolution, with a minimum of 1 pixel.
    font.setPixelSize(std::max(1, Round(7 * dpiY_ / 72)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QColor paleYellow(255, 255, 128);
    if (horizontal) {
        painter.fillRect(QRect(vertical, 0, bitmap_.width() - vertical, horizontal), paleYellow);
        for (int i = 0; vertical + i * tick * dpiX_ * zoom < bitmap_.width(); ++i) {
            const int x = vertical + Round(i * tick * dpiX_ * zoom);
            const bool number = i % ticksPerNumber == 0;
            // Numbered ticks are 8 pixels long and the rest 4; tick 0 gets no label.
            painter.drawLine(x, horizontal - (number ? 8 : 4), x, horizontal - 1);
            if (number && i > 0) painter.drawText(x + 2, horizontal - 9, QString::number(i / ticksPerNumber));
        }
    }
    if (vertical) {
        painter.fillRect(QRect(0, horizontal, vertical, bitmap_.height() - horizontal), paleYellow);
        for (int i = 0; horizontal + i * tick * dpiY_ * zoom < bitmap_.height(); ++i) {
            const int y = horizontal + Round(i * tick * dpiY_ * zoom);
            const bool number = i % ticksPerNumber == 0;
            painter.drawLine(vertical - (number ? 8 : 4), y, vertical - 1, y);
            if (number && i > 0) painter.drawText(1, y + 9, QString::number(i / ticksPerNumber));
        }
    }
    // The corner where both rulers meet is covered in grey.
    if (vertical && horizontal) painter.fillRect(QRect(0, 0, vertical, horizontal), QColor(192, 192, 192));
}

void TFilePreview::drawGrid() {
    // GridHoriz and GridVert are spacings in inches. Lines start one spacing in from the edge, and
    // a spacing of 0 or less draws no lines in that direction.
    if (GridHoriz <= 0 && GridVert <= 0) return;
    DrawSurface& surface = Canvas();
    // The grid pen is at least 1 pixel wide.
    surface.setPen(QPen(toQColor(GridPen.colour), std::max(1, GridPen.width)));
    const double width = pageWidthInches(), height = pageHeightInches();
    for (double y = GridHoriz; GridHoriz > 0 && y < height; y += GridHoriz) {
        surface.moveTo({xDevice(0), yDevice(y)});
        surface.lineTo({xDevice(width), yDevice(y)});
    }
    for (double x = GridVert; GridVert > 0 && x < width; x += GridVert) {
        surface.moveTo({xDevice(x), yDevice(0)});
        surface.lineTo({xDevice(x), yDevice(height)});
    }
    surfaceReplaced();
}

// --- Zoom to fit --------------------------------------------------------------------------------

double TFilePreview::ZoomPageWidthFactor() const {
    if (!scrollBox_) return ZoomFactor();
    const double page = dpiX_ * pageWidthInches();
    // Fixed margins are d pixels on each side. Scaled margins grow with the zoom, and
    // marginPercent * 0.02 gives both sides together as a fraction of the page width.
    const double d = Round(dpiX_ * pageWidthInches() * marginPercent_ / 100);
    const auto fit = [&](double available) {
        return marginMethod_ == TMarginMethod::mmFixed ? (available - (borderWidth_ + 2 * d)) / page
                                                       : (available - borderWidth_) / (page * (1 + marginPercent_ * 0.02));
    };
    // Example: an 800-pixel-wide box with a 4-pixel border, no shadow or ruler and a 41-pixel
    // fixed margin on an 816-pixel page gives (800 - 4 - 82) / 816 = 0.875.
    const double w = scrollBox_->width() - shadowDepth_ - verticalRulerSize();
    double z = fit(w);
    const double e = marginMethod_ == TMarginMethod::mmFixed ? d : Round(d * z);
    const double roomDown = scrollBox_->height() - shadowDepth_ - horizontalRulerSize() - borderHeight_;
    // If the page at that zoom is taller than the room below, a vertical scroll bar will take up
    // width, so the fit is redone with that width taken off.
    if (roomDown < z * dpiY_ * pageHeightInches() + 2 * e) z = fit(w - scrollBarWidth_);
    return z * 100;
}

double TFilePreview::ZoomPageFactor() const {
    if (!scrollBox_) return ZoomFactor();
    // Four pixels are kept spare on each axis; taking the smaller of the across and down fits
    // keeps the whole page visible.
    const double a = scrollBox_->width() - shadowDepth_ - verticalRulerSize() - 4;
    const double b = scrollBox_->height() - shadowDepth_ - horizontalRulerSize() - 4;
    const double pageWidth = dpiX_ * pageWidthInches(), pageHeight = dpiY_ * pageHeightInches();
    double across, down;
    if (marginMethod_ == TMarginMethod::mmFixed) {
        const double e = Round(dpiX_ * pageWidthInches() * marginPercent_ / 100);
        across = (a - 2 * e) / pageWidth;
        down = (b - 2 * e) / pageHeight;
    } else {
        across = a / (pageWidth * (1 + marginPercent_ * 0.02));
        // Scaled margins come from the page width, so the down fit adds the width's share to the
        // height.
        down = b / (pageHeight + pageWidth * marginPercent_ * 0.02);
    }
    return std::min(across, down) * 100;
}

}  // namespace report
