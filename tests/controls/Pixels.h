#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QRect>
#include <QWidget>

// Helpers of the control tests: reading what a widget drew (the box around every pixel
// of one colour) and driving it with the mouse.
QRect boxOf(const QImage& image, const QColor& colour);
int countOf(const QImage& image, const QColor& colour);
// The widget (shown) rendered to an image.
QImage rendered(QWidget& widget);
// A parent of one plain colour to draw controls on.
QWidget* plainParent(const QColor& background, QSize size);
// A left-button mouse event sent straight to the widget, with the buttons held after it.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);
// A font that draws without smoothed edges, so that every pixel is one layer's colour.
QFont crispFont(const QString& family, int pixelSize, bool bold = false);
