#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

// Reading what a widget drew: the box around every pixel of one colour.
QRect boxOf(const QImage& image, const QColor& colour);
int countOf(const QImage& image, const QColor& colour);
// The widget (shown) rendered to an image.
QImage rendered(QWidget& widget);
// A parent of one plain colour to draw controls on.
QWidget* plainParent(const QColor& background, QSize size);
// A font that draws without smoothed edges, so that every pixel is one layer's colour.
QFont crispFont(const QString& family, int pixelSize, bool bold = false);
