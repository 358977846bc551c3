// "What's this?" on every window of the program: a right click on a control opens the
// window's menu for that control, and its item shows the control's help in the popup,
// or nothing for a control that has none.

#include "Askreb.h"
#include "Datesel.h"
#include "Exportf.h"
#include "Filterf.h"
#include "FormHelp.h"
#include "Importf.h"
#include "Main.h"
#include "PopupHelpWindow.h"
#include "Popuphlp.h"
#include "Preview.h"
#include "RepFiler.h"
#include "Report.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "Taskedit.h"
#include "WhatsThis.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

// A default-constructed QString, so it is null. shown() returns it when no popup is up, and the
// test function stops after its first comparison for rows that expect it.
const QString kNone;  // the control shows no help

// Declared ahead of its body because MainWindowHolder, just below, opens its main window through
// it.
std::unique_ptr<QWidget> openWindow(const QString& windowClass);

// The Print Report dialog with the main window it works on, which it outlives by nothing.
struct MainWindowHolder {
    // Opened and shown like any other window; openWindow also waits here for the main window's
    // first activation to pass.
    std::unique_ptr<QWidget> main = openWindow("TMainScreen");
    // The cast holds because openWindow builds a TMainScreen for this class name.
    TMainScreen& list() { return static_cast<TMainScreen&>(*main); }
};
// MainWindowHolder is listed first among the bases, so the main window exists before
// TReportSetup's constructor reads its table and store. By the reverse order of destruction, it is
// destroyed only after TReportSetup is.
class ReportSetupWithItsList : private MainWindowHolder, public TReportSetup {
public:
    // Both arguments come from the held main window, which is fully constructed by this point.
    ReportSetupWithItsList() : TReportSetup(list().TodoTable, list().TodoStore) {}
};
// The import's progress window, not shown: shown, it would start importing.
class ImportWithItsList : private MainWindowHolder, public tasks::TImportTasks {
public:
    // The file name points at no file; the window is never shown, so no import runs.
    ImportWithItsList() : tasks::TImportTasks(list().Store, "no such file.ics") {}
};

// A recorded one-page list for the preview window to show.
QBuffer& onePageList() {
    // Kept across calls, so the report is recorded once and every preview window reads the same
    // stream.
    static QBuffer stream;
    // Empty data means nothing has been recorded yet; later calls skip straight to returning the
    // stream.
    if (stream.data().isEmpty()) {
        // A parent for the recorder only, destroyed with it at the end of this block.
        QWidget form;
        report::TStreamReport recorder(&form);
        recorder.setStreamMode(report::TStreamMode::smUser);
        recorder.setStream(&stream);
        // The whole report prints a single left-aligned line, giving one page.
        recorder.OnPrint = [](report::TBaseReport& r) { r.PrintLeftAligned("A task", 1.0); };
        recorder.RunReport();
    }
    return stream;
}

// The window of that class, shown; the main window with its task table open.
std::unique_ptr<QWidget> openWindow(const QString& windowClass) {
    // Stays empty for a class name that none of the branches below matches.
    std::unique_ptr<QWidget> window;
    // The branches are separate ifs rather than an else chain; each name matches at most one of
    // them.
    if (windowClass == "TReportSetup")
        window = std::make_unique<ReportSetupWithItsList>();
    if (windowClass == "TPreviewForm") {
        auto preview = std::make_unique<TPreviewForm>();
        // Every preview gets the same recorded stream, see onePageList.
        preview->setStream(&onePageList());
        window = std::move(preview);
    }
    if (windowClass == "TMainScreen") window = std::make_unique<TMainScreen>();
    if (windowClass == "TTaskEditor") window = std::make_unique<tasks::TTaskEditor>();
    if (windowClass == "TDateSelector") window = std::make_unique<tasks::TDateSelector>();
    if (windowClass == "TAskRebuild") window = std::make_unique<tasks::TAskRebuild>();
    if (windowClass == "TFilterForm") window = std::make_unique<tasks::TFilterForm>();
    if (windowClass == "TExportForm") window = std::make_unique<tasks::TExportForm>();
    // Returned at once, without show(), as the class comment on ImportWithItsList requires.
    if (windowClass == "TImportTasks") return std::make_unique<ImportWithItsList>();
    window->show();
    // Only the main window is waited for. The test goes on once FirstActivation is cleared, or
    // after 10 seconds with a warning, and the window is returned either way.
    if (auto* main = dynamic_cast<TMainScreen*>(window.get()))
        if (!QTest::qWaitFor([main] { return !main->FirstActivation; }, 10000)) qWarning("the main window never started");
    return window;
}

// The innermost widget at `point` of the control: the control itself or one of its
// unnamed parts, not another control inside it.
QWidget* partAt(QWidget& control, const QPoint& point) {
    // childAt gives the deepest visible child under the point, or null over the control's own
    // area, in which case the control itself is the part.
    QWidget* part = control.childAt(point) ? control.childAt(point) : &control;
    // Walks up from the part to the control. A named widget on the way, other than Qt's internal
    // "qt_" ones, is a separate control, so the point is not this control's own.
    for (QWidget* w = part; w != &control; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return nullptr;
    return part;
}

// A right click on the first point of the control from its middle down that is its own,
// given to the innermost widget there as the platform gives it. Answers the window's
// "What's this?" menu if that opened.
help::TWhatsThisMenu* rightClick(QWidget& window, QWidget& control) {
    // A window without this child has no "What's this?" menu, so the click answers null.
    auto* menu = window.findChild<help::TWhatsThisMenu*>("WhatsThisMenu");
    if (!menu) return nullptr;
    // Hiding the menu and clearing PopupComponent first means a menu left open by an earlier
    // click, or its old control, cannot pass as the result of this one.
    menu->hide();
    menu->PopupComponent = nullptr;
    // For a 60 × 24 control, rect() runs from 0,0 to 59,23 and center() is (29, 11). From there
    // the scan moves down one pixel at a time.
    QPoint point = control.rect().center();
    while (!partAt(control, point) && point.y() < control.height()) point.ry() += 1;
    QWidget* target = partAt(control, point);
    // No point of the column is the control's own, so there is nothing to click.
    if (!target) return nullptr;
    const QPoint at = target->mapFrom(&control, point);
    // The event has reason Mouse and carries the point both local to the target and in screen
    // coordinates, as a platform right click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    // Sent synchronously, so the menu has already opened or not when the next line checks it.
    QApplication::sendEvent(target, &click);
    return menu->isVisible() ? menu : nullptr;
}

// A right click on the control, then "What's this?" from the menu that opens.
void whatsThis(QWidget& window, QWidget& control) {
    help::TWhatsThisMenu* menu = rightClick(window, control);
    // QVERIFY returns from this function on failure, so the steps below run only when a menu
    // opened.
    QVERIFY(menu);
    // The menu must hold exactly this one action and nothing else.
    QCOMPARE(menu->actions(), QList<QAction*>{menu->Whatsthis});
    QCOMPARE(menu->Whatsthis->text(), QString("What's this?"));
    // The menu has to be bound to the control itself, not to a part or parent of it.
    QCOMPARE(menu->PopupComponent.data(), &control);
    // The menu is hidden before the item is triggered directly, standing for a pick that closes
    // it.
    menu->hide();
    menu->Whatsthis->trigger();
}

// The controls of each window that offer "What's this?", and the named ones that do not:
// a window's panels, its labels that only show a value or a hint, and controls its own
// description leaves out. Every named control of a window is in one list or the other.
struct MenuCase {
    // Controls that must open the menu on a right click, and named controls that must not.
    QStringList with, without;
};
const std::map<QString, MenuCase>& menuCases() {
    // Built once. The map is ordered, so the _data function that walks it lists windows by class
    // name. TFilterForm, TExportForm and TImportTasks have no named controls without the menu.
    static const std::map<QString, MenuCase> cases{
        {"TMainScreen",
         {{"EditButton", "NewButton", "CloneButton", "DeleteButton", "Filterbutton", "DoneToggleButton", "PrintButton",
           "CalendarButton", "Helpbutton", "MouseHelpbutton", "ExitButton", "ActiveGrid", "ActiveNotes"},
          {"Panel1", "Panel2", "Panel3", "TaskPanel", "PaneSplit1", "Panel4", "SplashLabel1", "SplashLabel2"}}},
        {"TTaskEditor",
         {{"TaskLabel", "Task", "KeyWordsLabel", "KeyWords", "DateEditLabel", "DateEdit", "CalendarButton",
           "TimeEditLabel", "TimeEdit", "NotesLabel", "Notes", "OKButton", "HelpButton", "MouseHelpButton",
           "CancelButton"},
          {"IsDone", "DateFormat", "TimeFormat"}}},
        {"TDateSelector",
         {{"PrevYear", "PrevMonth", "CurrentDate", "NextMonth", "NextYear", "OKButton", "HelpButton",
           "MouseHelpButton", "CancelButton"},
          {"DateLabel", "Calendar"}}},
        {"TAskRebuild", {{"OKButton", "HelpButton", "CancelButton"}, {"Label1"}}},
        {"TFilterForm",
         {{"DateFilter", "KeysBox", "KeyWords", "Label3", "IncludeDone", "OKButton", "HelpButton", "MouseHelpButton",
           "ResetButton", "CancelButton"},
          {}}},
        {"TReportSetup",
         {{"ReportContentsLabel", "PrintMemoBox", "PrintCheckBox", "DoubleSpace", "TitleFieldLabel", "TitleField",
           "PrintNow", "PreviewButton", "PrintSetup", "HelpButton", "MouseHelpButton", "CancelButton"},
          {"ReportContentsPanel"}}},
        {"TPreviewForm",
         {{"ScrollBox1", "sbZoomIn", "sbZoomOut", "sbZoomPageWidth", "sbZoomPage", "sbPrevPage", "sbNextPage",
           "PageLabel", "HelpButton", "MouseHelpButton", "CloseButton"},
          {"Panel2"}}},
        {"TExportForm",
         {{"TasksBox", "ShownTasks", "AllTasks", "FormatBox", "IcsFormat", "CsvFormat", "FileNameLabel", "FileName",
           "BrowseButton", "OKButton", "HelpButton", "MouseHelpButton", "CancelButton"},
          {}}},
        {"TImportTasks", {{"Gauge1", "WhatAmIDoing", "StopButton"}, {}}},
    };
    // Callers look windows up with at(), which throws std::out_of_range for a class missing from
    // the map.
    return cases;
}

// True only for names in the "with" list; names in "without" or in neither answer false.
bool offersWhatsThis(const QString& window, const QString& control) {
    return menuCases().at(window).with.contains(control);
}

// The named controls of the window itself (not of the windows it owns), sorted.
QStringList namedControls(QWidget& window) {
    QStringList names;
    // findChildren searches all descendants, including those inside top-level windows this one
    // owns. The window() check keeps only the window's own widgets.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == &window && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
            w->objectName() != "PopupHelpMask")
            names << w->objectName();
    // Sorted so the list can be compared with the sorted union of a MenuCase.
    names.sort();
    return names;
}

// The popup is one shared window and a hidden one keeps its last text, so only a visible popup's
// text counts.
QString shown() {
    const auto& popup = help::SharedPopup();
    return popup.isVisible() ? popup.Text() : kNone;
}

}  // namespace

// Each test function opens the windows it needs and drops them at its end. cleanup hides the
// shared popup between runs.
class WindowsHelpTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Runs once before any test: it starts the storage engine and points the program directory at
    // a temporary directory. That directory lives as long as this test object.
    void initTestCase() {
        storage::EngineStart();
        setProgramDirectory(dir.path());
    }
    // The popup is shared by every window. It is hidden after each test function and each data
    // row, so the next one starts without it.
    void cleanup() { help::SharedPopup().hide(); }

    // Each row holds a window class, a control name and the text expected in the popup, or null
    // (kNone) where no popup should show.
    void whatsThisShowsEachControlsHelp_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // The text several windows give their "HelpButton".
        const QString general = "Click here for general help with this program";
        // Names each row after its window and control, e.g. "TTaskEditor OKButton".
        const auto row = [](const char* window, const char* control, const QString& text) {
            QTest::addRow("%s %s", window, control) << window << control << text;
        };
        row("TMainScreen", "EditButton",
            "Click here to edit the currently highlighted task. A Task Editor dialog box will let you modify the task "
            "information, including notes and date.");
        row("TMainScreen", "NewButton",
            "Click here to add a new task. A Task Editor dialog box will let you fill in the task information, "
            "including notes and  the date and time.");
        row("TMainScreen", "CloneButton", "Click here to make an exact duplicate of the currently highlighted task.");
        row("TMainScreen", "DeleteButton", "Click here to delete  the currently highlighted task. ");
        row("TMainScreen", "Filterbutton",
            "Click here to set a filter for only the tasks you wish to see.\r\n\r\nThe filter can include a date "
            "range, a key word or key words, and whether or not to view tasks marked 'done'.");
        row("TMainScreen", "DoneToggleButton", "Click here to toggle the DONE status to yes or no.");
        row("TMainScreen", "PrintButton", "Click here to print or preview a listing of the currently visible tasks.");
        row("TMainScreen", "CalendarButton",
            "Click here to pop up a calendar. Select a date, and you will be taken to the task which most closely "
            "matches that date.");
        row("TMainScreen", "Helpbutton", kNone);
        row("TMainScreen", "MouseHelpbutton", kNone);
        row("TMainScreen", "ExitButton", "Click here to exit this program");
        row("TMainScreen", "ActiveGrid",
            "This is list of TASKs for the filter you've selected.\r\n\r\nThe tasks are listed in DATE order");
        row("TMainScreen", "ActiveNotes", "This shows any notes for the current task");
        row("TMainScreen", "Panel4", kNone);
        row("TTaskEditor", "TaskLabel", "Enter a description for the task here");
        row("TTaskEditor", "Task", "Enter a description for the task here");
        row("TTaskEditor", "IsDone", "Check here to mark the task as done or not");
        row("TTaskEditor", "KeyWordsLabel", QString());  // filled below: the key-word text
        row("TTaskEditor", "DateEditLabel", "Enter the date here (format will depend upon your Windows settings)");
        row("TTaskEditor", "DateEdit", "Enter the date here (format will depend upon your Windows settings)");
        row("TTaskEditor", "CalendarButton", "Click here to select a date from a calendar");
        row("TTaskEditor", "DateFormat", kNone);
        row("TTaskEditor", "TimeEditLabel", "Enter the time here (HH:MMam/pm)");
        row("TTaskEditor", "TimeEdit", "Enter the time here (HH:MMam/pm)");
        row("TTaskEditor", "TimeFormat", kNone);
        row("TTaskEditor", "NotesLabel", "Enter any notes about this task here");
        row("TTaskEditor", "Notes", "Enter any notes about this task here");
        row("TTaskEditor", "OKButton", "Click here to save changes");
        row("TTaskEditor", "HelpButton", general);
        row("TTaskEditor", "MouseHelpButton", kNone);
        row("TTaskEditor", "CancelButton", "Click here to cancel and exit");
        row("TDateSelector", "DateLabel", kNone);
        row("TDateSelector", "Calendar", "Click on the date you wish to select");
        row("TDateSelector", "PrevYear", "Click here to go back one year");
        row("TDateSelector", "PrevMonth", "Click here to go back one month");
        row("TDateSelector", "CurrentDate", "Click here to position the calendar at today's date");
        row("TDateSelector", "NextMonth", "Click here to advance the calendar one month");
        row("TDateSelector", "NextYear", "Click here to advance the calendar one year");
        row("TDateSelector", "OKButton", "Click here to accept your selection and exit");
        row("TDateSelector", "HelpButton", general);
        row("TDateSelector", "MouseHelpButton", kNone);
        row("TDateSelector", "CancelButton", "Click here to cancel your selection and exit");
        row("TAskRebuild", "Label1", kNone);
        row("TAskRebuild", "OKButton", "Click here to accept your selection and continue");
        row("TAskRebuild", "HelpButton", general);
        row("TAskRebuild", "CancelButton", "Click here to cancel and exit");
        // Shared by the key-word box, its edit and Label3. The trailing CR LF is part of the
        // expected text.
        const QString filterKeys = "Enter any Key Words to filter on here. If you use more than one Key Word, separate "
                                   "them with a comma. i.e. 'Joe, Betty'.\r\n";
        row("TFilterForm", "DateFilter", "Select a range of dates to filter on, or select 'All Dates'.");
        row("TFilterForm", "KeysBox", filterKeys);
        row("TFilterForm", "KeyWords", filterKeys);
        row("TFilterForm", "Label3", filterKeys);
        row("TFilterForm", "IncludeDone", "Select to also view the dates marked as Done.");
        row("TFilterForm", "OKButton", "Click here to accept your selection and exit");
        row("TFilterForm", "HelpButton", general);
        row("TFilterForm", "MouseHelpButton", kNone);
        row("TFilterForm", "ResetButton", "Click here to reset the filter back to its defaults - which is all tasks.");
        row("TFilterForm", "CancelButton", "Click here to cancel your selection and exit");
        row("TReportSetup", "PrintNow", "Click here to print the list now.");
        row("TReportSetup", "PreviewButton",
            "Click here to preview the list. (you can stop the preview whenever you like, if you only with to view 1 "
            "or 2 pages.)");
        row("TReportSetup", "PrintSetup", "Click here to set up the printer prior to printing the list.");
        row("TReportSetup", "HelpButton", general);
        row("TReportSetup", "MouseHelpButton", kNone);
        row("TReportSetup", "PrintMemoBox", "Select this option to also print the notes information");
        row("TReportSetup", "PrintCheckBox",
            "Select this option to also print a small checkbox next to each task (for your use in checking them off)");
        row("TReportSetup", "DoubleSpace", "Select this option to use double-space printing");
        row("TReportSetup", "TitleField", "Enter the title you want printed at the top of each list page here.");
        row("TReportSetup", "TitleFieldLabel", "Enter the title you want printed at the top of each list page here.");
        row("TReportSetup", "ReportContentsLabel", kNone);
        row("TReportSetup", "CancelButton", "Click here or press [Escape] to cancel and close this window.");
        row("TPreviewForm", "sbZoomIn", "Click here to Zoom in.");
        row("TPreviewForm", "sbZoomOut", "Click here to Zoom out.");
        row("TPreviewForm", "sbZoomPageWidth", "Click here to make the width of the page fit into the preview.");
        row("TPreviewForm", "sbZoomPage", "Click here to see the full page.");
        row("TPreviewForm", "PageLabel", kNone);
        row("TPreviewForm", "HelpButton", "Click here for general help with the Preview  screen.");
        row("TPreviewForm", "CloseButton", "Click here to close this window.");
    }
    void whatsThisShowsEachControlsHelp() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, text);
        // Matched by control name alone, so a KeyWordsLabel row of any window gets this text.
        if (control == "KeyWordsLabel")
            text = "Enter any Key Words here. A Key word is useful for later filtering of the tasks. \r\n\r\nFor "
                   "instance, if Joe and Betty use this program, Joe might use the Key Word  'Joe' and Betty the Key "
                   "Word 'Betty' when entering tasks. Later, they can use the Filter to view only tasks with  Key Words "
                   "of 'Joe' or \"Betty'.\r\n\r\nOr you might divide your tasks into 'Home' and 'School', using those  "
                   "Key Words, and later use the filter to view only tasks matching one or the other.\r\n";
        // Destroyed when form goes out of scope at the end of the row.
        const auto form = openWindow(window);
        QWidget* named = form->findChild<QWidget*>(control);
        // Rows name only controls the window really has; a missing one fails here rather than at
        // the comparison.
        QVERIFY(named);
        // A control without the menu is asked about as a pick in pointer-help mode asks.
        if (offersWhatsThis(window, control)) whatsThis(*form, *named);
        else form->findChild<TPopupHelp*>("PopupHelp1")->ShowHelpFor(named);
        // Compares the visible popup's text, or kNone when the request showed nothing.
        QCOMPARE(shown(), text);
        // A null text means no popup was shown, so the settings below are not checked.
        if (text.isNull()) return;
        // The print dialog and the preview window are expected to use different popup settings
        // from the rest.
        const bool printing = window == "TReportSetup" || window == "TPreviewForm";
        // The two printing windows expect fill 255,255,232 and a 200-pixel wrap; every other
        // window expects 128,255,255 and 300.
        QCOMPARE(help::SharedSettings().colour, printing ? QColor(255, 255, 232) : QColor(128, 255, 255));
        QCOMPARE(help::SharedSettings().wrapWidth, printing ? 200 : 300);
        // The popup must use the asking window's own font.
        QCOMPARE(help::SharedSettings().font, form->font());
    }

    // Right-clicking a control that offers "What's this?" opens the menu for that control;
    // right-clicking any other named control of the window opens nothing.
    void whatsThisIsOfferedWhereTheWindowSaysSo_data() {
        QTest::addColumn<QString>("window");
        // One row per window in menuCases, named after its class.
        for (const auto& [window, c] : menuCases()) QTest::newRow(qPrintable(window)) << window;
    }
    void whatsThisIsOfferedWhereTheWindowSaysSo() {
        QFETCH(QString, window);
        const MenuCase& c = menuCases().at(window);
        const auto form = openWindow(window);
        QStringList listed = c.with + c.without;
        listed.sort();
        // This first proves that the two lists together cover exactly the window's named controls.
        // A newly added named control fails here until it is listed.
        QCOMPARE(namedControls(*form), listed);
        for (const QString& name : listed) {
            // Found by name anywhere in the tree; rightClick then picks a point that is the
            // control's own.
            QWidget* control = form->findChild<QWidget*>(name);
            help::TWhatsThisMenu* menu = rightClick(*form, *control);
            if (c.with.contains(name)) {
                QVERIFY2(menu, qPrintable(name + " offers no menu"));
                QCOMPARE(menu->PopupComponent.data(), control);
            } else {
                QVERIFY2(!menu, qPrintable(name + " offers the menu"));
            }
            // Hidden so the next control starts with no menu shown.
            if (menu) menu->hide();
        }
    }

    // Every text of every window shows whole: the lines drawn are the lines measured, and
    // all of them lie inside the framed box. Each text is asked about as its own control.
    void everyTextFitsItsBox_data() {
        QTest::addColumn<QString>("window");
        // One row per window that FormHelpWindows names.
        for (const QString& window : help::FormHelpWindows()) QTest::newRow(qPrintable(window)) << window;
    }
    void everyTextFitsItsBox() {
        QFETCH(QString, window);
        const auto form = openWindow(window);
        // The window's help component, found by its object name.
        auto* component = form->findChild<TPopupHelp*>("PopupHelp1");
        QVERIFY(component);
        const help::TPopupHelpText& texts = component->HelpText();
        auto& popup = help::SharedPopup();
        int asked = 0;
        for (int i = 0; i < texts.Count(); ++i) {
            // Records without text, and the record under an empty name, are not asked about.
            if (!texts.Record(i)->Text || texts.Name(i).empty()) continue;
            // A fresh child of the window carrying the record's name, so the component finds that
            // record for it. It is destroyed at the end of each pass.
            QWidget probe(form.get());
            probe.setObjectName(QString::fromStdString(texts.Name(i)));
            // Its place decides only where the popup stands; the checks below look at the popup's
            // inside alone.
            probe.setGeometry(100, 100, 20, 20);
            component->ShowHelpFor(&probe);
            QVERIFY(popup.isVisible());
            // The text rect is recorded when the popup paints, so the test waits up to 2 seconds
            // for that first paint.
            QVERIFY(QTest::qWaitFor([&popup] { return !popup.DrawnTextRect().isNull(); }, 2000));
            const QRect box(QPoint(0, 0), popup.BoxSize());
            const QRect drawn = popup.DrawnTextRect();
            const QString what = window + " " + probe.objectName() + ": drawn " +
                                 QString("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height()) +
                                 QString(" in a box of %1x%2").arg(box.width()).arg(box.height());
            QVERIFY2(box.contains(drawn), qPrintable(what));
            // The drawn rect must have exactly the measured size, for the window's font and the
            // component's own wrap width.
            QCOMPARE(drawn.size(), help::MeasureHelpText(form->font(), popup.Text(), component->MaxWidth()));
            // Closed before the next record, so each pass opens a popup of its own.
            popup.CloseHelp();
            ++asked;
        }
        // Keeps a window whose records were all skipped from passing with nothing checked.
        QVERIFY(asked > 0);
    }

    // A label that redirects shows its target's text, placed from the label; a control
    // without text shows its parent's, placed from the parent.
    void wherePopupsStand_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("placedFrom");
        // The label's own position places the popup, even though its text is another control's.
        QTest::newRow("a redirecting label") << "TTaskEditor" << "DateEditLabel" << "DateEditLabel";
        // Label3 has no text of its own: the popup is expected to be placed from KeysBox.
        QTest::newRow("a label without text") << "TFilterForm" << "Label3" << "KeysBox";
        QTest::newRow("a control with text") << "TDateSelector" << "NextYear" << "NextYear";
    }
    void wherePopupsStand() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, placedFrom);
        const auto form = openWindow(window);
        whatsThis(*form, *form->findChild<QWidget*>(control));
        const auto& popup = help::SharedPopup();
        QVERIFY(popup.isVisible());
        const QPoint from = form->findChild<QWidget*>(placedFrom)->mapToGlobal(QPoint());
        const QSize text = help::MeasureHelpText(form->font(), popup.Text(), 300);
        // Compared in full, so the size must match as well as the position.
        QCOMPARE(popup.geometry(), help::PlacePopup(text, 0, from, popup.screen()->geometry()));
    }

    // Each window's "?" button is the one that starts pointer-help mode; the rebuild
    // prompt has none.
    void theHelpButtons_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("main window") << "TMainScreen" << "MouseHelpbutton";
        QTest::newRow("task editor") << "TTaskEditor" << "MouseHelpButton";
        QTest::newRow("date selector") << "TDateSelector" << "MouseHelpButton";
        QTest::newRow("filter dialog") << "TFilterForm" << "MouseHelpButton";
        // An empty button name marks a window that must have no pointer-help button.
        QTest::newRow("rebuild prompt") << "TAskRebuild" << "";
        QTest::newRow("print report dialog") << "TReportSetup" << "MouseHelpButton";
        QTest::newRow("preview window") << "TPreviewForm" << "MouseHelpButton";
    }
    void theHelpButtons() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        const auto form = openWindow(window);
        auto* help = form->findChild<TPopupHelp*>("PopupHelp1");
        QVERIFY(help);
        if (button.isEmpty()) {
            // For this window, the test checks only that the button is absent.
            QVERIFY(!form->findChild<QWidget*>("MouseHelpButton"));
            return;
        }
        // A left click on the named button starts pointer-help mode, after which the component's
        // Mask must exist.
        QTest::mouseClick(form->findChild<QAbstractButton*>(button), Qt::LeftButton);
        QVERIFY(help->Mask());
        // Esc on the mask ends the mode, and Done must then report it.
        QTest::keyClick(help->Mask(), Qt::Key_Escape);
        QVERIFY(help->Mask()->Done);
    }
};

// Builds the application object and runs every private slot of the test class, each data-driven
// one once per row.
QTEST_MAIN(WindowsHelpTest)
#include "WindowsHelpTest.moc"
