#pragma once

#include "ColorValue.h"
#include "PopupHelpMask.h"
#include "PopupHelpText.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>


// A form's help component: a short help text for each control of the form, keyed by the
// control's name, and how the popup that shows one looks. Its owner is the form.
class TPopupHelp : public QObject {
    Q_OBJECT
public:
    explicit TPopupHelp(QObject* owner = nullptr);

    // Shows the help of `control`, or of its nearest parent that has help (the window
    // itself is never looked up), in this component's look. With no control it only
    // raises OnHelpDone.
    void ShowHelpFor(QWidget* control);
    // Starts pointer-help mode on the owner form: the next left click anywhere picks
    // the control whose help is shown.
    void EnterHelpMode();
    // The mask of the pointer-help mode running now; null outside that mode.
    help::TPopupHelpMask* Mask() const { return mask_; }

    const help::TPopupHelpText& HelpText() const { return helpText_; }
    help::TPopupHelpText& HelpText() { return helpText_; }
    ui::ColorValue Color() const { return color_; }
    const QFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    uint16_t MaxWidth() const { return maxWidth_; }
    const QString& MoreText() const { return moreText_; }

    // Copies the list and every record.
    void setHelpText(const help::TPopupHelpText& text) { helpText_ = text; }
    void setColor(ui::ColorValue color) { color_ = color; }
    void setFont(const QFont& font) { font_ = font; }
    void setParentFont(bool on) { parentFont_ = on; }
    void setMaxWidth(uint16_t pixels) { maxWidth_ = pixels; }
    void setMoreText(const QString& text) { moreText_ = text; }

    // Raised when a help episode ends; the sender is what ended it.
    std::function<void(QObject* sender)> OnHelpDone;

private:
    void ApplySettings();
    QWidget* form() const;

    QPointer<help::TPopupHelpMask> mask_;
    help::TPopupHelpText helpText_;
    ui::ColorValue color_ = 0x00E8FFFF;
    QFont font_;
    bool parentFont_ = true;
    uint16_t maxWidth_ = 300;
    QString moreText_ = QStringLiteral("Click here or press F1 for more...");
};
