#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Export Tasks": which tasks (those the list shows, or all), the format (iCalendar or
// CSV) and the file. OK closes it only with a file name that ends as the format asks,
// once the user has agreed to replace a file that is there.
class TExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportForm(QWidget* parent = nullptr);

    QGroupBox* TasksBox;
    QRadioButton *ShownTasks, *AllTasks;
    QGroupBox* FormatBox;
    QRadioButton *IcsFormat, *CsvFormat;
    QLabel* FileNameLabel;
    QLineEdit* FileName;
    QPushButton *BrowseButton, *OKButton, *HelpButton, *MouseHelpButton, *CancelButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    bool allTasks() const;
    QString fileName() const;  // the whole path

private:
    void FormatClick();
    void BrowseButtonClick();
    void OKButtonClick();
    QString extension() const;
};

}  // namespace tasks
