/*
 * Shared builders for the fixed-layout dialogs: each sets a widget's geometry, font or focus
 * behaviour in one place. isStorableText checks typed text against the table's code page and
 * reports text that does not fit.
 */
#include "DialogParts.h"

#include "Cp1252.h"
#include "SharedRoutines.h"
#include "WindowButtons.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tasks {

void setUpDialog(QDialog& dialog, const QString& caption, int width, int height) {
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar but leaves out its system
    // buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::askForWindowButtons(dialog, false);
    dialog.setWindowTitle(caption);
    // A fixed size fits the absolute geometries the dialogs give their controls.
    dialog.setFixedSize(width, height);
    QFont face("Arial");
    face.setPixelSize(11);
    dialog.setFont(face);
}

void nameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls) {
    for (const auto& [control, name] : controls) control->setObjectName(name);
}

QLabel* placeLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* placeButton(QWidget* parent, const QString& caption, const QRect& place, QStyle::StandardPixmap glyph) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(place);
    // Not auto-default, so Enter presses only a button made default explicitly, not whichever
    // button last had focus.
    button->setAutoDefault(false);
    // SP_CustomBase stands for no glyph.
    if (glyph != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

QToolButton* placeCalendarButton(QWidget* parent, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setGeometry(place);
    QFont face("Arial");
    face.setPixelSize(11);
    button->setFont(face);
    button->setText("31");
    return button;
}

QPushButton* placeClickOnlyButton(QWidget* parent, const QString& caption, const QRect& place,
                                  QStyle::StandardPixmap glyph) {
    auto* button = placeButton(parent, caption, place, glyph);
    // With no focus, Tab skips it and a click leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool isStorableText(QWidget& box, const QString& text, const QString& problem) {
    if (dataset::toCp1252(text)) return true;
    ShowPlainMessage(problem + "\n" + text + "\nPlease remove or replace it.");
    box.setFocus();
    return false;
}

}  // namespace tasks
