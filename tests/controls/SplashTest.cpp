// The About window: its controls and texts, and which keys close it.

#include "Effectlb.h"
#include "Pixels.h"
#include "Splash.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    // Built but never shown: the splash state hides the OK button, yet it is already the default
    // button.
    void itShowsTheProductVersionAndPlatform() {
        TSplashform form;
        QCOMPARE(form.size(), QSize(467, 275));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form.EffectLabel1->text(), QString("Quillet"));
        QCOMPARE(form.EffectLabel1->geometry(), QRect(87, 29, 290, 81));
        QCOMPARE(form.EffectLabel1->EffectStyle(), TEffectStyle::esRaised);
        QCOMPARE(form.Label4->text(), QString("Version 1.9b"));
        QCOMPARE(form.Label32bit->text(), QString("64-bit version for Linux"));
        QCOMPARE(form.Label32bit->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(!form.Label32bit->isHidden());
        QVERIFY(form.OKbutton->isHidden());  // the splash has no button
        QVERIFY(form.OKbutton->isDefault());
    }

    void asTheAboutWindowEnterClosesItAndEscDoesNot() {
        TSplashform form;
        bool survivedEscape = false;
        // runAsAbout blocks until the form closes, so the keys come from a timer that fires inside
        // its loop; Escape must leave the form and its button visible, then Return closes it
        // accepted.
        QTimer::singleShot(50, [&] {
            QTest::keyClick(&form, Qt::Key_Escape);
            survivedEscape = form.isVisible() && form.OKbutton->isVisible();
            QTest::keyClick(&form, Qt::Key_Return);
        });
        form.runAsAbout();
        QVERIFY(survivedEscape);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void theOkButtonCloses() {
        TSplashform form;
        // The click is timed in the same way, to land while runAsAbout is running.
        QTimer::singleShot(50, [&] { QTest::mouseClick(form.OKbutton, Qt::LeftButton); });
        form.runAsAbout();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
