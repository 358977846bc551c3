#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The lines a note shows in a multi-line edit box `width` pixels wide, in `font`, one
// for each line the box's own word wrap makes: paragraphs at each line break (CR LF,
// CR or LF), within them at word boundaries, a word too wide for a line broken
// anywhere. The same lines the box shows, at a fraction of its cost: no edit box, no
// document, one text layout reused for every paragraph.
QStringList WrapNoteLines(const QString& note, const QFont& font, int width);
