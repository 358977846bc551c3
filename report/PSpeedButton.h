#pragma once

#include <QToolButton>

// A flat speed button with a picture and no caption. The pictures are drawn here, each a
// plain sign a user reads at once.
class TPSpeedButton : public QToolButton {
public:
    enum class Glyph { ZoomIn, ZoomOut, PageWidth, WholePage, PreviousPage, NextPage };
    TPSpeedButton(Glyph glyph, QWidget* parent = nullptr);

    static QPixmap picture(Glyph glyph, bool enabled = true);
};
