#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Task Editor": the modal dialog in which a task is typed. It checks and normalises the
// date and time as the user leaves those boxes and refuses OK while either is invalid or
// a box holds a character the task table cannot store. It never touches the table; the
// caller fills the boxes and reads them after OK.
class TTaskEditor : public QDialog {
    Q_OBJECT
public:
    explicit TTaskEditor(QWidget* parent = nullptr);

    QLabel* TaskLabel;
    QLineEdit* Task;
    QCheckBox* IsDone;
    QLineEdit* KeyWords;
    QLineEdit* DateEdit;
    QToolButton* CalendarButton;
    QLabel* DateFormat;
    QLineEdit* TimeEdit;
    QPlainTextEdit* Notes;
    QPushButton *OKButton, *HelpButton, *MouseHelpButton, *CancelButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    bool InputValid = true;

    void DateEditExit();
    void TimeEditExit();
    void CalendarButtonClick();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(QLineEdit& box, const QString& message);
    bool checking_ = false;  // a check is running: the focus it moves raises no further check
};

}  // namespace tasks
