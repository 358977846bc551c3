#include "NoteLines.h"

#include <QTextLayout>

namespace {

// The edit box keeps this much room free on either side of its text.
constexpr int DocumentMargin = 4;

}  // namespace

QStringList WrapNoteLines(const QString& note, const QFont& font, int width) {
    QString text = note;
    text.replace("\r\n", "\n").replace('\r', '\n');
    const qreal lineWidth = width - 2 * DocumentMargin;
    QStringList lines;
    QTextLayout layout;
    layout.setFont(font);
    layout.setCacheEnabled(false);
    for (const QString& paragraph : text.split('\n')) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setText(paragraph);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            // A line wider than the box (a tab past its edge) is laid out again broken
            // anywhere; from then on the paragraph wraps at word boundaries only. This is
            // how the edit box lays out its lines, kept so that the lines are the same.
            if (line.naturalTextWidth() > lineWidth) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout.setTextOption(option);
                line.setLineWidth(std::max(line.naturalTextWidth(), lineWidth));
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
            }
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}
