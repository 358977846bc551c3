/*
 * Paints a caption-only button letter by letter, each letter in three offset colours, with '&'
 * marking the next letter for underlining. The three colour setters share setColor, which repaints
 * only when the colour really changes; if a popup menu is set, it takes over the context menu.
 */
#include "Transtxt.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <cmath>

TTransTextButton::TTransTextButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    // No system background is drawn, so the parent shows through around the letters.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TTransTextButton::setColor(ui::ColorValue& color, ui::ColorValue value) {
    if (color == value) return;
    color = value;
    update();
}

void TTransTextButton::setColorShadow(ui::ColorValue value) { setColor(colorShadow_, value); }
void TTransTextButton::setColorFont(ui::ColorValue value) { setColor(colorFont_, value); }
void TTransTextButton::setColorHilite(ui::ColorValue value) { setColor(colorHilite_, value); }

// The caption is centred on its plain width but each letter advances by 1.1 times its
// width, which spaces the letters out.
void TTransTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString caption = text();
    QString visible = caption;
    // Centring uses the caption without '&', which is the text actually drawn.
    visible.remove('&');
    const QFontMetrics plain(font());
    int x = (width() - plain.horizontalAdvance(visible)) / 2;
    const int y = (height() - plain.height()) / 2;
    const bool pressed = isDown();
    // Pressing swaps highlight and shadow, so the up-left copy then takes the shadow colour.
    const QColor first = ui::toQColor(pressed ? colorShadow_ : colorHilite_);
    const QColor second = ui::toQColor(pressed ? colorHilite_ : colorShadow_);
    const QColor face = ui::toQColor(colorFont_);
    bool underline = false;
    for (const QChar ch : caption) {
        // '&' itself is not drawn. It underlines only the letter after it, because underline
        // resets after each letter.
        if (ch == '&') {
            underline = true;
            continue;
        }
        QFont letterFont = font();
        letterFont.setUnderline(underline);
        painter.setFont(letterFont);
        const QFontMetrics metrics(letterFont);
        const int baseline = y + metrics.ascent();
        const QString letter(ch);
        painter.setPen(first);
        painter.drawText(x - 1, baseline - 1, letter);
        painter.setPen(second);
        painter.drawText(x + 1, baseline + 1, letter);
        painter.setPen(face);
        painter.drawText(x, baseline, letter);
        underline = false;
        // Spacing is rounded: a 10-pixel letter advances 11, so the caption runs wider than the
        // width it was centred on.
        x += static_cast<int>(std::nearbyint(metrics.horizontalAdvance(letter) * 1.1));
    }
}

void TTransTextButton::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_) popupMenu_->popup(event->globalPos());
    else QAbstractButton::contextMenuEvent(event);
}
