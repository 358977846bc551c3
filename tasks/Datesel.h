#pragma once

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Select a Date": a month calendar (weeks from Sunday) with the chosen date in words
// above it and buttons that step by a month or a year or go to today. The caller sets
// and reads the calendar's selected date. Enter, or a double click on a day, is OK.
class TDateSelector : public QDialog {
    Q_OBJECT
public:
    explicit TDateSelector(QWidget* parent = nullptr);

    QLabel* DateLabel;
    QCalendarWidget* Calendar;
    QPushButton *PrevYear, *PrevMonth, *CurrentDate, *NextMonth, *NextYear;
    QPushButton *OKButton, *HelpButton, *MouseHelpButton, *CancelButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    void CalendarChange();
    // Stepping keeps the day, or takes the new month's last day when it is shorter.
    void PrevYearClick() { stepMonths(-12); }
    void PrevMonthClick() { stepMonths(-1); }
    void CurrentDateClick();
    void NextMonthClick() { stepMonths(1); }
    void NextYearClick() { stepMonths(12); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;  // clicks on other months' days

private:
    void stepMonths(int months);
};

}  // namespace tasks
