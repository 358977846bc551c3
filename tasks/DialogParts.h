#pragma once

#include <QRect>
#include <QString>
#include <QStyle>
#include <initializer_list>
#include <utility>

class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// What the program's dialogs share: a fixed client area with a title bar and no buttons
// on it, the dialog face (Arial, 11 pixels) and buttons placed at fixed spots.
namespace tasks {

void setUpDialog(QDialog& dialog, const QString& caption, int width, int height);

// Gives each control its name, by which its help text is found.
void nameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls);

// A label as wide and high as its caption.
QLabel* placeLabel(QWidget* parent, const QString& caption, int left, int top);

// A button with a caption, a glyph from the style, or both.
QPushButton* placeButton(QWidget* parent, const QString& caption, const QRect& place,
                         QStyle::StandardPixmap glyph = QStyle::SP_CustomBase);
// A button that takes no focus from the keyboard.
QPushButton* placeClickOnlyButton(QWidget* parent, const QString& caption, const QRect& place,
                                  QStyle::StandardPixmap glyph = QStyle::SP_CustomBase);

// The calendar button of the main window and the task editor: one picture for both.
QToolButton* placeCalendarButton(QWidget* parent, const QRect& place);

// True when the table's code page (Windows-1252) can hold the text typed into the box;
// otherwise says so (`problem`, then the text), puts the focus back into the box and
// answers false.
bool isStorableText(QWidget& box, const QString& text,
                    const QString& problem = "This box holds a character that tasks cannot store:");

}  // namespace tasks
