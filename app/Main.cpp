/*
 * Builds and runs the main window. The constructor lays out the buttons and the split task panel
 * with grid and notes memo. It also wires the table, data source and store bridge that the grid,
 * memo and other windows share. The table opens only after the first Show, in FormActivate, which
 * sets the date-time order, fits the grid, applies the filter and starts the reminders. Until then
 * FirstActivation holds back the keys, the task panel's resizing and the exit question. Buttons go
 * through runCommand; outside actions such as an index repair wait in whenFree until busy() is
 * false. reopenAfterRebuild opens the table again after a rebuild.
 */
#include "Main.h"

#include "Askreb.h"
#include "DialogParts.h"
#include "DisplayFields.h"
#include "Formats.h"
#include "HelpViewer.h"
#include "IndexRepair.h"
#include "Irebuild.h"
#include "MenuHelp.h"
#include "ResultCode.h"
#include "SharedRoutines.h"
#include "Splash.h"
#include "TaskFilter.h"
#include "WhatsThis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// The window's background tile, drawn here: a quiet woven pattern.
QPixmap backgroundTile() {
    // A 128-pixel square in light grey. Lines start every 8 pixels along the top and run 64 pixels
    // sideways to the bottom in both directions, and anything past the edge is clipped.
    QPixmap tile(128, 128);
    tile.fill(QColor(192, 192, 192));
    QPainter p(&tile);
    p.setPen(QColor(176, 176, 184));
    for (int i = 0; i < 128; i += 8) {
        p.drawLine(i, 0, i + 64, 128);
        p.drawLine(i + 64, 0, i, 128);
    }
    return tile;
}

// Sizes are in pixels rather than points, so the text keeps to the window's fixed pixel layout.
QFont arial(int pixelSize, bool bold = false) {
    QFont f("Arial");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QLabel* titleLabel(QWidget* parent, QRect place, const QColor& colour) {
    auto* label = new QLabel("Quillet for Linux", parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    QFont f("Times New Roman");
    f.setPixelSize(48);
    f.setBold(true);
    f.setItalic(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

}  // namespace

TMainScreen::TMainScreen(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Quillet");
    setFont(arial(11));
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The filter paints the background tile under the client area; see eventFilter.
    client->installEventFilter(this);
    BrushImage = backgroundTile();

    Panel1 = new QWidget(client);
    // Fixed pixel geometries keep the buttons in one row within the 602-pixel client width; the
    // last argument is the caption's font pixel size.
    EditButton = commandButton(Panel1, "&Edit", {8, 6, 64, 25}, ui::Blue, 19);
    NewButton = commandButton(Panel1, "&New", {90, 6, 64, 25}, ui::Green, 19);
    CloneButton = commandButton(Panel1, "&Clone", {166, 6, 75, 25}, ui::Yellow, 19);
    DeleteButton = commandButton(Panel1, "&Delete", {251, 6, 76, 25}, ui::Red, 19);
    Filterbutton = commandButton(Panel1, "F&ilter", {337, 6, 68, 25}, ui::Purple, 19);
    DoneToggleButton = commandButton(Panel1, "D&one", {419, 6, 64, 25}, ui::Maroon, 19);
    PrintButton = commandButton(Panel1, "&Print", {501, 6, 64, 25}, ui::Grey, 19);
    CalendarButton = tasks::placeCalendarButton(Panel1, {573, 4, 24, 24});
    CalendarButton->setFocusPolicy(Qt::NoFocus);

    Panel2 = new QWidget(client);
    Helpbutton = commandButton(Panel2, "&Help", {9, 6, 64, 25}, ui::White, 21);
    MouseHelpbutton = commandButton(Panel2, "?", {90, 6, 64, 25}, ui::White, 21);
    // Panel3 holds Exit and is kept against the right edge of Panel2 by resizeEvent.
    Panel3 = new QWidget(Panel2);
    ExitButton = commandButton(Panel3, "E&xit", {7, 5, 75, 25}, ui::White, 21);

    // Two labels, black and white, are set a few pixels apart and overlap, so the white title
    // appears with a dark shadow.
    SplashLabel1 = titleLabel(client, {108, 117, 390, 120}, Qt::black);
    SplashLabel2 = titleLabel(client, {105, 118, 400, 99}, Qt::white);

    TaskPanel = new QFrame(client);
    static_cast<QFrame*>(TaskPanel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TaskPanel->setGeometry(15, 49, 572, 301);
    // Hidden until FormActivate has opened the table, so at start only the title shows.
    TaskPanel->hide();
    PaneSplit1 = new TPaneSplit(TaskPanel);
    PaneSplit1->setOrientation(TSplitOrientation::spHorz);
    PaneSplit1->setBarWidth(4);
    PaneSplit1->setBorderStyle(TSplitBorderStyle::bsNone);
    auto* fill = new QVBoxLayout(TaskPanel);
    fill->setContentsMargins(1, 1, 1, 1);
    fill->addWidget(PaneSplit1);
    PaneSplit1->setBarPosition(208);

    ActiveGrid = new dataset::TDBGrid;
    PaneSplit1->pane(0)->setWidget(ActiveGrid);
    auto* lower = new QWidget;
    auto* notesLayout = new QVBoxLayout(lower);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    Panel4 = new QLabel("  Notes");
    Panel4->setFixedHeight(22);
    ActiveNotes = new dataset::TDBMemo;
    ActiveNotes->DataField = "NOTE";
    // The caption and the memo fit the pane at its start size: the memo scrolls its own
    // text, and the pane needs no scroll bar of its own.
    ActiveNotes->setMinimumHeight(24);
    notesLayout->addWidget(Panel4);
    notesLayout->addWidget(ActiveNotes);
    PaneSplit1->pane(1)->setWidget(lower);

    // The same wiring order as the command-line table. The grid and the memo then read through
    // this one data source.
    TodoTable.TableName = "QUILL.DBF";
    tasks::defineDisplayFields(TodoTable);
    TodoDataSource.setDataSet(&TodoTable);
    TodoStore.setDataSource(&TodoDataSource);
    StoreEnv1.setDeleted(true);
    ActiveGrid->setDataSource(&TodoDataSource);
    ActiveNotes->setDataSource(&TodoDataSource);

    QMenu* file = menuBar()->addMenu("&File");
    connect(file->addAction("&Rebuild Indexes"), &QAction::triggered, this, [this] { RebuildIndexes1Click(); });
    RemindMe1 = file->addAction("Remind &Me of Due Tasks");
    RemindMe1->setObjectName("RemindMe1");
    RemindMe1->setCheckable(true);
    RemindMe1->setEnabled(false);  // until the reminders start with the list
    connect(RemindMe1, &QAction::toggled, this, [this](bool on) { RemindMe1Click(on); });
    file->addSeparator();
    ExportTasks1 = file->addAction("&Export Tasks...");
    ExportTasks1->setObjectName("ExportTasks1");
    // Export and Import go through runCommand like the buttons, so their errors end the same way.
    connect(ExportTasks1, &QAction::triggered, this, [this] { runCommand([this] { ExportTasks1Click(); }); });
    ImportTasks1 = file->addAction("&Import Tasks...");
    ImportTasks1->setObjectName("ImportTasks1");
    connect(ImportTasks1, &QAction::triggered, this, [this] { runCommand([this] { ImportTasks1Click(); }); });
    file->addSeparator();
    connect(file->addAction("e&Xit"), &QAction::triggered, this, [this] { close(); });
    QMenu* help = menuBar()->addMenu("&Help");
    connect(help->addAction("&Contents"), &QAction::triggered, this, [] { ShowHelp(1009); });
    connect(help->addAction("&About"), &QAction::triggered, this, [this] { mnuHelpAboutClick(); });

    connect(ExitButton, &QAbstractButton::clicked, this, [this] { ExitButtonClick(); });
    connect(Helpbutton, &QAbstractButton::clicked, this, [] { ShowHelp(1009); });
    connect(NewButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { NewButtonClick(); }); });
    connect(EditButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { EditButtonClick(); }); });
    connect(CloneButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { CloneButtonClick(); }); });
    connect(DeleteButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { DeleteButtonClick(); }); });
    connect(Filterbutton, &QAbstractButton::clicked, this, [this] { runCommand([this] { FilterbuttonClick(); }); });
    connect(DoneToggleButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { DoneToggleButtonClick(); }); });
    connect(PrintButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { PrintButtonClick(); }); });
    connect(CalendarButton, &QAbstractButton::clicked, this, [this] { runCommand([this] { CalendarButtonClick(); }); });
    connect(ActiveGrid, &dataset::TDBGrid::OnDblClick, this, [this] { runCommand([this] { ActiveGridDblClick(); }); });
    nameControls();
    PopupHelp1 = help::CreateFormHelp(*this, "TMainScreen");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {EditButton, NewButton, CloneButton, DeleteButton, Filterbutton,
                                         DoneToggleButton, PrintButton, CalendarButton, Helpbutton, MouseHelpbutton,
                                         ExitButton, ActiveGrid, ActiveNotes});
    help::BindHelpButton(*MouseHelpbutton, *PopupHelp1);
    BindMenuHelp(*file, *PopupHelp1, *WhatsThisMenu);
    TaskEditor = new tasks::TTaskEditor(this);
    Notifications = std::make_unique<ui::DesktopNotifications>();
    ReminderClock = std::make_unique<tasks::Clock>();
    // Installed on the whole application, so key presses in child widgets reach eventFilter first;
    // the destructor removes it.
    qApp->installEventFilter(this);
    // The storage layer may report damage many times. exchange sets repairQueued_ and returns its
    // old value, so only the first report queues a repair until repairDamagedIndex clears the
    // flag. The zero-delay timer runs the repair from the event loop rather than inside the
    // storage call that found the damage.
    storage::SetIndexDamageHandler([this] {
        if (std::exchange(repairQueued_, true)) return;
        QTimer::singleShot(0, this, [this] { repairDamagedIndex(); });
    });
    FormCreate();
}

TMainScreen::~TMainScreen() {
    // The damage handler and the event filter both reach this window, so they are removed before
    // anything else is torn down.
    storage::SetIndexDamageHandler({});
    qApp->removeEventFilter(this);
    if (Reminders) Reminders->Stop();
    // What fails here is told, and the run still ends: every saved task is on disk already.
    try {
        // The views and the bridge let go of the data source before the table closes.
        ActiveGrid->setDataSource(nullptr);
        ActiveNotes->setDataSource(nullptr);
        TodoStore.setDataSource(nullptr);
        TodoTable.Close();
    } catch (const std::exception& e) {
        ShowInformation(tasks::WithoutProgramDirectory(QString::fromStdString(e.what())));
    }
}

TTransTextButton* TMainScreen::commandButton(QWidget* parent, const char* caption, QRect place, ui::ColorValue colour,
                                             int height) {
    auto* button = new TTransTextButton(parent);
    button->setGeometry(place);
    button->setText(caption);
    button->setColorFont(colour);
    button->setColorHilite(ui::Silver);
    button->setFont(arial(height, true));
    return button;
}

void TMainScreen::nameControls() {
    tasks::nameControls({{Panel1, "Panel1"}, {EditButton, "EditButton"}, {NewButton, "NewButton"},
                         {CloneButton, "CloneButton"}, {DeleteButton, "DeleteButton"}, {Filterbutton, "Filterbutton"},
                         {DoneToggleButton, "DoneToggleButton"}, {PrintButton, "PrintButton"},
                         {CalendarButton, "CalendarButton"}, {Panel2, "Panel2"}, {Helpbutton, "Helpbutton"},
                         {MouseHelpbutton, "MouseHelpbutton"}, {Panel3, "Panel3"}, {ExitButton, "ExitButton"},
                         {TaskPanel, "TaskPanel"}, {PaneSplit1, "PaneSplit1"}, {ActiveGrid, "ActiveGrid"},
                         {Panel4, "Panel4"}, {ActiveNotes, "ActiveNotes"}, {SplashLabel1, "SplashLabel1"},
                         {SplashLabel2, "SplashLabel2"}});
}

void TMainScreen::FormCreate() {
    ui::Formats::setShortDateFormat("mm/dd/yyyy");
    FirstActivation = true;
    placeOnScreen(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    FilterDateChoice = 0;
    FilterIncludeDone = true;
    FilterKeyWords.clear();
    setMainWindow(this);
    ui::setApplicationHelpFile(HelpFile());
}

// The window manager draws the frame and the caption; the window itself is the menu
// bar and the client area below it, which the layout counts on being 602 × 405.
void TMainScreen::placeOnScreen(const QRect& screen) {
    // The window size is the client area plus the menu bar's height: 602 × 430 with a 25-pixel
    // bar.
    const QSize start(ClientStart.width(), ClientStart.height() + menuBar()->sizeHint().height());
    if (size() != start) resize(start);
    // On a 640 × 480 screen the window sits in the corner. On a 1920 × 1080 screen a 602 × 430
    // window goes to (659, 325).
    if (screen.width() == 640 && screen.height() == 480) move(0, 0);
    else move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

bool TMainScreen::event(QEvent* event) {
    // The opening is left to the event loop so that the window is painted first. FormActivate
    // checks FirstActivation again, since Show can arrive more than once before it runs.
    if (event->type() == QEvent::Show && FirstActivation)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    if (event->type() == QEvent::WindowActivate) update();
    return QMainWindow::event(event);
}

void TMainScreen::FormActivate() {
    if (!FirstActivation) return;
    // Tag stays -1 while the table opens; showInDateTimeOrder sets it to 0 once the order is
    // chosen.
    TodoTable.Tag = -1;
    if (!tasks::OpenTaskTable(Store)) {
        // TableOpenFailed keeps repairDamagedIndex from acting. close() is accepted without a
        // question because FirstActivation is still true.
        TableOpenFailed = true;
        close();
        return;
    }
    showInDateTimeOrder();
    // The grid is measured where it is shown, so the panel appears before it is fitted.
    TaskPanel->show();
    PaneSplit1->setBarPosition(208);
    // processEvents lets the shown panel and splitter take their sizes before AdjustGrid measures
    // the grid.
    QApplication::processEvents();
    AdjustGrid();
    SetUpFilter();
    QApplication::processEvents();
    SetButtons();
    // Cleared only after the list is filtered and the buttons are set, so keys and the exit
    // question work only with a working list.
    FirstActivation = false;
    startReminders();
}

// The tasks in date and time order, read afresh.
void TMainScreen::showInDateTimeOrder() {
    TodoStore.SetOrder(TodoStore.TagArea("DATETIME"));
    TodoTable.Tag = 0;
    TodoTable.Refresh();
    QApplication::processEvents();
}

// Narrows the Task column until every column is fully visible (150 steps at most).
void TMainScreen::AdjustGrid() {
    dataset::TField* desc = TodoTable.FindField("ShowDesc");
    if (!desc) return;
    // True when there are no columns, or when the last column's right edge lies within the
    // viewport.
    auto allVisible = [&] {
        const int columns = ActiveGrid->model()->columnCount();
        return columns == 0 || ActiveGrid->columnViewportPosition(columns - 1) + ActiveGrid->columnWidth(columns - 1) <=
                                   ActiveGrid->viewport()->width();
    };
    // Each step takes one from the Task field's DisplayWidth and rebuilds the columns. It stops
    // once everything fits, at a width of 1, or after 150 steps.
    for (int step = 0; step < 150 && !allVisible() && desc->DisplayWidth > 1; ++step) {
        desc->DisplayWidth -= 1;
        ActiveGrid->refreshColumns();
    }
}

bool TMainScreen::SetUpFilter() {
    // Built from the three filter settings and today's date, so any date choice is worked out
    // against the day the filter is set.
    const QString e =
        tasks::filterExpression({FilterDateChoice, FilterIncludeDone, FilterKeyWords}, QDate::currentDate());
    TodoStore.QueryTest(e);
    // A filter the engine refuses leaves the previous one in force, which the user must
    // know about.
    const bool applied = TodoStore.Query(e) || !TodoTable.Active();
    if (!applied)
        ShowInformation("The filter could not be applied, so the list still shows the tasks of the previous "
                        "filter. Please use fewer or shorter key words.");
    SetButtons();
    return applied;
}

void TMainScreen::SetButtons() {
    const long count = TodoStore.RecCount();
    const long recno = TodoStore.RecNo();
    // Going to the current record again puts it back in view. Only a number within 1..count is
    // tried, so an empty list with count 0 skips this.
    if (recno > 0 && count >= recno) {
        try {
            TodoStore.Go(recno);
        } catch (const std::exception&) {
            // The record is only put back in view; a failure leaves the list as it is.
        }
    }
    // The commands that work on a task show only when there is a current one; New is always shown
    // and enabled.
    const bool current = hasCurrentTask();
    for (QWidget* w : std::initializer_list<QWidget*>{EditButton, DeleteButton, DoneToggleButton, CloneButton,
                                                       CalendarButton, PrintButton})
        w->setVisible(current);
    NewButton->setEnabled(true);
    NewButton->setVisible(true);
}

bool TMainScreen::hasCurrentTask() const {
    // Eof and Bof together mean that no record is current, for example after a filter leaves
    // nothing.
    return TodoTable.Active() && !TodoTable.IsEmpty() && !(TodoTable.Eof() && TodoTable.Bof());
}

void TMainScreen::closeEvent(QCloseEvent* event) {
    // No question is asked before the first activation (a failed opening included) or after
    // closeWithoutAsking.
    if (FirstActivation || closingWithoutAsking_ || AskConfirm("Exit program?")) event->accept();
    else event->ignore();
}

void TMainScreen::closeWithoutAsking() {
    bool dialogsOpen = false;
    // Every visible dialog among the top-level windows is rejected.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
            dialog->reject();
            dialogsOpen = true;
        }
    auto closeNow = [this] {
        closingWithoutAsking_ = true;
        close();
    };
    // Open dialogs' own loops end first: the window closes once control is back in the
    // main loop. Without dialogs it closes at once (the session may end right after).
    if (dialogsOpen) QMetaObject::invokeMethod(this, closeNow, Qt::QueuedConnection);
    else closeNow();
}

void TMainScreen::paintEvent(QPaintEvent* event) { QMainWindow::paintEvent(event); }

// The client area is tiled with the background bitmap; keys are seen here first.
bool TMainScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Paint) {
        QPainter painter(centralWidget());
        for (int y = 0; y < height(); y += BrushImage.height())
            for (int x = 0; x < width(); x += BrushImage.width()) painter.drawPixmap(x, y, BrushImage);
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == ActiveNotes->viewport()) {
        runCommand([this] { ActiveGridDblClick(); });
        return true;
    }
    // The window's keys act only while it has the focus: not in a dialog, nor in a menu.
    const bool keysAreOurs = isActiveWindow() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    if (event->type() == QEvent::KeyPress && keysAreOurs && !FirstActivation) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypadPlus = key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Insert || keypadPlus) && NewButton->isVisible()) NewButton->click();
        else if (key->key() == Qt::Key_Delete && DeleteButton->isVisible()) DeleteButton->click();
        else if (key->key() == Qt::Key_X && (key->modifiers() & Qt::AltModifier)) close();
        else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched == ActiveGrid &&
                 EditButton->isVisible())
            EditButton->click();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainScreen::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Placed from the window size less the menu bar: Panel1 takes the top 39 pixels, Panel2 the
    // bottom 37, and Panel3 the right 99 of Panel2.
    const int clientWidth = width(), clientHeight = height() - menuBar()->height();
    Panel1->setGeometry(0, 0, clientWidth, 39);
    Panel2->setGeometry(0, clientHeight - 37, clientWidth, 37);
    Panel3->setGeometry(Panel2->width() - 99, 0, 99, 37);
    // Before the first activation only the button panels are placed; the task panel is sized once
    // the table is open.
    if (FirstActivation) return;
    FitMaximizedWindow(*this);
    // The central widget follows the window later; its size now is the window's less the menu.
    const QSize client(width(), height() - menuBar()->height());
    // The panel keeps its 300 pixels while the client area is no taller than at start.
    const int panelHeight = client.height() <= ClientStart.height() ? 300 : client.height() - 100;
    // The width keeps equal margins on both sides, so a 602-wide client with x 15 gives 572, as at
    // start. A client 505 tall gives a 405-pixel panel.
    TaskPanel->resize(client.width() - 2 * TaskPanel->x(), panelHeight);
}

void TMainScreen::RebuildIndexes1Click() {
    tasks::TAskRebuild ask;
    if (ask.exec() != QDialog::Accepted) return;  // cancelled: nothing was done, nothing to report
    // A failed rebuild skips the "Done!" box but still reopens the table.
    if (!tasks::RunIndexRebuild(Store, true)) return reopenAfterRebuild();
    ShowInformation("Done!");
    reopenAfterRebuild();
}

void TMainScreen::reopenAfterRebuild() {
    update();
    // Tag -1 while opening, as in FormActivate.
    TodoTable.Tag = -1;
    if (!tasks::OpenTaskTable(Store)) {
        FirstActivation = true;  // nothing left to ask about
        TableOpenFailed = true;
        close();
        return;
    }
    showInDateTimeOrder();
    SetUpFilter();
    QApplication::processEvents();
    SetButtons();
    // The reminders learn that the list was opened afresh.
    if (Reminders) Reminders->TasksChanged();
}

bool TMainScreen::busy() const {
    // A table in any state other than Browse means an edit or insert is pending.
    return commandsRunning_ > 0 || FirstActivation || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget() || TodoTable.state() != dataset::TTable::State::Browse;
}

// Runs the action once nothing else is under way: no command (a New half done, a
// dialog's own loop), no first activation, no edit. The window that closes takes the
// timer with it.
void TMainScreen::whenFree(const std::function<void()>& action) {
    // While busy, it checks again every 100 ms; the action itself runs once, when busy() is first
    // false.
    if (!busy()) return action();
    QTimer::singleShot(100, this, [this, action] { whenFree(action); });
}

void TMainScreen::repairDamagedIndex() {
    // After the window has closed over a failed opening, no repair is attempted.
    if (TableOpenFailed) return;
    whenFree([this] {
        // Cleared first, so damage reported during this repair queues another round.
        repairQueued_ = false;
        const QString damage = QString::fromStdString(storage::TakeIndexDamage());
        if (damage.isEmpty()) return;  // the opening answered it itself
        QString aside;
        // aside receives a text that goes into the message shown after a successful rebuild. The
        // table is reopened whether or not the rebuild succeeded.
        if (tasks::SetIndexAsideAndRebuild(Store, aside))
            ShowInformation(tasks::IndexRebuiltBecause(tasks::WithoutProgramDirectory(damage), aside));
        reopenAfterRebuild();
    });
}

void TMainScreen::mnuHelpAboutClick() {
    TSplashform about;
    about.runAsAbout();
}
