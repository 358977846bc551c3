#pragma once

#include "RepCanvas.h"
#include "StreamIO.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace report {

// What a stream's job header says.
struct JobHeader {
    int pageCount = 0, firstPage = 1, lastPage = 9999;
    double pageWidth = 8.5, pageHeight = 11;
    double offsetLeft = 0, offsetRight = 0, offsetTop = 0, offsetBottom = 0;
    TOrientation orientation = TOrientation::poDefault;
    int bin = 0, duplex = 0, copies = 1, paperSize = 0, paperWidth = 0, paperLength = 0;
    bool collate = false;
    QString outputFile;
};

// Replays a recorded report stream on the selected printer, page by page. Its
// descendant, the preview, replays one page at a time on the screen.
class TFilePrinter : public TCanvasReport {
public:
    explicit TFilePrinter(QObject* owner = nullptr);
    ~TFilePrinter() override;

    DeviceKind deviceKind() const override { return DeviceKind::Printer; }

    TStreamMode StreamMode() const { return streamMode_; }
    void setStreamMode(TStreamMode mode) { streamMode_ = mode; }
    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    QIODevice* Stream() const { return userStream_; }
    void setStream(QIODevice* stream) { userStream_ = stream; }
    // The texts that macros from number 15 on stand for.
    QStringList& MacroData() { return macroData_; }

    // Pages and copies to print; 0 means the stream's first page, its last, the printer's copies.
    void setFirstRequested(int page) { firstRequested_ = page; }
    void setLastRequested(int page) { lastRequested_ = page; }
    void setCopiesRequested(int copies) { copiesRequested_ = copies; }

    // Prints the stream on the selected printer.
    void Print();

    // Replays page n onto a white picture of the page at the given resolution.
    QImage RenderPage(int n, double dpi);

    int PageCount() const { return header_.pageCount; }
    const JobHeader& Header() const { return header_; }

protected:
    void openOutput() override;
    void closeOutput() override;
    StatusValues deviceTexts() const override;

    // Opens the stream and reads its job header.
    void openStream();
    void closeStream();
    // Moves to page n by the page links, or to the last page reached on the way.
    void GoToPage(int n);
    // Replays the current page's records up to its end.
    void ReplayPage();
    // Replays the current page onto the picture, seen as the sheet describes; first draws
    // what lies under the page's records once the picture is the surface.
    void ReplayOnto(QImage& picture, const PageGeometry& sheet, const std::function<void()>& first = {});
    int currentPageNumber() const { return page_.number; }
    bool hasNextPage() const { return page_.next != 0; }
    bool hasPreviousPage() const { return page_.previous != 0; }
    double streamPageWidth() const { return page_.width; }
    double streamPageHeight() const { return page_.height; }
    // How the replay may change the device: orientation and paper bins.
    virtual void replayOrientation(TOrientation orientation);

private:
    struct PageLinks {
        qint64 offset = 0, previous = 0, next = 0;
        int number = 0;
        double width = 8.5, height = 11;
    };

    QIODevice* openForReading();
    void readJobHeader();
    void applyHeaderToDevice();
    void readPageHeaderAt(qint64 offset);
    void perform(uint8_t code);
    void performFont(uint8_t code);
    void performPen(uint8_t code);
    void performBrush(uint8_t code);
    void performText(uint8_t code);
    void performShape(uint8_t code);
    void performGraphic(uint8_t code);
    void narrowFont();
    void fillRecordedWidth(double recorded, double width);
    QRectF readRect() { return reader_->rect(); }
    QString expandMacros(const QString& text) const;

    TStreamMode streamMode_ = TStreamMode::smMemory;
    QString fileName_;
    QIODevice* userStream_ = nullptr;
    QStringList macroData_;
    int firstRequested_ = 0, lastRequested_ = 0, copiesRequested_ = 0;

    std::unique_ptr<QIODevice> ownStream_;
    std::unique_ptr<StreamReader> reader_;
    JobHeader header_;
    qint64 firstPageOffset_ = 0;
    PageLinks page_;
    std::optional<double> pendingSample_;
};

}  // namespace report
