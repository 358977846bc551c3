#pragma once

#include <QString>

// What poppler's tools read from a PDF: its page count and paper, and its text laid out.
struct PdfInfo {
    int pages = 0;
    QString pageSize;  // as pdfinfo prints it, e.g. "612 x 792 pts (letter)"
};
PdfInfo readPdfInfo(const QString& file);
QString readPdfText(const QString& file);
