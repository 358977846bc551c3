// The stream preview: the page picture, its place in the scroll box, zoom and page moves.

#include "ImageReport.h"
#include "MessageBoxes.h"
#include "PrinterSeam.h"
#include "RepFiler.h"
#include "RepPreview.h"

#include <QBuffer>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        TRepDevice::instance().SetPaper(QPageSize(QPageSize::Letter));
        box_.resize(600, 500);
        preview_.setScrollBox(&box_);
        preview_.setStreamMode(TStreamMode::smUser);
        preview_.setStream(&stream_);
        // The tests below expect this margin to be 20 pixels on each side of a 96-dpi Letter page,
        // so the scroll box's widget is 816 + 40 by 1056 + 40 pixels.
        preview_.setMarginPercent(2.5);
    }

    // Fills the fixture's stream with a report of the given number of pages. Page N prints "page
    // N" in 20-point Arial at 1 + N inches down. Returning page < pages tells the report whether
    // another page follows.
    void record(int pages, TOrientation orientation = TOrientation::poPortrait) {
        TStreamReport report(&box_);
        report.setStreamMode(TStreamMode::smUser);
        report.setStream(&stream_);
        report.setOrientation(orientation);
        report.OnPrintPage = [pages](TBaseReport& r, int page) {
            r.SelectFont("Arial", 20);
            r.MoveCursor(1.0, 1.0 + page);
            r.PrintLeftAligned(QString("page %1").arg(page), 1.0);
            return page < pages;
        };
        report.RunReport();
    }

    PrinterSeam printers_{PrinterSeam::pdfOnly()};
    QScrollArea box_;
    QBuffer stream_;
    TFilePreview preview_;
};

// At zoom 100 and 96 dpi a Letter page is 8.5 × 96 = 816 by 11 × 96 = 1056 pixels. The text starts
// one inch in, so the ink begins near x = 96.
TEST_F(PreviewTest, ALetterPageAt96DpiAndZoom100) {
    record(1);
    preview_.Start();
    EXPECT_EQ(preview_.Pages(), 1);
    EXPECT_EQ(preview_.CurrentPageShown(), 1);
    EXPECT_EQ(preview_.PageImage().size(), QSize(816, 1056));
    EXPECT_EQ(preview_.PagePosition(), QPoint(20, 20));
    EXPECT_EQ(box_.widget()->size(), QSize(856, 1096));
    const QRect ink = inkBounds(preview_.PageImage());
    EXPECT_NEAR(ink.left(), 96, 2);
    preview_.Finish();
}

TEST_F(PreviewTest, ZoomStaysWithinItsLimits) {
    record(1);
    preview_.Start();
    struct Case {
        double from;
        bool in;
        double expected;
    };
    // Each case sets a zoom, takes one step and expects the result. Steps are 10: 100 goes in to
    // 110. Results are clamped to 10..200, so 195 goes in to 200 and 15 goes out to 10.
    const Case cases[] = {{200, true, 200}, {10, false, 10}, {195, true, 200}, {15, false, 10}, {100, true, 110}};
    for (const Case& c : cases) {
        preview_.setZoomFactor(c.from);
        c.in ? preview_.ZoomIn() : preview_.ZoomOut();
        EXPECT_DOUBLE_EQ(preview_.ZoomFactor(), c.expected) << c.from;
    }
    // A factor set directly is clamped as well. The page is then 816 × 2 = 1632 pixels wide.
    preview_.setZoomFactor(500);
    EXPECT_DOUBLE_EQ(preview_.ZoomFactor(), 200);
    EXPECT_EQ(preview_.PageImage().width(), 1632);  // redrawn at the new zoom
}

TEST_F(PreviewTest, PageMovesFollowTheLinksAndDrawOnlyThatPage) {
    record(3);
    // Counts OnPageChange calls. Start draws page 1 and the two NextPage moves draw pages 2 and 3,
    // giving 3. PrevPage on the first page and NextPage on the last draw nothing.
    int drawn = 0;
    preview_.OnPageChange = [&drawn](TFilePreview&) { ++drawn; };
    preview_.Start();
    EXPECT_EQ(preview_.Pages(), 3);
    preview_.PrevPage();
    EXPECT_EQ(preview_.CurrentPageShown(), 1);
    preview_.NextPage();
    preview_.NextPage();
    EXPECT_EQ(preview_.CurrentPageShown(), 3);
    const QRect ink = inkBounds(preview_.PageImage());
    // Page 3's text is placed at 1 + 3 = 4 inches, near pixel 384. Ink higher than 3.5 inches
    // would mean an earlier page's text was drawn as well.
    EXPECT_NEAR(ink.bottom(), 4.0 * 96, 8);  // page 3's text, nothing of the others
    EXPECT_LT(ink.top(), 4.0 * 96);
    EXPECT_GT(ink.top(), 3.5 * 96);
    preview_.NextPage();
    EXPECT_EQ(preview_.CurrentPageShown(), 3);
    EXPECT_EQ(drawn, 3);
    preview_.ShowPage(2);
    EXPECT_EQ(preview_.CurrentPageShown(), 2);
}

TEST_F(PreviewTest, PageWidthZoomOfLandscapeIsBelowPortrait) {
    record(1, TOrientation::poPortrait);
    preview_.Start();
    const double portrait = preview_.ZoomPageWidthFactor();
    const double whole = preview_.ZoomPageFactor();
    preview_.Finish();
    // Emptying the buffer makes the landscape recording start a fresh stream instead of adding to
    // the portrait one.
    stream_.setData({});
    record(1, TOrientation::poLandScape);
    preview_.Start();
    EXPECT_EQ(preview_.PageImage().size(), QSize(1056, 816));
    EXPECT_LT(preview_.ZoomPageWidthFactor(), portrait);
    EXPECT_LT(whole, portrait);
    // (600 - 2 frame - 2 × 20 margin - scroll bar) / 816 pixels, the page being taller than the box
    const int bar = box_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box_);
    EXPECT_NEAR(portrait, (600.0 - 2 * box_.frameWidth() - 40 - bar) / 816 * 100, 1e-9);
    // The device is one shared instance, so its orientation is put back to portrait for the tests
    // that follow.
    TRepDevice::instance().SetOrientation(TOrientation::poPortrait);
}

// Each setter refuses while the other option is on, shows a box and keeps its old value. The
// handler answers Ok and collects the texts instead of showing them.
TEST_F(PreviewTest, ShadowAndMonochromeExcludeEachOther) {
    QStringList boxes;
    ui::setMessageHandler([&boxes](const ui::MessageRequest& request) {
        boxes << request.text;
        return QMessageBox::Ok;
    });
    preview_.setShadowDepth(6);
    preview_.setMonochrome(true);
    EXPECT_FALSE(preview_.Monochrome());
    preview_.setShadowDepth(0);
    preview_.setMonochrome(true);
    preview_.setShadowDepth(4);
    EXPECT_EQ(preview_.ShadowDepth(), 0);
    // The handler captures boxes by reference, so it is unset before boxes goes out of scope.
    ui::setMessageHandler({});
    EXPECT_EQ(boxes, QStringList({"Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first",
                                  "Shadows not allowed while monochrome in effect.\rChange Monochrome to false first"}));
}

// A 6-pixel shadow makes the image 816 + 6 by 1056 + 6. The band right of and below the page is
// black. The band starts lower than the page's top edge, while x = 815 is still white page.
TEST_F(PreviewTest, TheShadowFallsRightAndBelowThePage) {
    record(1);
    preview_.setShadowDepth(6);
    preview_.Start();
    const QImage& page = preview_.PageImage();
    EXPECT_EQ(page.size(), QSize(822, 1062));
    EXPECT_EQ(QColor(page.pixel(819, 500)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(400, 1059)), QColor(Qt::black));
    EXPECT_NE(QColor(page.pixel(819, 2)), QColor(Qt::black));  // the corner above the band is not shadow
    EXPECT_EQ(QColor(page.pixel(815, 500)), QColor(Qt::white));
}

// A preview without setScrollBox must throw from Start. FAIL is reached only if Start returns.
TEST_F(PreviewTest, StartingWithoutAScrollBoxIsRefused) {
    record(1);
    TFilePreview bare;
    bare.setStreamMode(TStreamMode::smUser);
    bare.setStream(&stream_);
    try {
        bare.Start();
        FAIL();
    } catch (const EReportError& error) {
        EXPECT_EQ(error.text(), "ScrollBox must be assigned for FilePreview component");
    }
}

}  // namespace
