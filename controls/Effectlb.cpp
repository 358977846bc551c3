/*
 * Draws a caption up to three times: a shadow copy, a highlight copy and the text in its font
 * colour, in that order. Each copy is offset by its direction's unit step times its depth. A style
 * sets the directions and depths together, and a colour scheme sets the colours together. The
 * applyingStyle_ and applyingScheme_ flags keep those nested setters from switching the style or
 * scheme to custom while a preset is applied. In button mode, mouse presses and moves flip the
 * style between raised and sunken.
 */
#include "Effectlb.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

// Qt's y axis points down, so up is −1 on y. For example, edUpLeft at depth 2 gives (−2, −2).
QPoint step(TEffectDirection direction) {
    switch (direction) {
    case TEffectDirection::edNone: return {0, 0};
    case TEffectDirection::edUp: return {0, -1};
    case TEffectDirection::edUpRight: return {1, -1};
    case TEffectDirection::edRight: return {1, 0};
    case TEffectDirection::edDownRight: return {1, 1};
    case TEffectDirection::edDown: return {0, 1};
    case TEffectDirection::edDownLeft: return {-1, 1};
    case TEffectDirection::edLeft: return {-1, 0};
    case TEffectDirection::edUpLeft: return {-1, -1};
    }
    return {0, 0};
}

// Truncates instead of rounding down: −2.7 gives −2, where floor would give −3. This keeps the
// rotated corners symmetric about the centre.
int towardZero(double v) { return static_cast<int>(v); }

}  // namespace

TEffectLabel::TEffectLabel(QWidget* parent) : QLabel(parent) {
    // One row of colours for each colour scheme, indexed by TColourScheme. The custom row is
    // rewritten whenever a highlight or shadow colour is set.
    schemes_ = {{{ui::White, ui::Black, ui::Grey},
                 {ui::White, ui::Grey, ui::Black},
                 {ui::White, ui::Black, ui::Grey},
                 {ui::White, ui::Black, ui::Silver},
                 {ui::Yellow, ui::Black, ui::Olive},
                 {ui::Aqua, ui::Navy, ui::Teal}}};
    resize(142, 33);
    QFont f("Times New Roman");
    f.setPointSize(20);
    setFont(f);
}

// A depth or direction changed by hand, outside a style preset, turns the style into esCustom.
void TEffectLabel::effectChanged() {
    if (!applyingStyle_) setEffectStyle(TEffectStyle::esCustom);
    update();
}

void TEffectLabel::setDepthHighlight(int depth) {
    // Values are clamped before the comparison, so 12 becomes 10. A value that clamps to the
    // current depth changes nothing and leaves the style as it is.
    depth = std::clamp(depth, 0, 10);
    if (depth == depthHighlight_) return;
    depthHighlight_ = depth;
    effectChanged();
}

void TEffectLabel::setDepthShadow(int depth) {
    depth = std::clamp(depth, 0, 10);
    if (depth == depthShadow_) return;
    depthShadow_ = depth;
    effectChanged();
}

void TEffectLabel::setDirectionHighlight(TEffectDirection direction) {
    if (direction == directionHighlight_) return;
    directionHighlight_ = direction;
    effectChanged();
}

void TEffectLabel::setDirectionShadow(TEffectDirection direction) {
    if (direction == directionShadow_) return;
    directionShadow_ = direction;
    effectChanged();
}

void TEffectLabel::setColourHighlight(ui::ColorValue colour) {
    if (colour == colourHighlight_) return;
    colourHighlight_ = colour;
    // The custom row follows every highlight change, so switching to csCustom later restores the
    // last colours used.
    schemes_[static_cast<size_t>(TColourScheme::csCustom)].highlight = colour;
    if (!applyingScheme_) setColourScheme(TColourScheme::csCustom);
    update();
}

void TEffectLabel::setColourShadow(ui::ColorValue colour) {
    if (colour == colourShadow_) return;
    colourShadow_ = colour;
    schemes_[static_cast<size_t>(TColourScheme::csCustom)].shadow = colour;
    if (!applyingScheme_) setColourScheme(TColourScheme::csCustom);
    update();
}

void TEffectLabel::setFontColour(ui::ColorValue colour) {
    if (colour == fontColour_) return;
    // Unlike the highlight and shadow setters, a font colour change neither touches the custom row
    // nor switches the scheme.
    fontColour_ = colour;
    update();
}

void TEffectLabel::setEffectStyle(TEffectStyle style) {
    if (style == effectStyle_) return;
    // Both flags are raised so the nested setters leave the style and scheme as they are. The
    // highlight colour is reset from the current scheme first, which esFlying then overrides with
    // the scheme's shadow colour. esRaised and esSunken leave asButton_ unchanged. Every other
    // style turns button mode off. esCustom changes nothing else.
    applyingStyle_ = applyingScheme_ = true;
    effectStyle_ = style;
    const SchemeColours& scheme = schemes_[static_cast<size_t>(colourScheme_)];
    setColourHighlight(scheme.highlight);
    auto preset = [&](TEffectDirection highlight, TEffectDirection shadow, int depthHighlight, int depthShadow) {
        setDirectionHighlight(highlight);
        setDirectionShadow(shadow);
        setDepthHighlight(depthHighlight);
        setDepthShadow(depthShadow);
    };
    using D = TEffectDirection;
    switch (style) {
    case TEffectStyle::esNone: preset(D::edNone, D::edNone, 0, 0); asButton_ = false; break;
    case TEffectStyle::esCustom: asButton_ = false; break;
    case TEffectStyle::esRaised: preset(D::edUpLeft, D::edDownRight, 1, 1); break;
    case TEffectStyle::esSunken: preset(D::edDownRight, D::edUpLeft, 1, 1); break;
    case TEffectStyle::esShadow: preset(D::edNone, D::edDownRight, 0, 2); asButton_ = false; break;
    case TEffectStyle::esFlying:
        preset(D::edDownRight, D::edDownRight, 1, 5);
        setColourHighlight(scheme.shadow);
        asButton_ = false;
        break;
    }
    applyingStyle_ = applyingScheme_ = false;
    update();
}

void TEffectLabel::setColourScheme(TColourScheme scheme) {
    if (scheme == colourScheme_) return;
    applyingScheme_ = true;
    colourScheme_ = scheme;
    // Copied by value because setColourHighlight and setColourShadow write into the custom row.
    // When the custom scheme is chosen, a reference would change halfway through.
    const SchemeColours row = schemes_[static_cast<size_t>(scheme)];
    setColourHighlight(row.highlight);
    setFontColour(row.font);
    setColourShadow(row.shadow);
    // A named scheme's colours become the custom row, so a later hand-made change starts from
    // them.
    if (scheme != TColourScheme::csCustom) schemes_[static_cast<size_t>(TColourScheme::csCustom)] = row;
    applyingScheme_ = false;
}

void TEffectLabel::setAsButton(bool on) {
    if (on == asButton_) return;
    asButton_ = on;
    // Turning button mode on makes the label raised. Turning it off keeps whatever style it has.
    if (on) setEffectStyle(TEffectStyle::esRaised);
}

void TEffectLabel::setAngle(int degrees) {
    // The cosine and sine are computed once here for paintEvent. Any nonzero angle forces left
    // alignment but keeps the vertical part.
    degrees = std::clamp(degrees, 0, 360);
    if (degrees == angle_) return;
    angle_ = degrees;
    cos_ = std::cos(angle_ * M_PI / 180);
    sin_ = std::sin(angle_ * M_PI / 180);
    if (angle_ != 0) setAlignment(Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask));
    update();
}

void TEffectLabel::setTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    update();
}

void TEffectLabel::drawLayer(QPainter& painter, const QString& text, const QColor& colour, QPoint offset, int shift,
                             QPoint rotatedStart) {
    painter.setPen(colour);
    if (angle_ == 0) {
        // Unrotated copies wrap inside the label's rectangle, keeping only its horizontal
        // alignment, and always start at the top.
        const QRect r = rect().translated(offset.x() - shift, offset.y() - shift);
        const int horizontal = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask);
        painter.drawText(r, horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic, text);
        return;
    }
    // The caption turns about its start point, as a rotated font would draw it.
    painter.save();
    painter.translate(rotatedStart.x() + offset.x() - shift, rotatedStart.y() + offset.y() - shift);
    // The rotation is negated so positive angles turn the text counter-clockwise on screen.
    // Drawing at the ascent puts the text's top at the start point.
    painter.rotate(-angle_);
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), text);
    painter.restore();
}

void TEffectLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QPoint highlight = step(directionHighlight_) * depthHighlight_;
    const QPoint shadow = step(directionShadow_) * depthShadow_;
    // No copy may start left of or above the label's edge.
    const int shift = std::min({highlight.x(), shadow.x(), highlight.y(), shadow.y(), 0});
    const QString caption = text().left(255);
    const QFontMetrics metrics(font());
    QPoint start;
    if (angle_ != 0) {
        // h is half the width of the caption plus three spaces. It serves as both the x and y of
        // the centre of rotation. start is that centre less the rotated half-size of the text.
        const int h = metrics.horizontalAdvance(caption + "   ") / 2;
        const int w = metrics.horizontalAdvance(caption), t = metrics.height();
        start = QPoint(h - towardZero(w * 0.5 * cos_) - towardZero(t * 0.5 * sin_), h + towardZero(w * 0.5 * sin_) - towardZero(t * 0.5 * cos_));
        if (!transparent_) {
            // The background is the text's box, padded by 7 pixels across and 5 down, rotated
            // about the same centre.
            const double hw = (w + 7) * 0.5, ht = (t + 5) * 0.5;
            QPolygon corners;
            for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                corners << QPoint(h + sx * towardZero(hw * cos_) + sy * towardZero(ht * sin_), h - sx * towardZero(hw * sin_) + sy * towardZero(ht * cos_));
            painter.setBrush(palette().color(QPalette::Window));
            painter.drawPolygon(corners);
        }
    } else if (!transparent_) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    painter.setBrush(Qt::NoBrush);
    // The shadow is drawn first and the font colour last, so the plain text always ends up on top.
    drawLayer(painter, caption, ui::toQColor(colourShadow_), shadow, shift, start);
    drawLayer(painter, caption, ui::toQColor(colourHighlight_), highlight, shift, start);
    drawLayer(painter, caption, ui::toQColor(fontColour_), QPoint(0, 0), shift, start);
}

void TEffectLabel::mousePressEvent(QMouseEvent* event) {
    // In button mode the press is not passed to QLabel. Only a left press on an enabled label that
    // is not already sunken sinks it.
    if (!asButton_) return QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && effectStyle_ != TEffectStyle::esSunken)
        setEffectStyle(TEffectStyle::esSunken);
}

void TEffectLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!asButton_) return QLabel::mouseMoveEvent(event);
    // Acts only while the left button alone is held. The test includes x == width() and y ==
    // height(), one pixel past the edge. setEffectStyle returns early when the style is unchanged,
    // so repeated moves do no work.
    if (event->buttons() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const bool inside = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    setEffectStyle(inside ? TEffectStyle::esSunken : TEffectStyle::esRaised);
}

void TEffectLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (!asButton_) return QLabel::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    // A release outside the label leaves the style as the last move set it, which is raised.
    if (p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height()) setEffectStyle(TEffectStyle::esRaised);
}
