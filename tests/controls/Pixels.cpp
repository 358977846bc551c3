/*
 * Reads what a widget drew and drives it with the mouse. Colour checks work on an image grabbed
 * after showing the widget and compare red, green and blue with alpha masked off. Mouse events go
 * straight to the widget, past the event queue.
 */
#include "Pixels.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

QRect boxOf(const QImage& image, const QColor& colour) {
    QRect box;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

int countOf(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF);
    return n;
}

QImage rendered(QWidget& widget) {
    widget.show();
    // The 1 ms wait lets the events that showing queued run before the grab.
    QTest::qWait(1);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* plainParent(const QColor& background, QSize size) {
    auto* parent = new QWidget;
    parent->resize(size);
    QPalette p = parent->palette();
    p.setColor(QPalette::Window, background);
    parent->setPalette(p);
    parent->setAutoFillBackground(true);
    return parent;
}

QFont crispFont(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The event's button is always the left one; buttons is the state after it, so a release
    // passes none.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
