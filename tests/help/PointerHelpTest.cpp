// Pointer-help mode on a real X server, driven by real pointer and key events: the
// grabs, the cursor and the focus that the offscreen platform does not have.

#include "Datesel.h"
#include "HelpCursor.h"
#include "Main.h"
#include "PopupHelpWindow.h"
#include "Popuphlp.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "Taskedit.h"
#include "WhatsThis.h"
#include "../support/NextDialog.h"
#include "../support/XvfbDisplay.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Real input through the X server, as a user's pointer and keyboard make it.
void xdotool(const QStringList& arguments) {
    QCOMPARE(QProcess::execute("xdotool", arguments), 0);
    QTest::qWait(150);
}
void clickAt(const QPoint& global, const char* button = "1") {
    xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", button});
}
void clickOn(const QWidget& widget, const char* button = "1") {
    clickAt(widget.mapToGlobal(widget.rect().center()), button);
}
void moveTo(const QPoint& global) { xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}); }

bool helpCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BitmapCursor && cursor->hotSpot() == help::HelpCursorHotSpot;
}

// The task editor where the user sees it, active, and
// the ends of its help episodes counted.
struct Editor {
    tasks::TTaskEditor window;
    QList<QObject*> done;
    QPointer<QWidget> focusedBefore;  // the active control when the mode began

    Editor() {
        window.move(100, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.PopupHelp1->OnHelpDone = [this](QObject* sender) { done << sender; };
    }
    ~Editor() { help::SharedPopup().hide(); }

    // Starts the mode with a real click on the "?" button; answers the mask.
    QObject* enterHelpMode() {
        clickOn(*window.MouseHelpButton);
        help::TPopupHelpMask* mask = window.PopupHelp1->Mask();
        [&] {
            QVERIFY(mask);
            QVERIFY(helpCursorShown());
            QCOMPARE(QApplication::focusWidget(), mask);
            // The button took the focus from the key words box as it was clicked.
            QCOMPARE(mask->SavedActiveControl.data(), window.MouseHelpButton);
        }();
        focusedBefore = mask ? mask->SavedActiveControl : nullptr;
        return mask;
    }
    // The mode ended without help: the mask gone, the cursor and the focus given back.
    void endedWithoutHelp(QObject* mask) {
        QTRY_VERIFY(!window.PopupHelp1->Mask());
        QVERIFY(!help::SharedPopup().isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(done, QList<QObject*>{mask});
        QTRY_COMPARE(QApplication::focusWidget(), focusedBefore.data());
    }
};

}  // namespace

class PointerHelpTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (QGuiApplication::platformName() != "xcb") QSKIP("needs an X server (Xvfb)");
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("needs xdotool");
    }
    void cleanup() { help::SharedPopup().hide(); }

    void aPickOnADisabledControlShowsItsHelp() {
        Editor e;
        e.window.OKButton->setEnabled(false);
        QObject* mask = e.enterHelpMode();
        clickOn(*e.window.OKButton);
        auto& popup = help::SharedPopup();
        QTRY_VERIFY(popup.isVisible());
        QCOMPARE(popup.Text(), QString("Click here to save changes"));
        QTRY_VERIFY(!e.window.PopupHelp1->Mask());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(e.done.isEmpty());
        QTRY_VERIFY(popup.isActiveWindow());
        xdotool({"key", "space"});
        QVERIFY(!popup.isVisible());
        QCOMPARE(e.done, QList<QObject*>{&popup});
        QVERIFY(mask);
    }

    // A control whose window is shut out by a modal dialog gives no help.
    void aPickOnAWindowUnderAModalDialogShowsNothing() {
        Editor e;
        tasks::TDateSelector selector;
        selector.setWindowModality(Qt::ApplicationModal);
        selector.move(600, 100);
        selector.show();
        QVERIFY(QTest::qWaitForWindowActive(&selector));
        QList<QObject*> done;
        selector.PopupHelp1->OnHelpDone = [&done](QObject* sender) { done << sender; };
        clickOn(*selector.MouseHelpButton);
        QObject* mask = selector.PopupHelp1->Mask();
        QVERIFY(mask);
        moveTo(e.window.OKButton->mapToGlobal(QPoint(5, 5)));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        clickOn(*e.window.OKButton);
        QTRY_VERIFY(!selector.PopupHelp1->Mask());
        QVERIFY(!help::SharedPopup().isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(done, QList<QObject*>{mask});
    }

    void aPickOnABareSurfaceShowsNothing() {
        Editor e;
        const QPoint bare(360, 60);
        QVERIFY(!e.window.childAt(bare));
        QObject* mask = e.enterHelpMode();
        clickAt(e.window.mapToGlobal(bare));
        e.endedWithoutHelp(mask);
    }

    // Outside the program the pointer is the arrow; back over it, the help cursor; a
    // click out there ends the mode without help.
    void aPickOutsideTheProgramShowsNothing() {
        Editor e;
        QObject* mask = e.enterHelpMode();
        const QPoint outside(1000, 740);
        QVERIFY(!QApplication::widgetAt(outside));
        moveTo(outside);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        moveTo(e.window.Task->mapToGlobal(QPoint(5, 5)));
        QVERIFY(helpCursorShown());
        clickAt(outside);
        e.endedWithoutHelp(mask);
    }

    void escEndsTheMode() {
        Editor e;
        QObject* mask = e.enterHelpMode();
        xdotool({"key", "a"});  // other keys and buttons do nothing
        clickOn(*e.window.Task, "3");
        QVERIFY(e.window.PopupHelp1->Mask());
        xdotool({"key", "Escape"});
        e.endedWithoutHelp(mask);
    }

    void theLossOfTheFocusEndsTheMode() {
        Editor e;
        QObject* mask = e.enterHelpMode();
        QWidget other;
        other.setGeometry(700, 500, 100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        xdotool({"windowfocus", QString::number(other.winId())});
        QTRY_VERIFY(!e.window.PopupHelp1->Mask());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(e.done, QList<QObject*>{mask});
    }

    // "What's this?" from a real right click on the main window's grid; the screen is
    // kept as a picture when QUILLET_SHOTS names a folder.
    // Over a modal dialog the popup takes the keys and the clicks, not the dialog under it.
    void thePopupOverAModalDialogTakesTheInput() {
        tasks::TDateSelector selector;
        selector.setWindowModality(Qt::ApplicationModal);
        selector.move(300, 100);
        selector.show();
        QVERIFY(QTest::qWaitForWindowActive(&selector));
        auto& popup = help::SharedPopup();
        for (const bool pointerHelp : {false, true}) {
            if (pointerHelp) {
                clickOn(*selector.MouseHelpButton);
                QVERIFY(selector.PopupHelp1->Mask());
                clickOn(*selector.OKButton);
            } else {
                clickAt(selector.OKButton->mapToGlobal(QPoint(5, 5)), "3");
                QTRY_VERIFY(selector.WhatsThisMenu->isVisible());
                clickAt(selector.WhatsThisMenu->mapToGlobal(
                    selector.WhatsThisMenu->actionGeometry(selector.WhatsThisMenu->Whatsthis).center()));
            }
            QTRY_VERIFY(popup.isVisible());
            QTRY_VERIFY(popup.isActiveWindow());
            xdotool({"key", "Escape"});
            QTRY_VERIFY(!popup.isVisible());
            QVERIFY(selector.isVisible());  // the key was the popup's, not the dialog's Cancel
            QTRY_VERIFY(selector.isActiveWindow());
        }
    }

    void whatsThisOverTheMainWindow() {
        QTemporaryDir dir;
        setProgramDirectory(dir.path());
        TMainScreen main;
        main.show();
        QTRY_VERIFY_WITH_TIMEOUT(!main.FirstActivation, 10000);
        for (const char* task : {"Walk the dog", "Pay the rent", "Call the school"}) {
            onNextDialog([task](QDialog& dialog) {
                static_cast<tasks::TTaskEditor&>(dialog).Task->setText(task);
                static_cast<tasks::TTaskEditor&>(dialog).OKButton->click();
            });
            main.NewButton->click();
        }
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        clickAt(main.ActiveGrid->viewport()->mapToGlobal(QPoint(120, 30)), "3");
        QTRY_VERIFY(main.WhatsThisMenu->isVisible());
        clickAt(main.WhatsThisMenu->mapToGlobal(main.WhatsThisMenu->actionGeometry(main.WhatsThisMenu->Whatsthis).center()));
        auto& popup = help::SharedPopup();
        QTRY_VERIFY(popup.isVisible());
        QVERIFY(popup.Text().startsWith("This is list of TASKs"));
        QTest::qWait(300);
        const QString shots = qEnvironmentVariable("QUILLET_SHOTS");
        if (!shots.isEmpty())
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/help-popup.png"));
        xdotool({"key", "Escape"});
        QVERIFY(!popup.isVisible());
    }
};

int main(int argc, char** argv) {
    XvfbDisplay display(96);
    QApplication app(argc, argv);
    storage::EngineStart();
    PointerHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PointerHelpTest.moc"
