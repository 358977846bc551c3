#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

namespace tasks {

// "Rebuild Indexes now?" with OK, Help and Cancel.
class TAskRebuild : public QDialog {
    Q_OBJECT
public:
    explicit TAskRebuild(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* OKButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;
    TPopupHelp* PopupHelp1;
    help::TWhatsThisMenu* WhatsThisMenu;

    static void HelpButtonClick();  // opens the help at the rebuild's topic
};

}  // namespace tasks
