#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Task Filter": the date window, whether done tasks show and the key words. It holds
// no state between uses; the caller fills it and reads it after OK.
class TFilterForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterForm(QWidget* parent = nullptr);

    QGroupBox* DateFilter;
    QButtonGroup* DateFilterItems;  // ids 0..6 in the order of the items
    QGroupBox* KeysBox;
    QLineEdit* KeyWords;
    QCheckBox* IncludeDone;
    QPushButton *OKButton, *HelpButton, *MouseHelpButton, *ResetButton, *CancelButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    int dateChoice() const;
    void setDateChoice(int choice);

    // Every task again: all dates, done tasks included, no key words; closes with OK.
    void ResetButtonClick();

private:
    void OKButtonClick();
};

}  // namespace tasks
