#pragma once

#include "RepFPrint.h"

#include <QPointer>
#include <functional>
#include <memory>

#include <QLabel>
#include <QScrollArea>

namespace report {

enum class TMarginMethod { mmScaled, mmFixed };
enum class TRulerType { rtNone, rtHorizCm, rtVertCm, rtBothCm, rtHorizIn, rtVertIn, rtBothIn };

// Shows a recorded report stream one page at a time in a scroll box: the page is replayed
// onto a picture the size of the page at the current zoom, and only the current page is
// ever drawn, whatever its number.
class TFilePreview : public TFilePrinter {
public:
    explicit TFilePreview(QObject* owner = nullptr);
    ~TFilePreview() override;

    DeviceKind deviceKind() const override { return DeviceKind::Preview; }

    QScrollArea* ScrollBox() const { return scrollBox_; }
    void setScrollBox(QScrollArea* box) { scrollBox_ = box; }
    void setZoomFactor(double percent);  // kept within 10-200
    int ZoomInc() const { return zoomInc_; }
    void setZoomInc(int step) { zoomInc_ = step; }
    TMarginMethod MarginMethod() const { return marginMethod_; }
    void setMarginMethod(TMarginMethod method) { marginMethod_ = method; }
    double MarginPercent() const { return marginPercent_; }
    void setMarginPercent(double percent) { marginPercent_ = percent; }
    int ShadowDepth() const { return shadowDepth_; }
    void setShadowDepth(int pixels);
    bool Monochrome() const { return monochrome_; }
    void setMonochrome(bool on);
    TRulerType RulerType() const { return rulerType_; }
    void setRulerType(TRulerType type) { rulerType_ = type; }
    PenState GridPen;
    double GridHoriz = 0, GridVert = 0;
    int PagesWide = 1, PagesHigh = 1;
    int PageInc() const { return pageInc_; }
    void setPageInc(int step) { pageInc_ = step; }
    std::function<void(TFilePreview&)> OnPageChange, OnZoomChange;

    void Start();
    void Finish();
    void ShowPage(int n);
    void RedrawPage();
    void NextPage();
    void PrevPage();
    void ZoomIn() { setZoomFactor(ZoomFactor() + zoomInc_); }
    void ZoomOut() { setZoomFactor(ZoomFactor() - zoomInc_); }
    double ZoomPageWidthFactor() const;
    double ZoomPageFactor() const;
    int Pages() const { return PageCount(); }
    int CurrentPageShown() const { return currentPageNumber(); }
    bool Running() const { return running_; }
    // The picture of the page last shown.
    const QImage& PageImage() const { return bitmap_; }
    // Where the page picture sits in the scroll box's content.
    QPoint PagePosition() const;

protected:
    StatusValues deviceTexts() const override;
    void replayOrientation(TOrientation) override {}

private:
    int verticalRulerSize() const;
    int horizontalRulerSize() const;
    double pageWidthInches() const;
    double pageHeightInches() const;
    void drawPageFrame(int shadow);
    void drawRulers();
    void drawGrid();

    QPointer<QScrollArea> scrollBox_;
    int zoomInc_ = 10;
    TMarginMethod marginMethod_ = TMarginMethod::mmFixed;
    double marginPercent_ = 0;
    int shadowDepth_ = 0;
    bool monochrome_ = false;
    TRulerType rulerType_ = TRulerType::rtNone;
    int pageInc_ = 1;

    bool running_ = false, drawingPage_ = false;
    double dpiX_ = 96, dpiY_ = 96;
    int scrollBarWidth_ = 0, scrollBarHeight_ = 0, borderWidth_ = 0, borderHeight_ = 0;
    QImage bitmap_;
    QPointer<QWidget> content_;
    QPointer<QLabel> image_;
};

}  // namespace report
