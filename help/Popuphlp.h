#pragma once

#include "ColorValue.h"
#include "PopupHelpText.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

// A form's help component: a short help text for each control of the form, keyed by the
// control's name, and how the popup that shows one looks. It shows nothing itself.
class TPopupHelp : public QObject {
    Q_OBJECT
public:
    explicit TPopupHelp(QObject* owner = nullptr);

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
    help::TPopupHelpText helpText_;
    ui::ColorValue color_ = 0x00E8FFFF;
    QFont font_;
    bool parentFont_ = true;
    uint16_t maxWidth_ = 300;
    QString moreText_ = QStringLiteral("Click here or press F1 for more...");
};
