#pragma once

#include <QImage>
#include <QString>

// What poppler's tools read from a PDF: its page count and paper, and its text laid out.
struct PdfInfo {
    int pages = 0;
    QString pageSize;  // as pdfinfo prints it, e.g. "612 x 792 pts (letter)"
};
PdfInfo readPdfInfo(const QString& file);
QString readPdfText(const QString& file);
// One page of a PDF as pdftoppm draws it at 96 dpi (folder holds the picture meanwhile).
QImage readPdfPage(const QString& file, int page, const QString& folder);
