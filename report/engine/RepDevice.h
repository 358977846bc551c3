#pragma once

#include "PainterSurface.h"
#include "RepDefine.h"
#include "StatusFormat.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QTemporaryFile;

namespace report {

// One printer connection: a device on one port.
struct TRepDeviceItem {
    QString device, driver, port;
    QString text() const { return QString("%1 on %2").arg(device, port); }
};

// The selected printer's settings.
struct DeviceMode {
    QPageSize paper = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    bool collate = false;
    int duplex = 1;  // 1 simplex, 2 vertical, 3 horizontal
    int defaultSource = 0;
    bool canCollate = true, canDuplex = false;
};

class TRepDevice;

// The canvas of the printer device: drawn on, it draws on the device's current context.
class TRepCanvas : public PainterSurface {
public:
    TRepCanvas(TRepDevice* device, QPaintDevice* context, const PageGeometry& geometry)
        : PainterSurface(context, geometry), RepDevice(device) {}
    TRepDevice* RepDevice;
};

// The printer device every engine component shares: the installed printers, the selected
// one with its settings, a context to measure on, and the print job. Jobs are written as
// PDF at 1200 dots per inch: the PDF device renames the finished file to its output file,
// a print queue receives it when the job ends. Until then nothing leaves the program, so
// an aborted job leaves neither a file nor a queued job.
class TRepDevice {
public:
    static TRepDevice& instance();
    ~TRepDevice();

    const std::vector<TRepDeviceItem>& Devices();
    QStringList DeviceTexts();
    bool NoPrinters();
    // Forgets the list and the selection, so that the next use reads the system's again.
    void Refresh();

    int Selected();  // −1 when no printer is installed
    void SelectDefault();
    void Select(int index);
    bool SelectPrinterByName(const QString& text, bool exact);
    const TRepDeviceItem* Item();
    // The selected printer's names, for a status line.
    StatusValues StatusTexts();
    DeviceMode* DevMode();  // null without a selected printer
    bool IsPdfDevice();

    void SetOrientation(TOrientation orientation);
    void SetCopies(int copies);
    void SetCollate(bool collate);
    void SetDuplex(int duplex);  // 0 simplex, 1 vertical, 2 horizontal
    void SetPaper(const QPageSize& paper);
    void SetOutputFile(const QString& file) { outputFile_ = file; }
    QString OutputFile() const { return outputFile_; }
    void SetDocumentName(const QString& name) { documentName_ = name.left(31); }

    // The context: a measuring one, or the drawing one while a job runs.
    TRepCanvas& Canvas();
    PageGeometry Geometry();

    void BeginJob();
    void NewPage();
    void EndJob();
    void AbortJob();
    bool Printing() const { return printing_; }
    bool AbortedJob() const { return aborted_; }

private:
    TRepDevice() = default;
    void buildList();
    void requireSelection();
    void dropInformationContext();
    void finishFile();
    void sendToQueue(const QString& file);
    void releaseJob();

    std::optional<std::vector<TRepDeviceItem>> items_;
    int selected_ = -2;
    std::optional<DeviceMode> mode_;
    QString outputFile_, documentName_ = "Report";
    std::unique_ptr<QImage> informationImage_;
    std::unique_ptr<TRepCanvas> information_;
    std::unique_ptr<QTemporaryFile> jobFile_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TRepCanvas> drawing_;
    bool printing_ = false, aborted_ = false;
};

}  // namespace report
