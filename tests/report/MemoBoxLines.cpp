/*
 * Breaks a note into the lines a QTextEdit wraps it into at a fixed pixel width and font. CR LF
 * and lone CR both become LF, the edit lays the text out, and each block's layout lines are cut
 * from the block's text. A block with no laid-out lines still yields one empty string.
 */
#include "MemoBoxLines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

QStringList MemoBoxLines(const QString& note, const QFont& font, int width) {
    QTextEdit box;
    box.setFont(font);
    box.setLineWrapMode(QTextEdit::FixedPixelWidth);
    box.setLineWrapColumnOrWidth(width);
    QString paragraphs = note;
    // CR LF is replaced before lone CR, so that each CR LF makes one paragraph break and not two.
    box.setPlainText(paragraphs.replace("\r\n", "\n").replace('\r', '\n'));
    QTextDocument* document = box.document();
    document->documentLayout()->documentSize();  // lays the text out at the box's width
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines << QString();
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}
