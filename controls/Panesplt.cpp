/*
 * Lays out and paints pane splits. TCustomPaneSplit keeps the panes and the bar colour and width,
 * and turns the style and border into an inset and into frames painted around each pane.
 * TPaneSplit places two panes on either side of a bar and moves the bar by mouse. Each geometry
 * setter ends in layoutPanes, which the subclass supplies; addPane reaches it through applyStyle,
 * so layout must tolerate fewer than two panes. Dragging moves the bar live, or, without
 * AutoUpdate, moves an inverted tracking bar until release.
 */
#include "Panesplt.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TSplitPane::TSplitPane(QWidget* parent) : QScrollArea(parent) {}

// --- TCustomPaneSplit ---------------------------------------------------------------

TCustomPaneSplit::TCustomPaneSplit(QWidget* parent) : QWidget(parent) {
    resize(185, 41);
    // Mouse tracking lets TPaneSplit::mouseMoveEvent see moves while no button is held, which it
    // uses to change the cursor over the bar.
    setMouseTracking(true);
}

void TCustomPaneSplit::addPane(TSplitPane* pane) {
    panes_.push_back(pane);
    pane->setWidgetResizable(true);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = o == Qt::Horizontal ? pane->horizontalScrollBar() : pane->verticalScrollBar();
        // Each lambda carries its pane and axis, so syncScrollFrom knows which pane to skip and
        // which scroll bar to copy to.
        connect(bar, &QScrollBar::valueChanged, this, [this, pane, o](int value) { syncScrollFrom(pane, o, value); });
    }
    // Gives the new pane the frame of the current style. For the first pane of a TPaneSplit, the
    // layoutPanes call reached here returns early because only one pane exists.
    applyStyle();
}

TSplitPane* TCustomPaneSplit::pane(int index) const {
    return index >= 0 && index < paneCount() ? panes_[static_cast<size_t>(index)] : nullptr;
}

void TCustomPaneSplit::setBarWidth(int width) {
    barWidth_ = width;
    layoutPanes();
    update();
}

void TCustomPaneSplit::setAutoScroll(bool on) {
    autoScroll_ = on;
    // Only the vertical scroll bars follow this option: shown as needed when on, never shown when
    // off.
    for (TSplitPane* p : panes_)
        p->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomPaneSplit::setBarColor(ui::ColorValue color) {
    if (barColor_ == color) return;
    barColor_ = color;
    update();
}

void TCustomPaneSplit::setStyle(TSplitStyle style) {
    // There is no equality check, so setting the same style still reapplies it and lays the panes
    // out again.
    style_ = style;
    applyStyle();
}

void TCustomPaneSplit::setBorderStyle(TSplitBorderStyle style) {
    if (borderStyle_ == style) return;
    borderStyle_ = style;
    applyStyle();
}

// The effective style and the inset follow the style; panes get a single border only
// in the oldest look.
void TCustomPaneSplit::applyStyle() {
    // spAuto always resolves to the Win95 look.
    effective_ = style_ == TSplitStyle::spAuto ? TSplitStyle::spWin95 : style_;
    switch (effective_) {
    case TSplitStyle::spWin31: inset_ = 0; break;
    case TSplitStyle::spWin95: inset_ = 2; break;
    case TSplitStyle::spInset: inset_ = 1; break;
    default: break;  // a groove keeps the inset it had
    }
    // No border means no inset whatever the style; for example, Win95 with bsNone gives 0 instead
    // of 2.
    if (borderStyle_ == TSplitBorderStyle::bsNone) inset_ = 0;
    const bool framed = borderStyle_ != TSplitBorderStyle::bsNone && effective_ == TSplitStyle::spWin31;
    for (TSplitPane* p : panes_) {
        p->setFrameShape(framed ? QFrame::Box : QFrame::NoFrame);
        p->setLineWidth(1);
    }
    update();
    layoutPanes();
}

void TCustomPaneSplit::syncScrollFrom(TSplitPane* source, Qt::Orientation orientation, int value) {
    // Setting another pane's scroll bar emits its own valueChanged back into this method. The loop
    // stops once the values agree, because a scroll bar emits only when its value changes.
    if (!syncScroll_) return;
    for (TSplitPane* p : panes_) {
        if (p == source) continue;
        (orientation == Qt::Horizontal ? p->horizontalScrollBar() : p->verticalScrollBar())->setValue(value);
    }
}

namespace {

// Top and left lines in the first colour, bottom and right in the second; then one in.
QRect frame3d(QPainter& painter, QRect r, const QColor& topLeft, const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    // Returning the rect one pixel in lets calls nest; for example, a 10×10 rect at 0,0 gives 8×8
    // at 1,1, ready for the next ring.
    return r.adjusted(1, 1, -1, -1);
}

}  // namespace

void TCustomPaneSplit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled in the bar colour. The panes cover their own areas, so this fill
    // shows only as the bar and the inset margin.
    painter.fillRect(rect(), ui::toQColor(barColor_));
    const QColor shadow = ui::toQColor(ui::ButtonShadow), light = ui::toQColor(ui::ButtonHighlight);
    const QColor frame = ui::toQColor(ui::WindowFrame), face = ui::toQColor(ui::ButtonFace);
    for (TSplitPane* p : panes_) {
        const QRect b = p->geometry();
        switch (effective_) {
        case TSplitStyle::spWin31: frame3d(painter, b.adjusted(-1, -1, 1, 1), shadow, light); break;
        case TSplitStyle::spWin95:
            // Win95 draws two rings starting two pixels outside the pane, matching its inset of 2:
            // shadow and light on the outer ring, then frame and face on the inner one.
            frame3d(painter, frame3d(painter, b.adjusted(-2, -2, 2, 2), shadow, light), frame, face);
            break;
        case TSplitStyle::spInset: frame3d(painter, b.adjusted(-1, -1, 1, 1), shadow, light); break;
        case TSplitStyle::spGroove: {
            const int grow = barWidth_ / 2;
            // The groove is shifted one pixel down-right and grown by half the bar width (2 pixels
            // for the default width 4), so its rings fall inside the bar.
            const QRect g = b.translated(1, 1).adjusted(-grow, -grow, grow, grow);
            frame3d(painter, frame3d(painter, g, light, frame), face, shadow);
            break;
        }
        case TSplitStyle::spAuto: break;
        }
    }
    // Win31 also edges the whole widget in the frame colour.
    if (effective_ == TSplitStyle::spWin31) frame3d(painter, rect(), frame, frame);
}

void TCustomPaneSplit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
    // Emitted after the layout, so handlers see the panes at their new sizes.
    emit OnResize();
}

// Colour and font changes reach the panes.
void TCustomPaneSplit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        for (TSplitPane* p : panes_) {
            p->setFont(font());
            p->setPalette(palette());
        }
    }
    QWidget::changeEvent(event);
}

// --- TPaneSplit ---------------------------------------------------------------------

TPaneSplit::TPaneSplit(QWidget* parent) : TCustomPaneSplit(parent) {
    addPane(new TSplitPane(this));
    addPane(new TSplitPane(this));
    trackingBar_ = new QWidget(this);
    // The tracking bar is transparent to the mouse, so a drag over it still reaches the split's
    // handlers. It stays hidden unless a drag runs without AutoUpdate.
    trackingBar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    trackingBar_->setAutoFillBackground(true);
    trackingBar_->hide();
    layoutPanes();
}

// spHorz stacks the panes top and bottom, so its bar moves along the height.
int TPaneSplit::clientLength() const { return orientation_ == TSplitOrientation::spHorz ? height() : width(); }

// The room the bar can move in; for example, width 185 with inset 2 and bar width 4 gives 185 - 4
// - 4 = 177.
int TPaneSplit::range() const { return clientLength() - 2 * inset() - BarWidth(); }

void TPaneSplit::setBarPosition(int position) {
    // The max is applied last, so a negative range on a tiny widget still yields 0. OnResize below
    // fires even when the position did not change.
    barPosition_ = std::max(0, std::min(position, range()));
    layoutPanes();
    update();
    emit OnResize();
}

void TPaneSplit::setOrientation(TSplitOrientation orientation) {
    orientation_ = orientation;
    layoutPanes();
    // Re-clamps the kept position against the length of the new axis.
    setBarPosition(barPosition_);
}

int TPaneSplit::Percent() const {
    const int r = range();
    // Integer division truncates: position 50 in range 177 gives 28. The min caps the result when
    // a position was set before the range shrank.
    return r <= 0 ? 0 : std::min(100, barPosition_ * 100 / r);
}

// For example, 50 percent of 177 is 88; a percent outside 0 to 100 is clamped by setBarPosition.
void TPaneSplit::setPercent(int percent) { setBarPosition(percent == 0 ? 0 : percent * range() / 100); }

void TPaneSplit::layoutPanes() {
    if (paneCount() < 2) return;
    const QRect r = rect().adjusted(inset(), inset(), -inset(), -inset());
    if (orientation_ == TSplitOrientation::spHorz) {
        // The first pane ends one pixel before the bar, so it is barPosition pixels long, and the
        // second pane starts BarWidth pixels later.
        pane(0)->setGeometry(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top() + barPosition_ - 1)));
        pane(1)->setGeometry(QRect(QPoint(r.left(), r.top() + barPosition_ + BarWidth()), r.bottomRight()));
    } else {
        // Example: with inset 2, position 50 and bar width 4, the first pane spans x 2 to 51 and
        // the second starts at x 56.
        pane(0)->setGeometry(QRect(QPoint(r.left(), r.top()), QPoint(r.left() + barPosition_ - 1, r.bottom())));
        pane(1)->setGeometry(QRect(QPoint(r.left() + barPosition_ + BarWidth(), r.top()), r.bottomRight()));
    }
}

QRect TPaneSplit::barRect() const {
    // The bar spans the full cross-width, inset included. Along the axis it starts at inset +
    // barPosition, for example x 52 to 55.
    if (orientation_ == TSplitOrientation::spHorz) return QRect(0, inset() + barPosition_, width(), BarWidth());
    return QRect(inset() + barPosition_, 0, BarWidth(), height());
}

int TPaneSplit::along(const QPoint& point) const { return orientation_ == TSplitOrientation::spHorz ? point.y() : point.x(); }

// The tracking bar follows the drag, inverted against the bar's colour.
void TPaneSplit::showTrackingBar() {
    // lead is the bar's leading edge: the tracked pointer less how far into the bar it was
    // grabbed.
    const int lead = tracked_ - grabOffset_;
    const QRect r = orientation_ == TSplitOrientation::spHorz
                        ? QRect(inset(), lead, width() - 2 * inset(), BarWidth())
                        : QRect(lead, inset(), BarWidth(), height() - 2 * inset());
    QPalette p = trackingBar_->palette();
    const QColor bar = ui::toQColor(BarColor());
    // Each channel is inverted, so (192, 192, 192) becomes (63, 63, 63) and the tracking bar
    // stands out against the real one.
    p.setColor(QPalette::Window, QColor(255 - bar.red(), 255 - bar.green(), 255 - bar.blue()));
    trackingBar_->setPalette(p);
    trackingBar_->setGeometry(r);
    trackingBar_->raise();
    trackingBar_->show();
}

void TPaneSplit::track(int p) {
    const int c = clientLength();
    // At the low end the leading edge stops at the inset, giving bar position 0. At the high end,
    // with length 185, bar width 4, grab 1 and inset 2, any p from 180 on becomes 185 + 1 - 4 - 2
    // = 180, giving position 180 - 1 - 2 = 177, the range.
    if (p <= inset() + grabOffset_) p = inset() + grabOffset_;
    else if (p >= c - BarWidth() - 1) p = c + grabOffset_ - BarWidth() - 2;
    tracked_ = p;
    // With AutoUpdate the panes follow every move; otherwise only the tracking bar moves until
    // release.
    if (AutoUpdate()) setBarPosition(p - grabOffset_ - inset());
    else showTrackingBar();
}

void TPaneSplit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Locked()) return;
    if (!barRect().contains(event->position().toPoint())) return;
    dragging_ = true;
    // Example: with the bar at x 52 to 55 (inset 2, position 50), a press at 53 gives grabOffset
    // 53 - 50 - 2 = 1, which keeps the same point of the bar under the pointer.
    grabOffset_ = along(event->position().toPoint()) - barPosition_ - inset();
    tracked_ = along(event->position().toPoint());
    if (!AutoUpdate()) showTrackingBar();
}

void TPaneSplit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!dragging_) {
        const bool overBar = !Locked() && barRect().contains(point);
        // SplitVCursor is used for a horizontal bar, which moves up and down.
        if (overBar) setCursor(orientation_ == TSplitOrientation::spHorz ? Qt::SplitVCursor : Qt::SplitHCursor);
        else unsetCursor();
        return;
    }
    // Moves made without the left button held are ignored until the release.
    if (event->buttons() & Qt::LeftButton) track(along(point));
}

// The bar lands where the drag was last tracked, wherever the button is let go.
void TPaneSplit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    trackingBar_->hide();
    // Example: tracked_ 100, grabOffset 1 and inset 2 give position 97. With AutoUpdate this
    // repeats the last live move.
    setBarPosition(tracked_ - grabOffset_ - inset());
}
