// The effect label: where its three copies land, how styles, schemes and the button
// behaviour change its settings, rotation and the 255-character cut.

#include "Effectlb.h"
#include "Pixels.h"

#include <QMouseEvent>
#include <QTest>
#include <memory>

namespace {

// Each test either renders a Scene or sets properties on a bare label. Scene tests render the
// label over a mid-grey parent and take the box boxOf gives for each colour: grey for the face,
// white for the highlight and black for the shadow. Where copies land is then measured against a
// render in esNone. Property tests read back the settings that one setter changes along with
// others. No test shares state with another, since each builds its own Scene or label.
const QColor kBackground(100, 100, 100);
const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kGrey(128, 128, 128);

// parent is declared before label, so it exists when label is built as its child. Destroying
// parent also destroys the label.
struct Scene {
    std::unique_ptr<QWidget> parent{plainParent(kBackground, QSize(200, 80))};
    TEffectLabel* label = new TEffectLabel(parent.get());

    // The 160x60 label sits inside a 200x80 parent, which leaves room around it for copies shifted
    // by a few pixels.
    explicit Scene(const QString& caption = "Quillet") {
        label->setGeometry(20, 10, 160, 60);
        label->setFont(crispFont("Times New Roman", 30, true));
        label->setText(caption);
    }
    QImage image() { return rendered(*parent); }
};


}  // namespace

class EffectlbTest : public QObject {
    Q_OBJECT
private slots:
    // esRaised is the default, so a fresh Scene needs no setter. The highlight reaches one pixel
    // above and left of the face, and the shadow one pixel below and right.
    void theDefaultLookIsRaisedAndShiftedByOne() {
        Scene flat;
        flat.label->setEffectStyle(TEffectStyle::esNone);
        const QRect unshifted = boxOf(flat.image(), kGrey);
        Scene raised;
        QCOMPARE(raised.label->EffectStyle(), TEffectStyle::esRaised);
        const QImage image = raised.image();
        const QRect face = boxOf(image, kGrey);
        QCOMPARE(face, unshifted.translated(1, 1));  // c = -1 moves every copy right and down
        QCOMPARE(boxOf(image, kWhite).topLeft(), face.topLeft() - QPoint(1, 1));
        QCOMPARE(boxOf(image, kBlack).bottomRight(), face.bottomRight() + QPoint(1, 1));
    }

    // The shadow reaches two pixels past the face, matching shadow depth 2 in the "shadow" preset
    // row below.
    void aShadowStyleShiftsNothing() {
        Scene flat;
        flat.label->setEffectStyle(TEffectStyle::esNone);
        const QRect unshifted = boxOf(flat.image(), kGrey);
        Scene shadow;
        shadow.label->setEffectStyle(TEffectStyle::esShadow);
        const QImage image = shadow.image();
        QCOMPARE(boxOf(image, kGrey), unshifted);
        QCOMPARE(boxOf(image, kBlack).bottomRight(), unshifted.bottomRight() + QPoint(2, 2));
        QCOMPARE(countOf(image, kWhite), 0);  // the highlight sits under the face
    }

    // A depth change leaves the colours alone but drops both the preset style and button mode. The
    // highlight set after choosing gold survives.
    void changingADepthMakesTheStyleCustom() {
        TEffectLabel label;
        label.setAsButton(true);
        label.setColourScheme(TColourScheme::csGold);
        label.setColourHighlight(ui::Red);
        label.setDepthShadow(3);
        QCOMPARE(label.EffectStyle(), TEffectStyle::esCustom);
        QCOMPARE(label.DepthShadow(), 3);
        QCOMPARE(label.AsButton(), false);
        QCOMPARE(label.ColourHighlight(), ui::Red);  // the custom row took the red highlight
    }

    // Only the changed colour moves. The highlight and font colour keep their defaults of white
    // and grey.
    void changingTheShadowColourMakesTheSchemeCustom() {
        TEffectLabel label;
        label.setColourShadow(ui::Red);
        QCOMPARE(label.ColourScheme(), TColourScheme::csCustom);
        QCOMPARE(label.ColourHighlight(), ui::White);
        QCOMPARE(label.FontColour(), ui::Grey);
    }

    // Choosing csCustom copies the last preset's colours, here gold's yellow, black and olive,
    // instead of resetting them.
    void theCustomRowKeepsTheLastScheme() {
        TEffectLabel label;
        label.setColourScheme(TColourScheme::csGold);
        label.setColourScheme(TColourScheme::csCustom);
        QCOMPARE(label.ColourHighlight(), ui::Yellow);
        QCOMPARE(label.ColourShadow(), ui::Black);
        QCOMPARE(label.FontColour(), ui::Olive);
    }

    // esRaised has no row because the first test covers it. For esFlying the test also checks a
    // black highlight.
    void presetsSetDirectionsAndDepths_data() {
        QTest::addColumn<TEffectStyle>("style");
        QTest::addColumn<int>("highlightDepth");
        QTest::addColumn<int>("shadowDepth");
        QTest::addColumn<TEffectDirection>("highlight");
        QTest::addColumn<TEffectDirection>("shadow");
        QTest::newRow("none") << TEffectStyle::esNone << 0 << 0 << TEffectDirection::edNone << TEffectDirection::edNone;
        QTest::newRow("sunken") << TEffectStyle::esSunken << 1 << 1 << TEffectDirection::edDownRight << TEffectDirection::edUpLeft;
        QTest::newRow("shadow") << TEffectStyle::esShadow << 0 << 2 << TEffectDirection::edNone << TEffectDirection::edDownRight;
        QTest::newRow("flying") << TEffectStyle::esFlying << 1 << 5 << TEffectDirection::edDownRight << TEffectDirection::edDownRight;
    }
    void presetsSetDirectionsAndDepths() {
        QFETCH(TEffectStyle, style);
        TEffectLabel label;
        label.setEffectStyle(style);
        QCOMPARE(label.EffectStyle(), style);
        QTEST(label.DepthHighlight(), "highlightDepth");
        QTEST(label.DepthShadow(), "shadowDepth");
        QTEST(label.DirectionHighlight(), "highlight");
        QTEST(label.DirectionShadow(), "shadow");
        if (style == TEffectStyle::esFlying) QCOMPARE(label.ColourHighlight(), ui::Black);
    }

    // The press point (10, 10) lies inside the 160-wide label and x = 500 lies outside it. The
    // style follows the pointer while the button is held, and a release restores esRaised. Unlike
    // a depth change, none of this turns button mode off.
    void asAButtonItSinksWhilePressedOverIt() {
        Scene scene;
        scene.image();
        TEffectLabel* label = scene.label;
        label->setAsButton(true);
        sendMouse(label, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        QCOMPARE(label->EffectStyle(), TEffectStyle::esSunken);
        sendMouse(label, QEvent::MouseMove, QPoint(500, 10), Qt::LeftButton);
        QCOMPARE(label->EffectStyle(), TEffectStyle::esRaised);
        sendMouse(label, QEvent::MouseMove, QPoint(10, 10), Qt::LeftButton);
        QCOMPARE(label->EffectStyle(), TEffectStyle::esSunken);
        sendMouse(label, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
        QCOMPARE(label->EffectStyle(), TEffectStyle::esRaised);
        QCOMPARE(label->AsButton(), true);
    }

    // Once an angle is set, returning it to 0 does not bring back the centred alignment.
    void anAngleForcesLeftAlignmentForGood() {
        TEffectLabel label;
        label.setAlignment(Qt::AlignCenter);
        label.setAngle(30);
        QCOMPARE(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        label.setAngle(0);
        QCOMPARE(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    // The label is widened to 180x80 so the turned caption fits. At 90 degrees the face's box is
    // taller than it is wide.
    void aRotatedCaptionIsDrawn() {
        Scene scene("Quillet");
        scene.label->setGeometry(20, 0, 180, 80);
        scene.label->setAngle(90);
        const QRect face = boxOf(scene.image(), kGrey);
        QVERIFY(face.height() > face.width());  // standing on end
    }

    void captionsAreCutAt255Characters() {
        // Three lines: "A", a long run of dots and "W"; only the first 255 characters count.
        auto tall = [](const QString& caption) {
            Scene scene(caption);
            scene.parent->resize(200, 200);
            scene.label->setGeometry(0, 0, 200, 200);
            return scene.image();
        };
        // "A\n" is 2 characters, the dots 252 and the final "\n" 1, 255 in all. The appended "W"
        // is then character 256, so it is cut and the render is unchanged.
        const QString filler = "A\n" + QString(252, '.') + "\n";
        QCOMPARE(filler.size(), 255);
        QCOMPARE(tall(filler + "W"), tall(filler));
        // Here 2 + 251 + 1 + 1 = 255, so "W" is the 255th character and is drawn, which changes
        // the render.
        const QString within = "A\n" + QString(251, '.') + "\nW";
        QVERIFY(tall(within) != tall(filler));
    }
};

QTEST_MAIN(EffectlbTest)
#include "EffectlbTest.moc"
