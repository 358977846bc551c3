// The help popup: where it stands, how it looks over what lies behind it, and what
// closes it, each ending the help episode once.

#include "HelpBytes.h"
#include "HelpViewer.h"
#include "PopupHelpData.h"
#include "PopupHelpWindow.h"
#include "Popuphlp.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QColor kBehind(40, 120, 200);  // what the popup stands over
const QColor kFill(255, 255, 128);   // the component's colour $0080FFFF

// A window that fills the screen with one colour, a help component and one button.
struct Backdrop {
    QWidget window;
    TPopupHelp* help = new TPopupHelp(&window);
    QPushButton* button = new QPushButton("Button", &window);
    QList<QObject*> done;  // the senders of each end of a help episode

    explicit Backdrop(QPoint buttonAt = {100, 100}) {
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.setWindowFlag(Qt::FramelessWindowHint);
        QPalette palette;
        palette.setColor(QPalette::Window, kBehind);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        QFont font("Arial");
        font.setPixelSize(11);
        window.setFont(font);
        button->setObjectName("Button");
        button->setGeometry(QRect(buttonAt, QSize(60, 24)));
        help->setColor(0x0080FFFF);
        help->OnHelpDone = [this](QObject* sender) { done << sender; };
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::qWait(20);  // painted: the popup grabs what it stands over
    }
    // The popup goes before the window whose episode it reports on.
    ~Backdrop() { help::SharedPopup().hide(); }
    help::TPopupHelpData& say(const std::string& text, int32_t contextId = 0) {
        auto record = helptest::record(text);
        record->ContextId = contextId;
        help->HelpText().Add("Button", std::move(record));
        return *help->HelpText().HelpFor("Button");
    }
    help::TPopupHelpWindow& ask() {
        help->ShowHelpFor(button);
        auto& popup = help::SharedPopup();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&popup)); }();
        return popup;
    }
};

QRect rect(int x, int y, int w, int h) { return {x, y, w, h}; }

}  // namespace

class PopupHelpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationDisplayName("Quillet");
        ui::setApplicationHelpFile(QUILLET_HELP_FILE);
    }
    void cleanup() { help::SharedPopup().hide(); }

    void placement_data() {
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("more");
        QTest::addColumn<QPoint>("control");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("window");
        const QRect screen(0, 0, 1024, 768);
        // The box is the text plus 16 × 10, the window the box plus the 6-pixel shadow.
        QTest::newRow("centred on the control's left edge, 8 below its top")
            << QSize(200, 26) << 0 << QPoint(400, 300) << screen << rect(292, 308, 222, 42);
        QTest::newRow("half the box rounded toward zero") << QSize(201, 13) << 0 << QPoint(400, 300) << screen
                                                          << rect(292, 308, 223, 29);
        QTest::newRow("a more-help line adds 3 and its height")
            << QSize(200, 26) << 13 << QPoint(400, 300) << screen << rect(292, 308, 222, 58);
        QTest::newRow("near the left edge starts at 0") << QSize(200, 26) << 0 << QPoint(20, 300) << screen
                                                        << rect(0, 308, 222, 42);
        QTest::newRow("near the right edge ends 10 inside") << QSize(200, 26) << 0 << QPoint(1000, 300) << screen
                                                            << rect(792, 308, 222, 42);
        QTest::newRow("touching the right edge stays") << QSize(200, 26) << 0 << QPoint(910, 300) << screen
                                                       << rect(802, 308, 222, 42);
        QTest::newRow("near the bottom ends 10 above it") << QSize(200, 26) << 0 << QPoint(400, 740) << screen
                                                          << rect(292, 716, 222, 42);
        QTest::newRow("above the screen's top stays there") << QSize(200, 26) << 0 << QPoint(400, -50) << screen
                                                            << rect(292, -42, 222, 42);
        QTest::newRow("wider than the screen starts left of it")
            << QSize(1100, 13) << 0 << QPoint(500, 300) << screen << rect(-108, 308, 1122, 29);
        QTest::newRow("on a screen right of another") << QSize(200, 26) << 0 << QPoint(1800, 50)
                                                      << QRect(1024, 0, 800, 600) << rect(1592, 58, 222, 42);
    }
    void placement() {
        QFETCH(QSize, text);
        QFETCH(int, more);
        QFETCH(QPoint, control);
        QFETCH(QRect, screen);
        QFETCH(QRect, window);
        QCOMPARE(help::PlacePopup(text, more, control, screen), window);
    }

    // A word longer than the wrap width widens the box to the word; other lines wrap
    // within it, at word breaks and at each CR LF.
    void measuring_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("wrap");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("widest");
        QTest::newRow("one line") << "Click here" << 300 << 1 << "Click here";
        QTest::newRow("one word longer than the wrap width")
            << "Supercalifragilisticexpialidocious" << 50 << 1 << "Supercalifragilisticexpialidocious";
        QTest::newRow("a long word among short ones") << "a Supercalifragilisticexpialidocious b" << 50 << 3
                                                     << "Supercalifragilisticexpialidocious";
        QTest::newRow("CR LF pairs break lines") << "first\r\n\r\nsecond line" << 300 << 3 << "second line";
        QTest::newRow("wrapped at word breaks") << "aaa bbb ccc ddd" << 0 << 4 << "aaa";
    }
    void measuring() {
        QFETCH(QString, text);
        QFETCH(int, wrap);
        QFETCH(int, lines);
        QFETCH(QString, widest);
        QFont font("Arial");
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        const QSize size = help::MeasureHelpText(font, text, wrap);
        QVERIFY2(qAbs(size.width() - metrics.horizontalAdvance(widest)) <= 1, qPrintable(QString::number(size.width())));
        QCOMPARE(size.height(), lines * help::MeasureHelpText(font, "x", 300).height());
    }

    // The text is drawn in the lines it was measured in, all inside the box: also when
    // its widest line measures a fraction of a pixel over a whole one, which a narrower
    // drawing width would break again.
    void theWholeTextShows_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("wrap");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrapped at a fractional width") << 13 << 200 << "Click here to close the preview and go back to the list.";
        QTest::newRow("a comma before the break") << 13 << 200 << "Click here to zoom the preview out, to see the whole page.";
        QTest::newRow("a word wider than the wrap width")
            << 11 << 60 << "See Supercalifragilisticexpialidocious and more words after it";
        QTest::newRow("line breaks") << 11 << 300 << "first\r\n\r\nsecond line and a longer third part of it";
    }
    void theWholeTextShows() {
        QFETCH(int, pixels);
        QFETCH(int, wrap);
        QFETCH(QString, text);
        Backdrop b;
        QFont font("Arial");
        font.setPixelSize(pixels);
        b.window.setFont(font);
        b.help->setMaxWidth(wrap);
        b.say(text.toStdString());
        auto& popup = b.ask();
        QVERIFY(QTest::qWaitFor([&popup] { return !popup.DrawnTextRect().isNull(); }, 2000));
        const QSize measured = help::MeasureHelpText(font, text, wrap);
        QCOMPARE(popup.DrawnTextRect(), QRect(QPoint(8, 4), measured));
        QVERIFY(QRect(QPoint(0, 0), popup.BoxSize()).contains(popup.DrawnTextRect()));
    }

    void thePopupStandsWhereItsGeometrySays() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Backdrop b(QPoint(screen.width() - 70, 60));
        b.help->setMaxWidth(40);
        b.say("Supercalifragilisticexpialidocious");
        auto& popup = b.ask();
        const QSize text = help::MeasureHelpText(b.window.font(), "Supercalifragilisticexpialidocious", 40);
        QVERIFY(text.width() > 40);
        QCOMPARE(popup.geometry(), help::PlacePopup(text, 0, b.button->mapToGlobal(QPoint()), screen));
        QCOMPARE(popup.geometry().right() + 1, screen.width() - 10);
        QCOMPARE(popup.size(), text + QSize(22, 16));
    }

    // The box: a black frame round the fill colour. The shadow: a band 6 wide along
    // the right and bottom edges, starting 6 in, where every other pixel of what lies
    // behind is black; the two corners outside it show what lies behind.
    void theShadowDarkensEveryOtherPixelBehind() {
        Backdrop b;
        b.say("Some help");
        auto& popup = b.ask();
        const QImage shot = popup.grab().toImage();
        const QImage behind = b.window.grab(popup.geometry()).toImage();  // the window lies at 0, 0
        const QSize box = popup.BoxSize();
        QCOMPARE(shot.size(), box + QSize(6, 6));
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(box.width() - 1, box.height() - 1), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(3, box.height() / 2), kFill);
        for (const QPoint corner : {QPoint(box.width() + 3, 2), QPoint(2, box.height() + 3)})
            QCOMPARE(shot.pixelColor(corner), behind.pixelColor(corner));
        int dark = 0, kept = 0;
        for (int y = 6; y < shot.height(); ++y)
            for (int x = 6; x < shot.width(); ++x) {
                if (x < box.width() && y < box.height()) continue;
                const QColor want = (x + y) % 2 ? QColor(Qt::black) : behind.pixelColor(x, y);
                QCOMPARE(shot.pixelColor(x, y), want);
                ++((x + y) % 2 ? dark : kept);
            }
        QCOMPARE(dark + kept, 6 * (box.width() + box.height() - 6));
    }

    // The more-help line shows only for a record with a help topic, in bold when the
    // popup font is not.
    void theMoreHelpLine() {
        Backdrop b;
        b.say("Some help", 1009);
        auto& popup = b.ask();
        QVERIFY(popup.HasMore());
        QFont bold = b.window.font();
        bold.setBold(true);
        const QSize more = QFontMetrics(b.window.font()).size(Qt::TextSingleLine, b.help->MoreText());
        const QSize text = help::MeasureHelpText(b.window.font(), "Some help", 300);
        QCOMPARE(popup.BoxSize(), QSize(text.width() + 16, text.height() + 10 + more.height()));
        QCOMPARE(popup.height(), popup.BoxSize().height() + 3 + 6);
        popup.hide();
        b.help->HelpText().Clear();
        b.say("Plain help");
        QVERIFY(!b.ask().HasMore());
    }

    void closing_data() {
        QTest::addColumn<int>("contextId");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("topicShown");
        QTest::newRow("a letter key") << 0 << "key A" << true << "";
        QTest::newRow("Esc") << 0 << "key Esc" << true << "";
        QTest::newRow("F1 without more help only closes") << 0 << "key F1" << true << "";
        QTest::newRow("F1 with more help opens the topic") << 1009 << "key F1" << true << "Quillet: your task list";
        QTest::newRow("another key with more help") << 1009 << "key A" << true << "";
        QTest::newRow("a left click") << 0 << "left click" << true << "";
        QTest::newRow("a right click leaves it open") << 0 << "right click" << false << "";
        QTest::newRow("a middle click leaves it open") << 0 << "middle click" << false << "";
        QTest::newRow("a left click on the more-help line") << 1004 << "click more" << true << "Entering a task";
        QTest::newRow("a left click beside the more-help line") << 1004 << "left click" << true << "";
        QTest::newRow("another window of the program activated") << 0 << "activate other" << true << "";
        QTest::newRow("the program deactivated") << 0 << "deactivate program" << true << "";
    }
    void closing() {
        QFETCH(int, contextId);
        QFETCH(QString, action);
        QFETCH(bool, closes);
        QFETCH(QString, topicShown);
        Backdrop b;
        b.say("Some help", contextId);
        auto& popup = b.ask();
        // The help topic opens in a modal window: it is read and closed as it comes.
        QString topic;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&topic] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                topic = dialog->windowTitle();
                dialog->reject();
            }
        });
        watch.start(5);
        QWidget other;
        if (action == "key A") QTest::keyClick(&popup, Qt::Key_A);
        else if (action == "key Esc") QTest::keyClick(&popup, Qt::Key_Escape);
        else if (action == "key F1") QTest::keyClick(&popup, Qt::Key_F1);
        else if (action == "left click") QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(3, 3));
        else if (action == "right click") QTest::mouseClick(&popup, Qt::RightButton, {}, QPoint(3, 3));
        else if (action == "middle click") QTest::mouseClick(&popup, Qt::MiddleButton, {}, QPoint(3, 3));
        else if (action == "click more") {
            const QPoint corner(popup.BoxSize().width() - 8, popup.BoxSize().height() - 2);
            QTest::mouseClick(&popup, Qt::LeftButton, {}, corner - QPoint(2, 2));
        } else if (action == "activate other") {
            other.setGeometry(10, 10, 50, 50);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (action == "deactivate program") {
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        }
        QTest::qWait(50);
        QCOMPARE(popup.isVisible(), !closes);
        QCOMPARE(b.done, closes ? QList<QObject*>{&popup} : QList<QObject*>{});
        QCOMPARE(topic, topicShown.isEmpty() ? QString() : "Quillet Help - " + topicShown);
    }

    // Closing by a key or a click gives the activation back to the window it came from.
    void closingGivesTheActivationBack() {
        Backdrop b;
        b.say("Some help");
        QTest::keyClick(&b.ask(), Qt::Key_Space);
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
    }

    // A control without text shows its parent's help, placed from the parent; the window
    // itself is never looked up; asking about no control only ends the episode.
    void theParentWalk() {
        Backdrop b;
        b.help->HelpText().Add("Panel", helptest::record("the panel's help"));
        b.help->HelpText().Add("", helptest::record("an empty name's help"));
        b.window.setObjectName("Panel");
        auto* panel = new QWidget(&b.window);
        panel->setObjectName("Panel");
        panel->setGeometry(200, 150, 300, 200);
        auto* inner = new QPushButton("inner", panel);
        inner->move(40, 30);
        panel->show();
        b.help->ShowHelpFor(inner);
        auto& popup = help::SharedPopup();
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.Text(), QString("the panel's help"));
        const QSize text = help::MeasureHelpText(b.window.font(), popup.Text(), 300);
        QCOMPARE(popup.pos(), help::PlacePopup(text, 0, QPoint(200, 150), popup.screen()->geometry()).topLeft());
        popup.hide();
        b.done.clear();
        b.help->ShowHelpFor(b.button);
        QVERIFY(!popup.isVisible());
        QCOMPARE(b.done, QList<QObject*>{});
        b.help->ShowHelpFor(nullptr);
        QCOMPARE(b.done, QList<QObject*>{b.help});
    }

    // A new request replaces the text of a popup still shown.
    void aNewRequestReplacesTheShownOne() {
        Backdrop b;
        b.say("first");
        b.ask();
        b.help->HelpText().Clear();
        b.say("second");
        auto& popup = b.ask();
        QCOMPARE(popup.Text(), QString("second"));
        QCOMPARE(b.done, QList<QObject*>{&popup});
    }
};

QTEST_MAIN(PopupHelpTest)
#include "PopupHelpTest.moc"
