/*
 * Runs poppler's command-line tools as child processes and parses what they print, so tests can
 * check a PDF's page count, paper size, text layout and pixels.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Waits up to 30 seconds and returns only standard output. A program that cannot start gives an
// empty string.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

PdfInfo readPdfInfo(const QString& file) {
    const QString out = run("pdfinfo", {file});
    PdfInfo info;
    // Without a "Pages:" line nothing is captured and toInt gives 0, the same as the default.
    info.pages = QRegularExpression("Pages:\\s+(\\d+)").match(out).captured(1).toInt();
    info.pageSize = QRegularExpression("Page size:\\s+(.*)").match(out).captured(1).trimmed();
    return info;
}

QString readPdfText(const QString& file) { return run("pdftotext", {"-layout", file, "-"}); }

QImage readPdfPage(const QString& file, int page, const QString& folder) {
    // The page is written as folder/pdf-page.png and read straight back. Each call reuses that one
    // name.
    run("pdftoppm", {"-r", "96", "-f", QString::number(page), "-l", QString::number(page), "-png", "-singlefile", file,
                     folder + "/pdf-page"});
    return QImage(folder + "/pdf-page.png").convertToFormat(QImage::Format_RGB32);
}
