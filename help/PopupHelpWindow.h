#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace help {

struct TPopupHelpData;

// What the help request being served takes from the help component that started it.
// One set for the whole program: each request overwrites it.
struct PopupSettings {
    QColor colour;
    QString moreText;
    QFont font;
    int wrapWidth = 300;
    std::function<void(QObject* sender)> onHelpDone;  // raised when a help episode ends
};
PopupSettings& SharedSettings();

// The size of a help text wrapped at word breaks within `wrapWidth` in `font`: the
// widest line (wider than the wrap width only when a single word is) by the height of
// all lines. Line breaks are CR LF pairs or single LFs.
QSize MeasureHelpText(const QFont& font, const QString& text, int wrapWidth);

// Where the popup window stands, shadow margin included, for a text of `text` size, a
// more-help line `moreHeight` high (0: none), a control whose top-left corner is
// `control` and the screen: the box is centred on the control's left edge, 8 pixels
// below its top, and moved 10 pixels inside the screen's right or bottom edge when it
// would cross it.
QRect PlacePopup(QSize text, int moreHeight, QPoint control, const QRect& screen);

// The popup that shows one help text beside a control: borderless, always on top, a box
// framed in black and filled with the request's colour, with a shadow along its right
// and bottom edges through which every other pixel of the screen behind shows. It
// closes on any key, a left click, or when it or the program loses activation; F1 or a
// click on the more-help line first opens the record's help topic.
class TPopupHelpWindow : public QWidget {
    Q_OBJECT
public:
    TPopupHelpWindow();

    // Shows the record's text for a control with that screen rectangle, in `settings`.
    void ShowFor(const TPopupHelpData& record, const QRect& controlRect, const PopupSettings& settings);
    // Hides the popup; raising the help-done handler.
    void CloseHelp();

    const TPopupHelpData* HelpRecord() const { return helpRecord_; }
    const QString& Text() const { return text_; }
    bool HasMore() const { return hasMore_; }
    QSize BoxSize() const;  // the framed box, without the shadow margin
    // Where the last paint drew the text, in the box's own pixels: all the lines the text
    // took, whether or not the box holds them. Null until the popup has been painted.
    QRect DrawnTextRect() const { return drawnTextRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class PaintBox;
    friend class PaintBox;

    void FormShow();
    void PaintBox1Paint(QPainter& painter);
    QRect moreLine() const;
    void openMoreHelp();
    void applicationStateChanged(Qt::ApplicationState state);

    PaintBox* PaintBox1;
    const TPopupHelpData* helpRecord_ = nullptr;
    QRect controlRect_;
    PopupSettings settings_;
    QString text_;     // private copy of the record's text, made when shown
    QSize textSize_;   // W × H, the text as measured
    QSize moreSize_;   // the more-help line in the bold-flipped font
    QRect drawnTextRect_;
    bool hasMore_ = false;
    QPixmap behind_;   // the screen where the popup stands, grabbed before it shows
    QPointer<QWidget> previouslyActive_;
    bool deactivated_ = false;  // closed because another window took the activation
    bool closing_ = false;
    QMetaObject::Connection appState_;
};

// The one popup of the program, made on first use.
TPopupHelpWindow& SharedPopup();

// Shows the help of `control`, or of its nearest parent that has help, placed from
// that control, in the shared settings. False when there is none (nothing shown).
bool PopupControlHelp(QWidget* control);

}  // namespace help
