// The main window's task commands: new, edit, clone, delete, done, filter, calendar, print.

#include "DateTimeTexts.h"
#include "Datesel.h"
#include "Filterf.h"
#include "Main.h"

#include "Report.h"
#include "SharedRoutines.h"
#include "TaskRecord.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <tuple>

namespace {

// Turns a typed date into its stored text. Anything readDateTextNow cannot read comes back as an
// empty string, so the task is stored without a date.
QString storedDateOf(const QString& typed) {
    const auto date = tasks::readDateTextNow(typed);
    return date ? tasks::storedDate(*date) : QString();
}

// Does the same for a typed time through readTimeText: unreadable input gives an empty string.
QString storedTimeOf(const QString& typed) {
    const auto time = tasks::readTimeText(typed);
    return time ? tasks::storedTime(*time) : QString();
}

// Soft seek for as long as it lives: a miss stops on the next greater key.
class SoftSeekOn {
public:
    // Soft seek goes on at construction and off at destruction, so it is switched off even when
    // the seek throws. It is set to false, not back to any earlier setting. Copying is deleted so
    // that no second object can switch it off early.
    explicit SoftSeekOn(TStoreEnv& env) : env_(env) { env_.setSoftSeek(true); }
    ~SoftSeekOn() { env_.setSoftSeek(false); }
    SoftSeekOn(const SoftSeekOn&) = delete;
    SoftSeekOn& operator=(const SoftSeekOn&) = delete;

private:
    TStoreEnv& env_;
};

}  // namespace

// Running keeps commandsRunning_ raised for the whole command, and its destructor lowers it even
// when the command throws. A std::exception first cancels any pending edit or insert, so the table
// is not left mid-change, and then shows the message and refreshes the window and buttons. Other
// exception types are not caught here. Reminders hear of changes after every command, whether it
// succeeded or failed.
void TMainScreen::runCommand(const std::function<void()>& command) {
    struct Running {
        int& count;
        explicit Running(int& c) : count(++c) {}
        ~Running() { --count; }
    } running(commandsRunning_);
    try {
        command();
    } catch (const std::exception& error) {
        if (TodoTable.state() == dataset::TTable::State::Edit || TodoTable.state() == dataset::TTable::State::Insert)
            TodoTable.Cancel();
        ShowErrorBox(QString::fromUtf8(error.what()));
        update();
        SetButtons();
    }
    // A command may have added, changed or deleted tasks: their reminders follow.
    if (Reminders) Reminders->TasksChanged();
}

// For a new task the controls get fixed defaults and the early return keeps every record field
// unread. For an existing task they get the current record's fields. Stored date and time are
// turned into the entry formats, and a stored value that does not parse shows as an empty box.
void TMainScreen::fillEditor(bool adding) {
    tasks::TTaskEditor& editor = *TaskEditor;
    if (adding) {
        editor.TaskLabel->setText("Adding Task");
        editor.IsDone->setChecked(false);
        editor.Task->setText("{Task description}");
        editor.Notes->clear();
        editor.KeyWords->clear();
        editor.DateEdit->clear();
        editor.TimeEdit->clear();
        return;
    }
    editor.TaskLabel->setText("Editing Task");
    editor.IsDone->setChecked(TodoTable.FieldByName("DONE").AsBoolean());
    editor.Task->setText(TodoTable.FieldByName("DESCRIPT").AsString());
    editor.KeyWords->setText(TodoTable.FieldByName("KEYS").AsString());
    // The note's lines are joined with newlines for the plain-text box.
    editor.Notes->setPlainText(TodoTable.FieldByName("NOTE").AsLines().join('\n'));
    const auto date = tasks::dateOfStored(TodoTable.FieldByName("DATE").AsString());
    editor.DateEdit->setText(date ? tasks::entryDate(*date) : QString());
    const auto time = tasks::timeOfStored(TodoTable.FieldByName("TIME").AsString());
    editor.TimeEdit->setText(time ? tasks::entryTime(*time) : QString());
}

// The add path stores the Done? box as the edit path does: a task ticked while being
// added is a done task.
void TMainScreen::storeEditor(bool adding) {
    const tasks::TTaskEditor& editor = *TaskEditor;
    // The fields go in TaskRecord's order: description, date, time, notes, done, keys. Date and
    // time pass through storedDateOf and storedTimeOf, so entries that cannot be read are stored
    // empty.
    const tasks::TaskRecord task{editor.Task->text(),          storedDateOf(editor.DateEdit->text()),
                                 storedTimeOf(editor.TimeEdit->text()), editor.Notes->toPlainText(),
                                 editor.IsDone->isChecked(),   editor.KeyWords->text()};
    // ReplaceTask writes over the current record, so the cursor must still be on the task that
    // fillEditor read.
    if (adding) tasks::AppendTask(TodoTable, task);
    else tasks::ReplaceTask(TodoTable, task);
}

// Pending events are handled before the dialog is filled. Only an accepted dialog stores anything;
// a cancelled one leaves the table as it was. The window and buttons are refreshed either way.
void TMainScreen::CallTaskEdit(bool adding) {
    QApplication::processEvents();
    fillEditor(adding);
    CenterOnMainWindow(*TaskEditor);
    if (TaskEditor->exec() == QDialog::Accepted) storeEditor(adding);
    update();
    SetButtons();
}

void TMainScreen::NewButtonClick() {
    CallTaskEdit(true);
    SetButtons();
}

void TMainScreen::EditButtonClick() { CallTaskEdit(false); }

// The five fields are read into locals before Append, because after Append FieldByName refers to
// the record being added. The clone always starts not done. If the user declines, only the buttons
// are refreshed.
void TMainScreen::CloneButtonClick() {
    if (AskConfirm("Clone this task?")) {
        const QString notes = TodoTable.FieldByName("NOTE").AsString();
        const QString description = TodoTable.FieldByName("DESCRIPT").AsString();
        const QString keys = TodoTable.FieldByName("KEYS").AsString();
        const QString date = TodoTable.FieldByName("DATE").AsString();
        const QString time = TodoTable.FieldByName("TIME").AsString();
        TodoTable.Append();
        TodoTable.FieldByName("DESCRIPT").SetAsString(description);
        TodoTable.FieldByName("NOTE").SetAsString(notes);
        TodoTable.FieldByName("KEYS").SetAsString(keys);
        TodoTable.FieldByName("DATE").SetAsString(date);
        TodoTable.FieldByName("TIME").SetAsString(time);
        TodoTable.FieldByName("DONE").SetAsBoolean(false);
        TodoTable.Post();
    }
    SetButtons();
}

// The cursor should land on the task that follows the deleted one. Next is stepped to read that
// task's record number, the cursor goes back to the doomed record, and after the deletion it goes
// to the noted number. For example, deleting record 5 when record 9 follows it leaves the cursor
// on 9.
void TMainScreen::DeleteButtonClick() {
    if (!AskConfirm("Delete this task? ")) return;
    const long deleted = TodoStore.RecNo();
    TodoTable.Next();
    const long following = TodoStore.RecNo();
    TodoStore.Go(deleted);
    TodoTable.Delete();
    try {
        TodoStore.Go(following);
    } catch (const std::exception&) {
        // The deleted task was the last one: the list stays where the deletion left it.
    }
    SetButtons();
}

// Flips DONE on the current record with Edit and Post, without asking first.
void TMainScreen::DoneToggleButtonClick() {
    TodoTable.Edit();
    auto& done = TodoTable.FieldByName("DONE");
    done.SetAsBoolean(!done.AsBoolean());
    TodoTable.Post();
    SetButtons();
}

// The form opens with the choices in force. On accept, the old three choices are saved in a tuple
// before the members are overwritten, because SetUpFilter takes no arguments and works from the
// members. A cancelled form changes nothing.
void TMainScreen::FilterbuttonClick() {
    tasks::TFilterForm form(this);
    CenterOnMainWindow(form);
    form.IncludeDone->setChecked(FilterIncludeDone);
    form.setDateChoice(FilterDateChoice);
    form.KeyWords->setText(FilterKeyWords);
    if (form.exec() == QDialog::Accepted) {
        const auto inForce = std::tuple(FilterIncludeDone, FilterDateChoice, FilterKeyWords);
        FilterIncludeDone = form.IncludeDone->isChecked();
        FilterDateChoice = form.dateChoice();
        FilterKeyWords = form.KeyWords->text();
        // A filter the engine refused leaves the one in force, and the choices go back to it.
        if (!SetUpFilter()) std::tie(FilterIncludeDone, FilterDateChoice, FilterKeyWords) = inForce;
    }
    update();
}

// The selector opens on today. The chosen date becomes a stored-date key. SoftSeekOn lives only in
// the if block, so soft seek is on just for this Seek. A key with no exact match lands on the next
// greater key, which is the first task of a later date.
void TMainScreen::CalendarButtonClick() {
    tasks::TDateSelector selector(this);
    CenterOnMainWindow(selector);
    selector.Calendar->setSelectedDate(QDate::currentDate());
    if (selector.exec() == QDialog::Accepted) {
        const QString key = tasks::storedDate(selector.Calendar->selectedDate());
        const SoftSeekOn softly(StoreEnv1);
        TodoStore.Seek(key);
    }
    update();
}

void TMainScreen::PrintButtonClick() {
    // The report dialog gets both the table and its store. Its result is not used; only the window
    // is refreshed afterwards.
    TReportSetup setup(TodoTable, TodoStore, this);
    CenterOnMainWindow(setup);
    setup.exec();
    update();
}

// Nothing happens without a current task. The grid's column index is checked against the table's
// field count, so a negative or out-of-range index falls through to editing. A double click on the
// field named IsDone clicks the done-toggle button, which runs that button's own handler; any
// other column opens the editor.
void TMainScreen::ActiveGridDblClick() {
    if (!hasCurrentTask()) return;
    const dataset::TField* selected = nullptr;
    const int field = ActiveGrid->SelectedField();
    if (field >= 0 && field < static_cast<int>(TodoTable.Fields().size())) selected = TodoTable.Fields()[field].get();
    if (selected && selected->FieldName() == "IsDone") DoneToggleButton->click();
    else EditButton->click();
}
