// The program's dialogs under a window manager (openbox on a private X server, display
// :19): what each asks the window manager for, what its close button does, and the help
// popup taking the keyboard. Driven with xdotool, wmctrl and xprop as a user's input and
// a window manager's requests arrive.

#include "Askreb.h"
#include "Datesel.h"
#include "Exportf.h"
#include "Filterf.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "PopupHelpWindow.h"
#include "Popuphlp.h"
#include "Preview.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "Profile.h"
#include "Repdoit.h"
#include "Report.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "Taskedit.h"
#include "WhatsThis.h"
#include "../support/NextDialog.h"
#include "../support/PrintDialog.h"
#include "../support/WindowManager.h"
#include "../support/XvfbDisplay.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

const WindowManager* openbox = nullptr;

QString hexId(const QWidget& window) { return "0x" + QString::number(window.winId(), 16); }

// Runs a tool against the display; answers what it printed.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The Motif window manager hints the window carries, as xprop prints them.
QString motifHints(const QWidget& window) {
    return run("xprop", {"-id", hexId(window), "_MOTIF_WM_HINTS"}).section(" = ", 1);
}

// The window manager's close request, as its title bar's close button sends it.
void requestClose(const QWidget& window) { QCOMPARE(QProcess::execute("wmctrl", {"-i", "-c", hexId(window)}), 0); }

// Esc pressed on the keyboard, with the window active.
void pressEsc() { QCOMPARE(QProcess::execute("xdotool", {"key", "Escape"}), 0); }

void activate(QWidget& window) {
    QProcess::execute("xdotool", {"windowactivate", "--sync", hexId(window)});
    QVERIFY(QTest::qWaitForWindowActive(&window, 5000));
}

// A recorded one-page list for the preview to show.
QBuffer& onePageList() {
    static QBuffer stream;
    if (stream.data().isEmpty()) {
        QWidget form;
        report::TStreamReport recorder(&form);
        recorder.setStreamMode(report::TStreamMode::smUser);
        recorder.setStream(&stream);
        recorder.OnPrint = [](report::TBaseReport& r) { r.PrintLeftAligned("A task", 1.0); };
        recorder.RunReport();
    }
    return stream;
}

// What a dialog shows of how it was left: still open, its result, the title QUILL.INI
// keeps.
struct Outcome {
    bool open = true;
    int result = -1;
    QString keptTitle;
};

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<TMainScreen> main;
    QStringList boxes;

    // The dialog of that class, made over the main window and shown as the program shows it.
    std::unique_ptr<QDialog> make(const QString& windowClass) {
        std::unique_ptr<QDialog> dialog;
        if (windowClass == "TTaskEditor") dialog = std::make_unique<tasks::TTaskEditor>(main.get());
        if (windowClass == "TFilterForm") dialog = std::make_unique<tasks::TFilterForm>(main.get());
        if (windowClass == "TDateSelector") dialog = std::make_unique<tasks::TDateSelector>(main.get());
        if (windowClass == "TAskRebuild") dialog = std::make_unique<tasks::TAskRebuild>(main.get());
        if (windowClass == "TExportForm") dialog = std::make_unique<tasks::TExportForm>(main.get());
        if (windowClass == "TReportSetup") {
            auto setup = std::make_unique<TReportSetup>(main->TodoTable, main->TodoStore, main.get());
            setup->TitleField->setText("Kept when closed");
            dialog = std::move(setup);
        }
        if (windowClass == "TReportPrint") {
            // A preview of the empty list: its run is over at once and the button reads OK.
            auto status = std::make_unique<TReportPrint>(main->TodoTable, main.get());
            auto* stream = new QBuffer(status.get());
            stream->open(QIODevice::ReadWrite);
            status->ToPrinter = false;
            status->TestStreamReport->setStream(stream);
            TReportPrint* s = status.get();
            s->TestStreamReport->OnPrint = [s](report::TBaseReport& r) { s->PrintReport1(r); };
            dialog = std::move(status);
        }
        if (windowClass == "TPreviewForm") {
            auto preview = std::make_unique<TPreviewForm>(main.get());
            preview->setStream(&onePageList());
            dialog = std::move(preview);
        }
        if (windowClass == "PrinterSetupDialog")
            dialog = std::make_unique<ui::PrinterSetupDialog>(ui::systemPrinter(), main.get());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            activate(*dialog);
            if (auto* status = qobject_cast<TReportPrint*>(dialog.get()))
                QTRY_COMPARE(status->CancelButton->text(), QString("OK"));
        }();
        return dialog;
    }
    Outcome outcomeOf(const QDialog& dialog) {
        QTest::qWait(300);
        return {dialog.isVisible(), dialog.result(),
                ui::readProfileString(ProgramDirectory() + "QUILL.INI", "Report", "ReportTitle", {})};
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb") QSKIP("needs an X server (Xvfb)");
        if (!openbox || !openbox->running()) QSKIP(openbox ? openbox->reason().c_str() : "no window manager");
        for (const char* tool : {"xdotool", "wmctrl", "xprop"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) QSKIP(qPrintable(QString("needs ") + tool));
        setProgramDirectory(dir.path());
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return QMessageBox::Yes;
        });
        main = std::make_unique<TMainScreen>();
        main->show();
        QTRY_VERIFY_WITH_TIMEOUT(!main->FirstActivation, 10000);
    }
    void cleanupTestCase() {
        main.reset();
        ui::setMessageHandler({});
    }
    void cleanup() { help::SharedPopup().hide(); }

    // Each dialog asks for a title bar without minimize and maximize buttons, in the
    // functions and the decorations alike; the program's own dialogs for no close
    // button either, the printer setup dialog for one.
    void dialogsAskForNoMinimizeOrMaximize_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("hints");
        const QString titleOnly = "0x3, 0x4, 0xa, 0x0, 0x0", withClose = "0x3, 0x24, 0x1a, 0x0, 0x0";
        for (const char* window : {"TTaskEditor", "TFilterForm", "TDateSelector", "TAskRebuild", "TExportForm",
                                   "TReportSetup", "TReportPrint", "TPreviewForm"})
            QTest::newRow(window) << window << titleOnly;
        QTest::newRow("PrinterSetupDialog") << "PrinterSetupDialog" << withClose;
    }
    void dialogsAskForNoMinimizeOrMaximize() {
        QFETCH(QString, window);
        QFETCH(QString, hints);
        const auto dialog = make(window);
        QCOMPARE(motifHints(*dialog), hints);
    }

    // Where a window manager still puts a close button, it does what Esc does: Cancel on
    // the dialogs that have it, keeping the list's title on the Print Report dialog, OK
    // on a status window whose run is over, nothing on the preview.
    void aCloseRequestDoesWhatEscDoes_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("staysOpen");
        for (const char* window : {"TTaskEditor", "TFilterForm", "TDateSelector", "TAskRebuild", "TExportForm",
                                   "TReportSetup", "TReportPrint", "PrinterSetupDialog"})
            QTest::newRow(window) << window << false;
        QTest::newRow("TPreviewForm") << "TPreviewForm" << true;
    }
    void aCloseRequestDoesWhatEscDoes() {
        QFETCH(QString, window);
        QFETCH(bool, staysOpen);
        QFile::remove(ProgramDirectory() + "QUILL.INI");
        const auto byEsc = make(window);
        pressEsc();
        const Outcome esc = outcomeOf(*byEsc);
        byEsc->hide();
        QFile::remove(ProgramDirectory() + "QUILL.INI");
        const auto byClose = make(window);
        requestClose(*byClose);
        const Outcome close = outcomeOf(*byClose);
        QCOMPARE(close.open, esc.open);
        QCOMPARE(close.result, esc.result);
        QCOMPARE(close.keptTitle, esc.keptTitle);
        QCOMPARE(close.open, staysOpen);
        if (window == "TReportSetup") QCOMPARE(close.keptTitle, QString("Kept when closed"));
    }

    // During a run the close button is the status window's Stop, or its Cancel with its
    // question.
    void aCloseRequestDuringARun() {
        for (int i = 0; i < 2000; ++i) {
            main->TodoTable.Append();
            main->TodoTable.FieldByName("DESCRIPT").SetAsString(QString("Task %1").arg(i));
            main->TodoTable.Post();
        }
        for (const bool preview : {true, false}) {
            boxes.clear();
            QString status;
            bool previewShown = false;
            onNext<TReportSetup>([&](TReportSetup& setup) {
                when([] {
                         const TReportPrint* s = modal<TReportPrint>();
                         return s && s->Label1->text().startsWith("Printing Page 2");
                     },
                     [this] {
                         // The request goes through the window manager: the run waits for it
                         // to land, so that a fast run cannot end first.
                         requestClose(*modal<TReportPrint>());
                         QTest::qWaitFor([this] { return modal<TReportPrint>()->StopRequested || !boxes.isEmpty(); }, 10000);
                     });
                when([] { return modal<TReportPrint>() && modal<TReportPrint>()->CancelButton->text() == "OK"; },
                     [&status] {
                         status = modal<TReportPrint>()->Label1->text();
                         modal<TReportPrint>()->CancelButton->click();
                     });
                if (preview) {
                    when([] { return modal<TPreviewForm>() && modal<TPreviewForm>()->FirstActivationDone(); },
                         [&previewShown] {
                             previewShown = true;
                             modal<TPreviewForm>()->CloseButton->click();
                         });
                    setup.PreviewButton->click();
                } else {
                    onNext<QPrintDialog>([this](QPrintDialog& dialog) {
                        dialog.findChild<QLineEdit*>("filename")->setText(dir.filePath("closed.pdf"));
                        pressPrint(dialog);
                    });
                    setup.PrintNow->click();
                }
                setup.CancelButton->click();
            });
            main->PrintButton->click();
            if (preview) {
                QVERIFY2(status.startsWith("\nPreview Stopped at page "), qPrintable(status));
                QVERIFY(previewShown);
            } else {
                QCOMPARE(boxes, QStringList{"Cancel Printing?"});
                QCOMPARE(status, QString("\nPrint Canceled!"));
                QVERIFY(!QFile::exists(dir.filePath("closed.pdf")));
            }
        }
    }

    // A flat speed button the pointer left for its "What's this?" menu is flat again once
    // the menu and the help it called up have closed.
    void aSpeedButtonIsFlatAfterItsMenu() {
        const auto dialog = make("TPreviewForm");
        auto* preview = static_cast<TPreviewForm*>(dialog.get());
        QTRY_VERIFY(preview->FirstActivationDone());
        const QPoint away = preview->mapToGlobal(QPoint(300, 100));
        QProcess::execute("xdotool", {"mousemove", QString::number(away.x()), QString::number(away.y())});
        QTRY_VERIFY(!preview->sbZoomOut->underMouse());
        const QImage flat = preview->sbZoomOut->grab().toImage();
        const QPoint over = preview->sbZoomOut->mapToGlobal(QPoint(12, 12));
        QProcess::execute("xdotool", {"mousemove", QString::number(over.x()), QString::number(over.y()), "click", "3"});
        QTRY_VERIFY(preview->WhatsThisMenu->isVisible());
        QVERIFY(preview->sbZoomOut->underMouse());
        QVERIFY(preview->sbZoomOut->grab().toImage() != flat);  // raised under the pointer
        const QPoint item = preview->WhatsThisMenu->mapToGlobal(
            preview->WhatsThisMenu->actionGeometry(preview->WhatsThisMenu->Whatsthis).center());
        QVERIFY(!QRect(preview->sbZoomOut->mapToGlobal(QPoint()), preview->sbZoomOut->size()).contains(item));
        QProcess::execute("xdotool", {"mousemove", QString::number(item.x()), QString::number(item.y()), "click", "1"});
        QTRY_VERIFY(help::SharedPopup().isVisible());
        QCOMPARE(help::SharedPopup().Text(), QString("Click here to Zoom out."));
        QTRY_VERIFY(help::SharedPopup().isActiveWindow());
        QProcess::execute("xdotool", {"key", "a"});
        QTRY_VERIFY(!help::SharedPopup().isVisible());
        QProcess::execute("xdotool", {"mousemove", QString::number(away.x()), QString::number(away.y())});
        QTest::qWait(300);
        QVERIFY(!preview->sbZoomOut->underMouse());
        QCOMPARE(preview->sbZoomOut->grab().toImage(), flat);
    }

    // Under a window manager too, the help popup over a modal dialog takes the keys: a
    // key closes the popup, not the dialog under it.
    void thePopupTakesTheKeyboard() {
        tasks::TDateSelector selector(main.get());
        selector.setWindowModality(Qt::ApplicationModal);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        activate(selector);
        auto& popup = help::SharedPopup();
        for (const char* key : {"a", "Escape"}) {
            const QPoint at = selector.OKButton->mapToGlobal(QPoint(5, 5));
            QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
            QTRY_VERIFY(selector.WhatsThisMenu->isVisible());
            const QPoint item = selector.WhatsThisMenu->mapToGlobal(
                selector.WhatsThisMenu->actionGeometry(selector.WhatsThisMenu->Whatsthis).center());
            QProcess::execute("xdotool", {"mousemove", QString::number(item.x()), QString::number(item.y()), "click", "1"});
            QTRY_VERIFY(popup.isVisible());
            QTRY_VERIFY(popup.isActiveWindow());
            QProcess::execute("xdotool", {"key", key});
            QTRY_VERIFY(!popup.isVisible());
            QTest::qWait(200);
            QVERIFY2(selector.isVisible(), key);
            QTRY_VERIFY(selector.isActiveWindow());
        }
    }
};

int main(int argc, char** argv) {
    XvfbDisplay display(19);
    std::optional<WindowManager> manager;
    if (display.running()) openbox = &manager.emplace();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    storage::EngineStart();
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowManagerTest.moc"
