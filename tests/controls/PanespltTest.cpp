// The split panes: bar position rules, dragging, locking, orientation, percent and the
// lines drawn between the panes.

#include "Panesplt.h"
#include "Pixels.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace {

// The main window's split: one pane above the other, a 4-pixel bar, no border.
std::unique_ptr<TPaneSplit> mainWindowSplit(int width = 200, int height = 300) {
    auto split = std::make_unique<TPaneSplit>();
    split->setOrientation(TSplitOrientation::spHorz);
    split->setBarWidth(4);
    split->setBorderStyle(TSplitBorderStyle::bsNone);
    split->resize(width, height);
    // Set after the resize, so it is held to the 296-pixel range (300 high less the 4-pixel bar);
    // the tests press at 209, one pixel into the bar at 208.
    split->setBarPosition(208);
    split->show();
    return split;
}


// Presses on the bar, drags to y and lets go at release (the bar's own row: none).
void drag(TPaneSplit& split, int from, int to, int release) {
    // The press and the move carry the left button as held; the release carries none, which ends
    // the drag.
    sendMouse(&split, QEvent::MouseButtonPress, QPoint(50, from), Qt::LeftButton);
    sendMouse(&split, QEvent::MouseMove, QPoint(50, to), Qt::LeftButton);
    sendMouse(&split, QEvent::MouseButtonRelease, QPoint(50, release), Qt::NoButton);
}

}  // namespace

class PanespltTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever is set is held between 0 and 296, the height less the bar: -5 becomes 0 and 1000
    // becomes 296.
    void barPositionIsKeptInRange_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("kept");
        QTest::newRow("below zero") << -5 << 0;
        QTest::newRow("inside") << 120 << 120;
        QTest::newRow("above the range") << 1000 << 296;
        QTest::newRow("the range itself") << 296 << 296;
    }
    void barPositionIsKeptInRange() {
        QFETCH(int, set);
        QFETCH(int, kept);
        auto split = mainWindowSplit();
        split->setBarPosition(set);
        QCOMPARE(split->BarPosition(), kept);
        // Pane 0 fills the rows above the bar and pane 1 those below it, so at 296 pane 1 is 300 -
        // 296 - 4 = 0 pixels high.
        QCOMPARE(split->pane(0)->height(), kept);
        QCOMPARE(split->pane(1)->geometry().top(), kept + 4);
        QCOMPARE(split->pane(1)->height(), 300 - kept - 4);  // 0 high at the range
    }

    void dragsMoveTheBarWithinTheirLimits_data() {
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("release");
        QTest::addColumn<int>("position");
        // Pressed one pixel into the bar, so the grab offset is 1.
        QTest::newRow("ordinary drag") << 101 << 101 << 100;
        // A drag stops two pixels before the range that setBarPosition keeps: 300 - 4 - 2 = 294
        // against 296. A move to 5000 is held at 294 and one to -50 at 0.
        QTest::newRow("far edge: C - BarWidth - 2") << 5000 << 5000 << 294;
        QTest::newRow("near edge") << -50 << -50 << 0;
        // The release at 9000 is not used; the bar stays where the last move, 151 less the offset
        // of 1, put it.
        QTest::newRow("released outside keeps the tracked place") << 151 << 9000 << 150;
    }
    void dragsMoveTheBarWithinTheirLimits() {
        QFETCH(int, to);
        QFETCH(int, release);
        QFETCH(int, position);
        auto split = mainWindowSplit();
        drag(*split, 209, to, release);
        QCOMPARE(split->BarPosition(), position);
        QVERIFY(!split->dragging());
    }

    // y 100 lies in the upper pane, above the bar's rows 208 to 211, so the press starts no drag;
    // once locked, even a press on the bar moves nothing.
    void pressesOffTheBarOrOnALockedBarDoNothing() {
        auto split = mainWindowSplit();
        drag(*split, 100, 50, 50);
        QCOMPARE(split->BarPosition(), 208);
        split->setLocked(true);
        drag(*split, 209, 50, 50);
        QCOMPARE(split->BarPosition(), 208);
    }

    // Moves without a button only set the cursor: the split cursor over rows 208 to 211, the arrow
    // elsewhere, and the arrow everywhere once locked.
    void theCursorMarksTheBarUnlessLocked() {
        auto split = mainWindowSplit();
        sendMouse(split.get(), QEvent::MouseMove, QPoint(50, 210), Qt::NoButton);
        QCOMPARE(split->cursor().shape(), Qt::SplitVCursor);
        sendMouse(split.get(), QEvent::MouseMove, QPoint(50, 20), Qt::NoButton);
        QCOMPARE(split->cursor().shape(), Qt::ArrowCursor);
        split->setLocked(true);
        sendMouse(split.get(), QEvent::MouseMove, QPoint(50, 210), Qt::NoButton);
        QCOMPARE(split->cursor().shape(), Qt::ArrowCursor);
    }

    // With AutoUpdate the position follows the move at once, before any release.
    void autoUpdateMovesThePanesWhileDragging() {
        auto split = mainWindowSplit();
        split->setAutoUpdate(true);
        sendMouse(split.get(), QEvent::MouseButtonPress, QPoint(50, 209), Qt::LeftButton);
        sendMouse(split.get(), QEvent::MouseMove, QPoint(50, 101), Qt::LeftButton);
        QCOMPARE(split->BarPosition(), 100);
        sendMouse(split.get(), QEvent::MouseButtonRelease, QPoint(50, 101), Qt::NoButton);
    }

    // Side by side, the range becomes the width less the bar, 200 - 4 = 196, so 250 is cut to 196
    // and pane 0 spans the full 300-pixel height.
    void changingOrientationReclampsThePosition() {
        auto split = mainWindowSplit(200, 300);
        split->setBarPosition(250);
        split->setOrientation(TSplitOrientation::spVert);
        QCOMPARE(split->BarPosition(), 196);
        QCOMPARE(split->pane(0)->width(), 196);
        QCOMPARE(split->pane(0)->height(), 300);
    }

    // A height of 104 leaves a 100-pixel range, so 40 percent is position 40; after the resize to
    // 4 there is no range left and Percent reports 0.
    void percentFollowsTheRange() {
        auto split = mainWindowSplit(200, 104);  // range 100
        split->setPercent(40);
        QCOMPARE(split->BarPosition(), 40);
        QCOMPARE(split->Percent(), 40);
        split->resize(200, 4);  // range 0
        QCOMPARE(split->Percent(), 0);
    }

    // The split is neither shown nor sized here; the style sets the inset and the border style the
    // panes' frame shape.
    void insetFollowsStyleAndBorder() {
        TPaneSplit split;
        QCOMPARE(split.inset(), 2);  // the default look, with a border
        split.setStyle(TSplitStyle::spInset);
        QCOMPARE(split.inset(), 1);
        split.setStyle(TSplitStyle::spWin31);
        QCOMPARE(split.inset(), 0);
        QCOMPARE(split.pane(0)->frameShape(), QFrame::Box);
        split.setBorderStyle(TSplitBorderStyle::bsNone);
        QCOMPARE(split.pane(0)->frameShape(), QFrame::NoFrame);
    }

    // Each of the bar's four rows, 208 to 211, is checked at x 100 against its own colour; the
    // masks drop the alpha byte.
    void fourLinesSeparateThePanes() {
        auto split = mainWindowSplit();
        const QImage image = rendered(*split);
        const ui::ColorValue expected[] = {ui::ButtonFace, ui::ButtonHighlight, ui::ButtonShadow, ui::WindowFrame};
        for (int line = 0; line < 4; ++line)
            QCOMPARE(image.pixel(100, 208 + line) & 0xFFFFFF, ui::toQColor(expected[line]).rgb() & 0xFFFFFF);
    }

    void syncScrollMovesTheOtherPane() {
        auto split = mainWindowSplit();
        // Contents of 1000 by 1000 are larger than either pane, so both vertical scroll bars have
        // room to move.
        for (int i = 0; i < 2; ++i) {
            auto* content = new QWidget;
            content->setMinimumSize(1000, 1000);
            split->pane(i)->setWidget(content);
        }
        // Lets the panes take in their new contents so the scroll bars have their ranges before
        // values are set.
        QApplication::processEvents();
        split->pane(0)->verticalScrollBar()->setValue(50);
        QCOMPARE(split->pane(1)->verticalScrollBar()->value(), 0);
        split->setSyncScroll(true);
        split->pane(0)->verticalScrollBar()->setValue(70);
        QCOMPARE(split->pane(1)->verticalScrollBar()->value(), 70);
    }
};

QTEST_MAIN(PanespltTest)
#include "PanespltTest.moc"
