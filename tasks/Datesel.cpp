/*
 * Builds the date-picking dialog around a calendar whose own navigation bar is hidden. The five
 * step buttons below it change the selected date, and each change of selection refreshes the date
 * label through CalendarChange. An event filter on the calendar's view keeps the mouse off the
 * days of neighbouring months, and activating a day accepts the dialog like OK.
 */
#include "Datesel.h"

#include "DialogParts.h"
#include "Formats.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>

namespace tasks {

TDateSelector::TDateSelector(QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, "Select a Date", 308, 222);
    DateLabel = new QLabel(this);
    DateLabel->setGeometry(0, 3, 266, 17);
    DateLabel->setAlignment(Qt::AlignCenter);
    QFont bold("Arial");
    bold.setPixelSize(13);
    bold.setBold(true);
    DateLabel->setFont(bold);
    DateLabel->setStyleSheet("color: black");
    Calendar = new QCalendarWidget(this);
    Calendar->setGeometry(32, 20, 253, 111);
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The day names and six weeks fit the calendar's place: any month shows whole.
    QFont days("Arial");
    days.setPixelSize(10);
    Calendar->setFont(days);
    // Only the shown month's own days can be picked: the days around it are for looking.
    Calendar->findChild<QAbstractItemView*>()->viewport()->installEventFilter(this);
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    PrevYear = placeButton(this, "", {33, 134, 26, 27}, QStyle::SP_MediaSeekBackward);
    PrevMonth = placeButton(this, "", {61, 134, 26, 27}, QStyle::SP_ArrowLeft);
    CurrentDate = placeButton(this, "Today", {89, 135, 40, 27});
    NextMonth = placeButton(this, "", {132, 135, 26, 27}, QStyle::SP_ArrowRight);
    NextYear = placeButton(this, "", {159, 135, 26, 27}, QStyle::SP_MediaSeekForward);
    OKButton = placeButton(this, "OK", {35, 185, 54, 33});
    // OK is the default button, pressed by Enter when the focused control does not use the key
    // itself.
    OKButton->setDefault(true);
    HelpButton = placeClickOnlyButton(this, "Help", {101, 184, 56, 33});
    MouseHelpButton = placeClickOnlyButton(this, "", {162, 184, 32, 33}, QStyle::SP_TitleBarContextHelpButton);
    CancelButton = placeButton(this, "Cancel", {220, 184, 66, 33});

    nameControls({{DateLabel, "DateLabel"}, {Calendar, "Calendar"}, {PrevYear, "PrevYear"}, {PrevMonth, "PrevMonth"},
                  {CurrentDate, "CurrentDate"}, {NextMonth, "NextMonth"}, {NextYear, "NextYear"}, {OKButton, "OKButton"},
                  {HelpButton, "HelpButton"}, {MouseHelpButton, "MouseHelpButton"}, {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TDateSelector");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {PrevYear, PrevMonth, CurrentDate, NextMonth, NextYear, OKButton, HelpButton,
                                         MouseHelpButton, CancelButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateSelector::CalendarChange);
    connect(PrevYear, &QPushButton::clicked, this, &TDateSelector::PrevYearClick);
    connect(PrevMonth, &QPushButton::clicked, this, &TDateSelector::PrevMonthClick);
    connect(CurrentDate, &QPushButton::clicked, this, &TDateSelector::CurrentDateClick);
    connect(NextMonth, &QPushButton::clicked, this, &TDateSelector::NextMonthClick);
    connect(NextYear, &QPushButton::clicked, this, &TDateSelector::NextYearClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(1004); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the label for the starting selection, since selectionChanged has not fired yet.
    CalendarChange();
}

namespace {

// Whether a cell of the calendar holds a day of the month shown: the first week's row
// ends the month before (its days past the 7th), the last rows start the next (their
// days before the 15th). Row 0 holds the day names.
bool dayOfShownMonth(const QModelIndex& cell) {
    bool isNumber = false;
    const int day = cell.data().toInt(&isNumber);
    // Row 0's day names are not numbers, so events on them are held back too.
    if (!isNumber) return false;
    // A month starting on a Wednesday shows the last three days of the month before, such as 29 to
    // 31, on row 1; each is above 7, so those cells are refused, while 1 to 4 pass.
    if (cell.row() == 1) return day <= 7;
    if (cell.row() >= 5) return day >= 15;
    return true;
}

}  // namespace

bool TDateSelector::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Press, release, double click and move are all held back on such cells, so none of them can
    // start a selection or an activation there.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseMove) {
        auto* view = Calendar->findChild<QAbstractItemView*>();
        // The position is in viewport coordinates, the same ones indexAt takes, because the filter
        // sits on the viewport.
        const QModelIndex cell = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (cell.isValid() && !dayOfShownMonth(cell)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDateSelector::CalendarChange() {
    // A time of midnight only completes the QDateTime the formatter takes.
    DateLabel->setText(ui::FormatDateTime("dddddd", QDateTime(Calendar->selectedDate(), QTime(0, 0))));
}

// The label catches up through selectionChanged, as with the step buttons.
void TDateSelector::CurrentDateClick() { Calendar->setSelectedDate(QDate::currentDate()); }

// QDate's month arithmetic already ends on the last day of a shorter month.
void TDateSelector::stepMonths(int months) { Calendar->setSelectedDate(Calendar->selectedDate().addMonths(months)); }

}  // namespace tasks
