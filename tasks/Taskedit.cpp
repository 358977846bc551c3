/*
 * Builds the Task Editor at fixed positions, wires its buttons and help, and checks the date and
 * time boxes. Checks start from two places: eventFilter calls DateEditExit or TimeEditExit when
 * focus leaves a box for another control in the dialog, and OKButtonClick calls both itself after
 * setting InputValid, which only refuse clears. While refuse's message box and focus change run,
 * checking_ is set, so the focus-out they cause starts no second check. The calendar button opens
 * a date selector that starts at the typed date.
 */
#include "Taskedit.h"

#include "DateTimeTexts.h"
#include "Datesel.h"
#include "DialogParts.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tasks {

namespace {

// Every line edit is 21 pixels high; only its position and width vary.
QLineEdit* placeEdit(QWidget* parent, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

}  // namespace

TTaskEditor::TTaskEditor(QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, "Task Editor", 373, 345);
    TaskLabel = placeLabel(this, "Editing Task", 14, 9);
    Task = placeEdit(this, 14, 30, 258);
    Task->setMaxLength(50);
    IsDone = new QCheckBox("Done?", this);
    IsDone->setGeometry(296, 29, 52, 21);
    QLabel* keyWordsLabel = placeLabel(this, "Key words", 15, 71);
    KeyWords = placeEdit(this, 13, 90, 333);
    KeyWords->setMaxLength(60);  // what the stored field holds: nothing is cut when it is saved
    QLabel* dateEditLabel = placeLabel(this, "Date (blank for none)", 14, 133);
    DateEdit = placeEdit(this, 14, 149, 66);
    CalendarButton = placeCalendarButton(this, {93, 148, 24, 24});
    DateFormat = placeLabel(this, "", 15, 176);
    DateFormat->setStyleSheet("color: red");
    QLabel* timeEditLabel = placeLabel(this, "Time (blank for none)", 246, 132);
    TimeEdit = placeEdit(this, 277, 151, 71);
    QLabel* timeFormat = placeLabel(this, "(e.g. 4:40pm)", 276, 174);
    QLabel* notesLabel = placeLabel(this, "Notes", 14, 203);
    Notes = new QPlainTextEdit(this);
    Notes->setGeometry(14, 219, 334, 60);
    Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Notes->setTabChangesFocus(true);
    OKButton = placeButton(this, "OK", {14, 295, 66, 33});
    OKButton->setDefault(true);
    HelpButton = placeButton(this, "Help", {119, 295, 78, 33});
    MouseHelpButton = placeButton(this, "", {204, 296, 32, 33}, QStyle::SP_TitleBarContextHelpButton);
    CancelButton = placeButton(this, "Cancel", {279, 294, 72, 33});
    // Each control is chained to the one before it, so these 11 entries give 10 setTabOrder calls
    // and the tab order follows the list.
    QWidget* order[] = {Task,  IsDone,   KeyWords,   DateEdit,        CalendarButton, TimeEdit,
                              Notes, OKButton, HelpButton, MouseHelpButton, CancelButton};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // placeLabel was given an empty text, so adjustSize is needed to fit the label to the hint set
    // here.
    DateFormat->setText("(use: mm/dd/yyyy)");
    DateFormat->adjustSize();
    nameControls({{TaskLabel, "TaskLabel"}, {Task, "Task"}, {IsDone, "IsDone"}, {keyWordsLabel, "KeyWordsLabel"},
                  {KeyWords, "KeyWords"}, {dateEditLabel, "DateEditLabel"}, {DateEdit, "DateEdit"},
                  {CalendarButton, "CalendarButton"}, {DateFormat, "DateFormat"}, {timeEditLabel, "TimeEditLabel"},
                  {TimeEdit, "TimeEdit"}, {timeFormat, "TimeFormat"}, {notesLabel, "NotesLabel"}, {Notes, "Notes"},
                  {OKButton, "OKButton"}, {HelpButton, "HelpButton"}, {MouseHelpButton, "MouseHelpButton"},
                  {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TTaskEditor");
    // Every control but the done mark and the two format hints.
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {TaskLabel, Task, keyWordsLabel, KeyWords, dateEditLabel, DateEdit,
                                         CalendarButton, timeEditLabel, TimeEdit, notesLabel, Notes, OKButton,
                                         HelpButton, MouseHelpButton, CancelButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);
    // Only these two boxes are watched, so only their focus-out events reach eventFilter.
    DateEdit->installEventFilter(this);
    TimeEdit->installEventFilter(this);
    connect(CalendarButton, &QToolButton::clicked, this, &TTaskEditor::CalendarButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TTaskEditor::OKButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(1004); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TTaskEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus and selection are set on every showing, so typing replaces the whole description.
    Task->setFocus();
    Task->selectAll();
}

// Leaving the date or time box checks it, unless the focus goes to OK (which checks
// both itself) or Cancel (which checks nothing), or away from the window.
bool TTaskEditor::eventFilter(QObject* watched, QEvent* event) {
    // isVisible skips focus lost while the dialog is hidden or closing; checking_ skips the focus
    // moves that refuse itself causes.
    if (event->type() == QEvent::FocusOut && !checking_ && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* next = QApplication::focusWidget();
        // ActiveWindowFocusReason and PopupFocusReason are not in the list, so switching windows
        // or opening a menu leaves the box unchecked.
        const bool leftWithinDialog = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                      reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
        if (leftWithinDialog && next != OKButton && next != CancelButton) {
            if (watched == DateEdit) DateEditExit();
            if (watched == TimeEdit) TimeEditExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTaskEditor::refuse(QLineEdit& box, const QString& message) {
    checking_ = true;
    ShowPlainMessage(message);
    // The box is emptied, so leaving it again passes the check as "none" instead of repeating the
    // message.
    box.clear();
    box.setFocus();
    checking_ = false;
    // Cleared after the message, so an OK in progress sees it and does not accept.
    InputValid = false;
}

void TTaskEditor::DateEditExit() {
    const QString text = DateEdit->text().toUpper();
    // An empty box means no date and is left as it is.
    if (text.isEmpty()) return;
    if (const auto date = readDateTextNow(text)) {
        // A readable date is written back through entryDate, so the box always shows the one form.
        DateEdit->setText(entryDate(*date));
        return;
    }
    // The example is today's date in the same form the box is normalised to.
    refuse(*DateEdit, "Please use the date format mm/dd/yyyy\n   Example: " + entryDate(QDate::currentDate()));
}

void TTaskEditor::TimeEditExit() {
    QString text = TimeEdit->text().toUpper();
    if (text.isEmpty()) return;
    // After upper-casing, "4:40p" becomes "4:40P" and then "4:40PM" before it is read.
    if (text.endsWith('A') || text.endsWith('P')) text += 'M';
    if (const auto time = readTimeText(text)) {
        TimeEdit->setText(entryTime(*time));
        return;
    }
    refuse(*TimeEdit, "Invalid time. Please use your system's time format\n   Example: " + entryTime(QTime::currentTime()));
}

void TTaskEditor::OKButtonClick() {
    // Reset here so that only a refusal during the two checks below can stop the accept.
    InputValid = true;
    DateEditExit();
    TimeEditExit();
    // The three texts are checked only after the date and time; && stops at the first one refused,
    // and the dialog then stays open.
    if (InputValid && isStorableText(*Task, Task->text()) && isStorableText(*KeyWords, KeyWords->text()) &&
        isStorableText(*Notes, Notes->toPlainText()))
        accept();
}

void TTaskEditor::CalendarButtonClick() {
    TDateSelector selector(QApplication::activeModalWidget());
    CenterOnMainWindow(selector);
    const auto typed = readDateTextNow(DateEdit->text());
    selector.Calendar->setSelectedDate(typed ? *typed : QDate::currentDate());
    // Cancelling the selector leaves the box as it was.
    if (selector.exec() == QDialog::Accepted) DateEdit->setText(entryDate(selector.Calendar->selectedDate()));
}

}  // namespace tasks
