#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The lines a multi-line edit box of that width in pixels shows a note in, in that font,
// read from the box's own layout: the peer the printed list's note lines are held to.
QStringList MemoBoxLines(const QString& note, const QFont& font, int width);
