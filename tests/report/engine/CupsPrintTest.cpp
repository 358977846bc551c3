// Reports printed through a real print spooler: CupsPrintTest.sh starts a private CUPS
// server with a queue on the cups-pdf backend, names the queue in QUILLET_CUPS_QUEUE and the
// folder its PDFs come out in in QUILLET_CUPS_OUT, points CUPS_SERVER at the server and
// TMPDIR at a folder of the test's own.

#include "PdfText.h"
#include "RepPrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace report;

namespace {

constexpr int JobLimitMs = 30000;

QString queue() { return qEnvironmentVariable("QUILLET_CUPS_QUEUE"); }
QDir outFolder() { return QDir(qEnvironmentVariable("QUILLET_CUPS_OUT")); }

// The lines lpstat prints about the queue's jobs, e.g. "completed" or "not-completed" ones.
QStringList jobs(const QString& which) {
    QProcess lpstat;
    lpstat.start("lpstat", {"-W", which, "-o", queue()});
    lpstat.waitForFinished(10000);
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

int jobCount() { return static_cast<int>(jobs("completed").size() + jobs("not-completed").size()); }

QFileInfoList pdfsOut() { return outFolder().entryInfoList({"*.pdf"}, QDir::Files); }

// The job files the device renders into before handing them to the queue.
QStringList jobFilesLeft() { return QDir::temp().entryList({".quillet-job-*"}, QDir::Files | QDir::Hidden); }

// Waits until the queue has no job left and a PDF with content has come out; the PDF, or
// an empty path when none came within the time limit.
QString waitForPdf() {
    const QDeadlineTimer deadline(JobLimitMs);
    while (!deadline.hasExpired()) {
        const QFileInfoList pdfs = pdfsOut();
        if (jobs("not-completed").isEmpty() && pdfs.size() == 1 && pdfs.first().size() > 0)
            return pdfs.first().filePath();
        QThread::msleep(100);
    }
    return {};
}

// The page texts found in a PDF's text, in their order, separated by " / ".
std::string spooledOrder(const QString& text) {
    QStringList order;
    for (const QString& line : text.split('\n'))
        if (line.contains("Spooled page")) order << line.trimmed();
    return order.join(" / ").toStdString();
}

// Draws a distinct text on each of the given number of pages.
TPrintPageEvent spooledPages(int count) {
    return [count](TBaseReport& r, int page) {
        r.SelectFont("Arial", 14);
        r.MoveCursor(1.0, 1.0);
        r.PrintLeftAligned(QString("Spooled page %1").arg(page), 1.0);
        return page < count;
    };
}

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(queue().isEmpty()) << "run through CupsPrintTest.sh, which starts the print server";
        for (const QFileInfo& pdf : pdfsOut()) QFile::remove(pdf.filePath());
        TRepDevice& device = TRepDevice::instance();
        device.Refresh();
        ASSERT_TRUE(device.DeviceTexts().contains(queue() + " on CUPS"))
            << device.DeviceTexts().join(", ").toStdString();
        ASSERT_TRUE(device.SelectPrinterByName(queue(), true));
        ASSERT_FALSE(device.IsPdfDevice());
    }
    void TearDown() override { TRepDevice::instance().Refresh(); }
};

TEST_F(CupsPrinting, AReportComesOutOfTheQueueAsItsPages) {
    const int before = jobCount();
    TPrinterReport report;
    report.setTitle("Spooled list");
    report.OnPrintPage = spooledPages(2);
    report.RunReport();
    EXPECT_FALSE(report.Aborted());
    EXPECT_TRUE(jobFilesLeft().isEmpty());
    ASSERT_EQ(jobCount(), before + 1) << "the job was not handed to the queue";
    const QString pdf = waitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out within " << JobLimitMs << " ms; jobs left: "
                                << jobs("not-completed").join("; ").toStdString();
    EXPECT_EQ(readPdfInfo(pdf).pages, 2);
    EXPECT_EQ(spooledOrder(readPdfText(pdf)), "Spooled page 1 / Spooled page 2");
}

TEST_F(CupsPrinting, TheQueueMakesTheCopiesCollated) {
    TPrinterReport report;
    report.setCopies(2);
    TRepDevice::instance().SetCollate(true);
    report.OnPrintPage = spooledPages(2);
    report.RunReport();
    const QString pdf = waitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out within " << JobLimitMs << " ms";
    EXPECT_EQ(readPdfInfo(pdf).pages, 4);
    EXPECT_EQ(spooledOrder(readPdfText(pdf)), "Spooled page 1 / Spooled page 2 / Spooled page 1 / Spooled page 2");
}

TEST_F(CupsPrinting, AnAbortedReportQueuesNoJob) {
    const int before = jobCount();
    TPrinterReport report;
    report.OnPrintPage = [](TBaseReport& r, int page) {
        r.SelectFont("Arial", 14);
        r.PrintLeftAligned("Never spooled", 1.0);
        if (page == 2) r.AbortReport();
        return page < 3;
    };
    report.RunReport();
    EXPECT_TRUE(report.Aborted());
    EXPECT_FALSE(TRepDevice::instance().Printing());
    // Handing a job to the queue returns once the server holds it, so a job would be counted now.
    EXPECT_EQ(jobCount(), before);
    EXPECT_TRUE(pdfsOut().isEmpty());
    EXPECT_TRUE(jobFilesLeft().isEmpty());
}

}  // namespace
