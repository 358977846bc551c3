#pragma once

#include "ColorValue.h"

#include <QAbstractButton>

class QMenu;

// A frameless command button that is only its caption, drawn in three layers on its
// parent's background: a highlight copy up-left, a shadow copy down-right and the face.
// While it is held down the highlight and shadow colours swap, so the caption looks
// engraved. It takes no keyboard focus; "&" in the caption marks its Alt accelerator.
class TTransTextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TTransTextButton(QWidget* parent = nullptr);

    ui::ColorValue ColorShadow() const { return colorShadow_; }
    ui::ColorValue ColorFont() const { return colorFont_; }
    ui::ColorValue ColorHilite() const { return colorHilite_; }
    void setColorShadow(ui::ColorValue value);
    void setColorFont(ui::ColorValue value);
    void setColorHilite(ui::ColorValue value);

    QMenu* PopupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setColor(ui::ColorValue& color, ui::ColorValue value);

    ui::ColorValue colorShadow_ = ui::Black;
    ui::ColorValue colorFont_ = ui::Blue;
    ui::ColorValue colorHilite_ = ui::White;
    QMenu* popupMenu_ = nullptr;
};
