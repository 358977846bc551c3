/*
 * Declares the option enums and the state of a caption label drawn in layers. Each effect and
 * colour property has a getter and a setter, and the protected handlers paint the layers and take
 * mouse input for use as a button. The private drawLayer takes a text, a colour, an offset, a
 * shift and a rotated start point.
 */
#pragma once

#include "ColorValue.h"

#include <QLabel>
#include <array>

// edNone and then eight compass directions, listed clockwise from up.
enum class TEffectDirection { edNone, edUp, edUpRight, edRight, edDownRight, edDown, edDownLeft, edLeft, edUpLeft };
enum class TEffectStyle { esNone, esCustom, esRaised, esSunken, esShadow, esFlying };
// Six schemes, one for each entry of schemes_.
enum class TColourScheme { csCustom, csText, csWindows, csEmbossed, csGold, csSteel };

// A label that draws its caption three times — a shadow copy and a highlight copy
// offset behind the face — to look raised, sunken, shadowed or flying. It can rotate
// its caption and can behave as a push button.
class TEffectLabel : public QLabel {
    Q_OBJECT
public:
    explicit TEffectLabel(QWidget* parent = nullptr);

    int DepthHighlight() const { return depthHighlight_; }
    int DepthShadow() const { return depthShadow_; }
    TEffectDirection DirectionHighlight() const { return directionHighlight_; }
    TEffectDirection DirectionShadow() const { return directionShadow_; }
    ui::ColorValue ColourHighlight() const { return colourHighlight_; }
    ui::ColorValue ColourShadow() const { return colourShadow_; }
    ui::ColorValue FontColour() const { return fontColour_; }
    TEffectStyle EffectStyle() const { return effectStyle_; }
    TColourScheme ColourScheme() const { return colourScheme_; }
    bool AsButton() const { return asButton_; }
    int Angle() const { return angle_; }
    bool Transparent() const { return transparent_; }

    void setDepthHighlight(int depth);  // 0 to 10
    void setDepthShadow(int depth);
    void setDirectionHighlight(TEffectDirection direction);
    void setDirectionShadow(TEffectDirection direction);
    void setColourHighlight(ui::ColorValue colour);
    void setColourShadow(ui::ColorValue colour);
    void setFontColour(ui::ColorValue colour);
    void setEffectStyle(TEffectStyle style);
    void setColourScheme(TColourScheme scheme);
    void setAsButton(bool on);
    void setAngle(int degrees);  // 0 to 360, counter-clockwise
    void setTransparent(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The three colours one scheme supplies: one for the highlight copy, one for the shadow copy
    // and one for the face.
    struct SchemeColours {
        ui::ColorValue highlight, shadow, font;
    };
    void effectChanged();
    void drawLayer(QPainter& painter, const QString& text, const QColor& colour, QPoint offset, int shift,
                   QPoint rotatedStart);

    // The defaults give a raised look: a depth-1 white highlight up-left and a depth-1 black
    // shadow down-right, around a grey face.
    int depthHighlight_ = 1;
    int depthShadow_ = 1;
    TEffectDirection directionHighlight_ = TEffectDirection::edUpLeft;
    TEffectDirection directionShadow_ = TEffectDirection::edDownRight;
    ui::ColorValue colourHighlight_ = ui::White;
    ui::ColorValue colourShadow_ = ui::Black;
    ui::ColorValue fontColour_ = ui::Grey;
    TEffectStyle effectStyle_ = TEffectStyle::esRaised;
    TColourScheme colourScheme_ = TColourScheme::csWindows;
    bool asButton_ = false;
    int angle_ = 0;
    // These start as 1 and 0, the cosine and sine of the starting angle 0.
    double cos_ = 1, sin_ = 0;
    bool transparent_ = true;
    bool applyingStyle_ = false;
    bool applyingScheme_ = false;
    // Each label's own copy: its custom row changes at run time.
    std::array<SchemeColours, 6> schemes_;
};
