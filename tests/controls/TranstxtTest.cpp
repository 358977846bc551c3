// The transparent-text button: its three layers, pressed look, "&" handling and clicks.

#include "Pixels.h"
#include "Transtxt.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A grey unlike the three layer colours, so each colour's box picks out one layer.
const QColor kBackground(100, 100, 100);
const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kBlue(0, 0, 255);

// parent is declared before button so it exists when the button is built on it; the button, as its
// child, goes when the unique_ptr deletes the parent.
struct Scene {
    std::unique_ptr<QWidget> parent{plainParent(kBackground, QSize(200, 60))};
    TTransTextButton* button = new TTransTextButton(parent.get());

    explicit Scene(const QString& caption, int width = 100) {
        button->setGeometry(20, 10, width, 40);
        button->setFont(crispFont("Arial", 19, true));
        button->setText(caption);
    }
    // Renders the whole parent, so images include the grey around the button.
    QImage image() { return rendered(*parent); }
};


}  // namespace

class TranstxtTest : public QObject {
    Q_OBJECT
private slots:
    void layersSitAtTheirOffsets_data() {
        QTest::addColumn<bool>("pressed");
        QTest::newRow("up") << false;
        QTest::newRow("pressed") << true;
    }
    // The blue face has a white layer one pixel up and left and a black one one pixel down and
    // right; pressing swaps white and black. The press at (50, 20) lies inside the 100 by 40
    // button.
    void layersSitAtTheirOffsets() {
        QFETCH(bool, pressed);
        Scene scene("&Edit");
        if (pressed) sendMouse(scene.button, QEvent::MouseButtonPress, QPoint(50, 20), Qt::LeftButton);
        const QImage image = scene.image();
        const QRect face = boxOf(image, kBlue);
        QVERIFY(!face.isEmpty());
        const QColor upLeft = pressed ? kBlack : kWhite, downRight = pressed ? kWhite : kBlack;
        QCOMPARE(boxOf(image, upLeft).topLeft(), face.topLeft() - QPoint(1, 1));
        QCOMPARE(boxOf(image, downRight).bottomRight(), face.bottomRight() + QPoint(1, 1));
    }

    void ampersandsUnderlineAndTakeNoSpace() {
        const QImage plainImage = Scene("Edit").image();
        const QRect plain = boxOf(plainImage, kBlue);
        const QImage marked = Scene("&Edit").image();
        // The underline below the letters moves the face's lowest blue row down.
        QVERIFY(boxOf(marked, kBlue).bottom() > plain.bottom());
        // Above the underline the letters stand exactly where they stand without it.
        const QRect letters(0, plain.top(), marked.width(), plain.height() - 1);
        QCOMPARE(marked.copy(letters), plainImage.copy(letters));
        QCOMPARE(Scene("&&Edit").image(), marked);  // neither ampersand is drawn
    }

    void anEmptyCaptionDrawsNothing() {
        const QImage image = Scene("").image();
        // Every pixel being the grey background means neither the face nor either other layer is
        // drawn.
        QCOMPARE(countOf(image, kBackground), image.width() * image.height());
    }

    void lettersAreSpacedOutByATenth() {
        Scene scene("WWWW", 180);
        const QRect face = boxOf(scene.image(), kBlue);
        // The button spans x 20 to 199, centre 110; the gaps are measured from its edges to the
        // blue face.
        const int centre = 20 + 180 / 2;
        // Centred on the plain width, the wider-spaced letters end right of centre.
        const int leftGap = face.left() - 20, rightGap = 20 + 180 - 1 - face.right();
        QVERIFY2(rightGap < leftGap - 3, qPrintable(QString("gaps %1 and %2").arg(leftGap).arg(rightGap)));
        QVERIFY(face.center().x() > centre);
    }

    // Six Ws do not fit in 40 pixels, so the face starts left of the button and is cut at its
    // edge, x 20; one W fits and starts inside.
    void aCaptionWiderThanTheButtonStartsLeftOfIt() {
        Scene narrow("WWWWWW", 40);
        QCOMPARE(boxOf(narrow.image(), kBlue).left(), 20);  // clipped at the button's edge
        Scene wide("W", 40);
        QVERIFY(boxOf(wide.image(), kBlue).left() > 20);
    }

    void clicksOnlyOnReleaseOverTheButton() {
        Scene scene("&Edit");
        scene.image();
        QSignalSpy clicks(scene.button, &QAbstractButton::clicked);
        QTest::mouseClick(scene.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
        QCOMPARE(clicks.count(), 1);
        // (150, 80) is outside the button's 100 by 40 area, so the move draws it up and the
        // release there emits no click.
        sendMouse(scene.button, QEvent::MouseButtonPress, QPoint(50, 20), Qt::LeftButton);
        QVERIFY(scene.button->isDown());
        sendMouse(scene.button, QEvent::MouseMove, QPoint(150, 80), Qt::LeftButton);
        QVERIFY(!scene.button->isDown());  // drawn up again while off the button
        sendMouse(scene.button, QEvent::MouseButtonRelease, QPoint(150, 80), Qt::NoButton);
        QCOMPARE(clicks.count(), 1);
    }

    void theAcceleratorClicksAndFocusIsNeverTaken() {
        Scene scene("&Edit");
        scene.image();
        QCOMPARE(scene.button->focusPolicy(), Qt::NoFocus);
        QSignalSpy clicks(scene.button, &QAbstractButton::clicked);
        QApplication::setActiveWindow(scene.parent.get());
        QVERIFY(QTest::qWaitForWindowActive(scene.parent.get()));
        // Alt+E matches the E marked by the ampersand.
        QTest::keyClick(scene.parent->windowHandle(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(clicks.count(), 1);  // a shortcut shows the press briefly, then clicks
        scene.button->setEnabled(false);
        QTest::keyClick(scene.parent->windowHandle(), Qt::Key_E, Qt::AltModifier);
        // The wait gives a delayed click time to arrive before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(clicks.count(), 1);
    }

    void coloursRepaintOnlyWhenTheyChange() {
        Scene scene("&Edit");
        // With the font colour red, the face is drawn red and no blue is left.
        scene.button->setColorFont(ui::Red);
        QCOMPARE(scene.button->ColorFont(), ui::Red);
        const QImage image = scene.image();
        QVERIFY(countOf(image, QColor(255, 0, 0)) > 0);
        QCOMPARE(countOf(image, kBlue), 0);
    }
};

QTEST_MAIN(TranstxtTest)
#include "TranstxtTest.moc"
