#pragma once

#include "Panesplt.h"
#include "StoreBridge.h"
#include "StoreEnv.h"
#include "TDBGrid.h"
#include "TDBMemo.h"
#include "TDataSource.h"
#include "TTable.h"
#include "TaskTable.h"
#include "Taskedit.h"
#include "Transtxt.h"
#include "DesktopNotifications.h"
#include "Reminders.h"
#include "StorageDriver.h"

#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QToolButton>
#include <functional>

class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

// The main window: the task list in a grid with the current task's notes below, the
// command buttons, the menu, and the table components every other window works through.
class TMainScreen : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainScreen(QWidget* parent = nullptr);
    ~TMainScreen() override;

    // Data components
    storage::StorageDriver Driver;
    dataset::TTable TodoTable{Driver};
    dataset::TDataSource TodoDataSource;
    TStoreBridge TodoStore;
    TStoreEnv StoreEnv1;
    tasks::TaskStore Store{TodoTable, TodoStore, StoreEnv1};

    // Window state for the run
    bool FirstActivation = true;
    bool TableOpenFailed = false;  // the window closed because the task table could not be opened
    int FilterDateChoice = 0;
    bool FilterIncludeDone = true;
    QString FilterKeyWords;

    // Controls
    QWidget* Panel1;
    TTransTextButton *EditButton, *NewButton, *CloneButton, *DeleteButton, *Filterbutton, *DoneToggleButton,
        *PrintButton, *Helpbutton, *MouseHelpbutton, *ExitButton;
    QToolButton* CalendarButton;
    QWidget* Panel2;
    QWidget* Panel3;
    QWidget* TaskPanel;
    TPaneSplit* PaneSplit1;
    dataset::TDBGrid* ActiveGrid;
    QLabel* Panel4;
    dataset::TDBMemo* ActiveNotes;
    QLabel *SplashLabel1, *SplashLabel2;
    QPixmap BrushImage;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;
    QAction *ExportTasks1, *ImportTasks1;
    QAction* RemindMe1;  // checked while due tasks are told of

    // Reminders of due tasks, made at the first activation from the sender and clock
    // here (tests put their own in before the window shows).
    std::unique_ptr<ui::NotificationSender> Notifications;
    std::unique_ptr<tasks::Clock> ReminderClock;
    tasks::TReminders* Reminders = nullptr;

    void AdjustGrid();
    // The client area below the menu bar at start, and the size up to which the task
    // panel keeps its 300 pixels.
    static constexpr QSize ClientStart{602, 405};
    // A client area of ClientStart, at the top-left corner of a 640 × 480 screen and
    // centred on any other.
    void placeOnScreen(const QRect& screen);
    bool SetUpFilter();  // turns the filter state into the engine's filter; false when the engine refused it
    void SetButtons();   // shows the commands that need a current task only when there is one
    bool hasCurrentTask() const;

    // The one task editor, made at start-up and reused.
    tasks::TTaskEditor* TaskEditor;

    // Runs a command. An error (a dataset error mostly) ends it with the error box; an edit it left
    // unposted is given up, and the buttons follow the list.
    void runCommand(const std::function<void()>& command);

    // Ends the run as Exit does, without the question: open dialogs are given up first.
    void closeWithoutAsking();

    // Command handlers
    void ExitButtonClick() { close(); }
    void RebuildIndexes1Click();
    void ExportTasks1Click();  // the tasks shown, or all, to an iCalendar or CSV file
    void ImportTasks1Click();  // the tasks of an iCalendar file, added as New adds them
    void RemindMe1Click(bool on);
    // A reminder's "Show": the window comes to the front with the task current, unless the
    // filter hides it, which the user is told.
    void ShowReminderTask(long recno);
    void mnuHelpAboutClick();
    // The task commands work on the current task under the filter in force.
    void CallTaskEdit(bool adding);  // fills the editor, shows it and stores what it gives
    void NewButtonClick();
    void EditButtonClick();
    void CloneButtonClick();
    void DeleteButtonClick();
    void FilterbuttonClick();
    void DoneToggleButtonClick();
    void PrintButtonClick();
    void CalendarButtonClick();  // the first task of a chosen day, or of the next day with tasks
    void ActiveGridDblClick();   // the Done? column toggles the mark; any other column edits

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void reopenAfterRebuild();
    void startReminders();
    // An index the engine found damaged during the run is set aside and built anew, once
    // no dialog is open any more (the box that reported the damage among them).
    void repairDamagedIndex();
    bool repairQueued_ = false;
    // Whether a command, a dialog, the first activation or an edit is under way, and an
    // action from outside (a notification, a repair) must wait for it.
    bool busy() const;
    void whenFree(const std::function<void()>& action);
    int commandsRunning_ = 0;
    bool closingWithoutAsking_ = false;
    void showInDateTimeOrder();
    void fillEditor(bool adding);
    void storeEditor(bool adding);
    void nameControls();
    TTransTextButton* commandButton(QWidget* parent, const char* caption, QRect place, ui::ColorValue colour, int height);
};
