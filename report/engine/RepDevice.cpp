/*
 * Keeps the one printer device of the process: the installed queues listed by port, the selected
 * entry with its settings, and the canvases drawn on. The list is built on first use, and the
 * selection is resolved lazily, with -2 meaning not yet chosen; Refresh forgets both. Settings
 * live in mode_, and changing any of them drops the measuring canvas, which Canvas rebuilds from
 * the current geometry. A job runs BeginJob, then NewPage as needed, then EndJob or AbortJob.
 * Pages go to a temporary PDF, which is either renamed to the chosen file for the PDF entry or
 * handed to lp for a queue.
 */
#include "RepDevice.h"

#include "Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>

namespace report {

namespace {

// Pixels per inch of the page geometry, used by both the job canvas and the measuring canvas.
constexpr int JobResolution = 1200;
// How long sendToQueue waits for lp before the job counts as failed.
constexpr int QueueTimeoutMs = 60000;

}  // namespace

// Built on the first call and shared by every later caller.
TRepDevice& TRepDevice::instance() {
    static TRepDevice device;
    return device;
}

TRepDevice::~TRepDevice() = default;

// --- The list and the selection -------------------------------------------------------------

void TRepDevice::buildList() {
    // The list holds one entry per printer and port, so a printer with two ports appears twice.
    // Devices whose name contains RENDERING SUBSYSTEM, in any case, are skipped.
    items_.emplace();
    for (const ui::InstalledPrinter& printer : ui::installedPrinters().printers) {
        if (printer.device.toUpper().contains("RENDERING SUBSYSTEM")) continue;
        for (const QString& port : printer.ports) items_->push_back({printer.device, printer.driver, port.trimmed()});
    }
}

const std::vector<TRepDeviceItem>& TRepDevice::Devices() {
    // Built once; Refresh clears it so the next call rebuilds it.
    if (!items_) buildList();
    return *items_;
}

QStringList TRepDevice::DeviceTexts() {
    QStringList texts;
    for (const TRepDeviceItem& item : Devices()) texts << item.text();
    return texts;
}

bool TRepDevice::NoPrinters() { return Devices().empty(); }

void TRepDevice::Refresh() {
    dropInformationContext();
    items_.reset();
    // -2 marks the selection as unresolved, so the next Selected picks the default again; -1 means
    // nothing is selected.
    selected_ = -2;
    mode_.reset();
}

int TRepDevice::Selected() {
    if (selected_ == -2) SelectDefault();
    return selected_;
}

void TRepDevice::SelectDefault() {
    const QString standard = ui::installedPrinters().defaultDevice;
    const std::vector<TRepDeviceItem>& items = Devices();
    // Falls back to the first entry when the default printer is not found on the queue port, and
    // to -1 when the list is empty.
    int found = items.empty() ? -1 : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].device.compare(standard, Qt::CaseInsensitive) == 0 &&
            items[i].port.compare(ui::QueuePort, Qt::CaseInsensitive) == 0) {
            found = static_cast<int>(i);
            break;
        }
    }
    Select(found);
}

void TRepDevice::Select(int index) {
    dropInformationContext();
    mode_.reset();
    // An index out of range selects nothing (-1) and leaves mode_ empty.
    selected_ = index >= 0 && index < static_cast<int>(Devices().size()) ? index : -1;
    if (selected_ < 0) return;
    const TRepDeviceItem& item = Devices()[selected_];
    // The PDF entry has no queue: its paper comes from pdfPaper and it cannot duplex.
    if (item.device == ui::PdfDeviceName && item.port == ui::PdfPort) {
        mode_.emplace();
        mode_->paper = ui::pdfPaper();
        mode_->canDuplex = false;
        return;
    }
    const QPrinterInfo queue = QPrinterInfo::printerInfo(item.device);
    // A queue the system no longer knows leaves mode_ empty, so DevMode returns null and Geometry
    // throws.
    if (queue.isNull()) return;
    mode_.emplace();
    if (queue.defaultPageSize().isValid()) mode_->paper = queue.defaultPageSize();
    // Duplex is offered only when the queue supports more than one duplex mode.
    mode_->canDuplex = queue.supportedDuplexModes().size() > 1;
    // duplex is kept as 1 for one-sided, 2 for long edge and 3 for short edge, which is the order
    // sendToQueue reads it in.
    switch (queue.defaultDuplexMode()) {
        case QPrinter::DuplexLongSide: mode_->duplex = 2; break;
        case QPrinter::DuplexShortSide: mode_->duplex = 3; break;
        default: mode_->duplex = 1; break;
    }
}

bool TRepDevice::SelectPrinterByName(const QString& text, bool exact) {
    const std::vector<TRepDeviceItem>& items = Devices();
    for (size_t i = 0; i < items.size(); ++i) {
        // An exact match is case-sensitive equality; otherwise a case-insensitive substring is
        // enough. The first match in list order wins.
        const bool match = exact ? items[i].device == text : items[i].device.contains(text, Qt::CaseInsensitive);
        if (match) {
            Select(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

const TRepDeviceItem* TRepDevice::Item() {
    const int index = Selected();
    return index >= 0 ? &Devices()[index] : nullptr;
}

StatusValues TRepDevice::StatusTexts() {
    StatusValues values;
    if (const TRepDeviceItem* item = Item()) {
        values.device = item->device;
        values.driver = item->driver;
        values.port = item->port;
    }
    return values;
}

DeviceMode* TRepDevice::DevMode() {
    // Resolves a pending selection first, so mode_ reflects it.
    Selected();
    return mode_ ? &*mode_ : nullptr;
}

bool TRepDevice::IsPdfDevice() {
    const TRepDeviceItem* item = Item();
    return item && item->device == ui::PdfDeviceName && item->port == ui::PdfPort;
}

void TRepDevice::requireSelection() {
    if (Selected() < 0) throw EReportError(msg::NoPrinters);
}

// --- Settings ---------------------------------------------------------------------------------

void TRepDevice::SetOrientation(TOrientation orientation) {
    // Default leaves the orientation as it is.
    if (orientation == TOrientation::poDefault) return;
    if (!DevMode()) throw EReportError(msg::NoDevMode);
    mode_->orientation = orientation == TOrientation::poLandScape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Each setting drops the measuring canvas, so the next Canvas call is built with the new
    // layout.
    dropInformationContext();
}

void TRepDevice::SetCopies(int copies) {
    if (copies < 1 || !DevMode()) return;
    mode_->copies = copies;
    dropInformationContext();
}

void TRepDevice::SetCollate(bool collate) {
    if (!DevMode() || !mode_->canCollate) return;
    mode_->collate = collate;
    dropInformationContext();
}

void TRepDevice::SetDuplex(int duplex) {
    if (!DevMode() || !mode_->canDuplex || duplex < 0 || duplex > 2) return;
    // Takes 0 to 2 from the caller and stores 1 to 3.
    mode_->duplex = duplex + 1;
    dropInformationContext();
}

void TRepDevice::SetPaper(const QPageSize& paper) {
    if (!DevMode() || !paper.isValid()) return;
    mode_->paper = paper;
    dropInformationContext();
}

// --- Contexts ---------------------------------------------------------------------------------

PageGeometry TRepDevice::Geometry() {
    requireSelection();
    if (!DevMode()) throw EReportError(msg::InvalidPrinter);
    // The sheet's full size in inches, with the orientation applied and no margins.
    const QSizeF inches = QPageLayout(mode_->paper, mode_->orientation, QMarginsF()).fullRect(QPageLayout::Inch).size();
    return SheetGeometry(inches, JobResolution, JobResolution);
}

TRepCanvas& TRepDevice::Canvas() {
    // While printing, drawing goes to the job's canvas. Otherwise it goes to a measuring canvas
    // built from the geometry and kept until a setting or the selection changes.
    if (printing_) return *drawing_;
    if (!information_) {
        const PageGeometry geometry = Geometry();
        informationImage_ = std::make_unique<QImage>(MeasuringPicture(geometry));
        information_ = std::make_unique<TRepCanvas>(this, informationImage_.get(), geometry);
    }
    return *information_;
}

void TRepDevice::dropInformationContext() {
    information_.reset();
    informationImage_.reset();
}

// --- The job ----------------------------------------------------------------------------------

void TRepDevice::BeginJob() {
    if (printing_) throw EReportError(msg::DeviceAlreadyPrinting);
    requireSelection();
    // Geometry is taken first, so a missing selection or settings throws before any file is made.
    const PageGeometry geometry = Geometry();
    dropInformationContext();
    if (IsPdfDevice() && outputFile_.isEmpty())
        throw EReportError(QString(msg::InvalidPrinter) + "\nNo file was named for the PDF.");
    // The PDF is written beside its target so that the final rename stays within one file system;
    // queue jobs go to the temporary folder.
    const QString folder = IsPdfDevice() ? QFileInfo(outputFile_).absolutePath() : QDir::tempPath();
    jobFile_ = std::make_unique<QTemporaryFile>(folder + "/.quillet-job-XXXXXX.pdf");
    if (!jobFile_->open()) {
        const QString reason = jobFile_->errorString();
        jobFile_.reset();
        throw EReportError(QString(msg::InvalidPrinter) + "\n" + folder + ": " + reason);
    }
    // Only the file name is needed. The file stays on disk and is removed when jobFile_ is reset,
    // unless finishFile keeps it.
    jobFile_->close();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(jobFile_->fileName());
    printer_->setFullPage(true);
    printer_->setPageLayout(QPageLayout(mode_->paper, mode_->orientation, QMarginsF()));
    printer_->setDocName(documentName_);
    printer_->setCreator("Quillet");
    drawing_ = std::make_unique<TRepCanvas>(this, printer_.get(), geometry);
    // An inactive painter means the PDF could not be opened, and everything made so far is
    // released before the error is thrown.
    if (!drawing_->painter().isActive()) {
        releaseJob();
        throw EReportError(msg::InvalidPrinter);
    }
    printing_ = true;
    aborted_ = false;
}

void TRepDevice::NewPage() {
    if (!printing_) throw EReportError(msg::DeviceNotPrinting);
    // The layout is set again before each page so that a changed paper or orientation takes
    // effect, and the canvas gets the matching geometry.
    printer_->setPageLayout(QPageLayout(mode_->paper, mode_->orientation, QMarginsF()));
    printer_->newPage();
    drawing_->setGeometry(Geometry());
}

void TRepDevice::EndJob() {
    if (!printing_) throw EReportError(msg::DeviceNotPrinting);
    // The device stops printing and its canvas goes before the printer's state is read, so both
    // the error and success paths leave a device that is not printing.
    printing_ = false;
    drawing_.reset();
    const bool written = printer_->printerState() != QPrinter::Error;
    try {
        if (!written) throw EReportError(QString(msg::InvalidPrinter) + "\nThe pages could not be written.");
        finishFile();
    } catch (...) {
        releaseJob();
        throw;
    }
    releaseJob();
}

void TRepDevice::AbortJob() {
    if (!printing_) throw EReportError(msg::DeviceNotPrinting);
    // aborted_ records that the run was given up.
    printer_->abort();
    aborted_ = true;
    printing_ = false;
    releaseJob();
}

void TRepDevice::finishFile() {
    if (!IsPdfDevice()) {
        sendToQueue(jobFile_->fileName());
        return;
    }
    const QByteArray from = QFile::encodeName(jobFile_->fileName()), to = QFile::encodeName(outputFile_);
    // The rename moves the job file to the chosen name; setAutoRemove(false) then stops the
    // temporary-file object from deleting it.
    if (std::rename(from.constData(), to.constData()) != 0)
        throw EReportError(QString("The PDF file could not be written:\n%1").arg(outputFile_));
    jobFile_->setAutoRemove(false);
    // The job file was private while it was written; the finished PDF is the user's to share.
    QFile::setPermissions(outputFile_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TRepDevice::sendToQueue(const QString& file) {
    const TRepDeviceItem& item = *Item();
    // The arguments name the destination queue, the title and the number of copies.
    QStringList arguments{"-d", item.device, "-t", documentName_, "-n", QString::number(mode_->copies)};
    if (mode_->collate) arguments << "-o" << "collate=true";
    // The sides are always named, so that a queue set to print on both sides prints as asked.
    if (mode_->canDuplex) {
        const char* sides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
        // duplex is clamped to 1–3 and picks from the sides names, so 2 gives two-sided-long-edge.
        arguments << "-o" << QString("sides=") + sides[std::clamp(mode_->duplex, 1, 3) - 1];
    }
    arguments << file;
    QProcess lp;
    lp.start("lp", arguments);
    const bool done = lp.waitForFinished(QueueTimeoutMs);
    // A timeout, crash or nonzero exit throws with lp's error output, or with a not-found message
    // when lp could not start.
    if (!done || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString reason = lp.error() == QProcess::FailedToStart ? "The lp command of CUPS was not found."
                                                                     : QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw EReportError(QString("The print job could not be given to %1.\n%2").arg(item.device, reason));
    }
}

void TRepDevice::releaseJob() {
    // The canvas goes first, then the printer it draws on, then the file.
    drawing_.reset();
    printer_.reset();
    jobFile_.reset();
}

}  // namespace report
