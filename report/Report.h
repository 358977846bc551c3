#pragma once

#include "RepDefine.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QWidget;
class TStoreBridge;
class TPopupHelp;

namespace dataset {
class TTable;
}
namespace help {
class TWhatsThisMenu;
}

// The Print Report dialog: the list title and three options, then Print Now (through the
// system's print dialog), Preview, or Printer Setup. The title is kept in QUILL.INI beside
// the program when the dialog is left.
class TReportSetup : public QDialog {
    Q_OBJECT
public:
    TReportSetup(dataset::TTable& table, TStoreBridge& store, QWidget* parent = nullptr);
    ~TReportSetup() override;

    QWidget* ReportContentsPanel;
    QLabel *ReportContentsLabel, *TitleFieldLabel;
    QCheckBox *PrintMemoBox, *PrintCheckBox, *DoubleSpace;
    QLineEdit* TitleField;
    QPushButton *PrintNow, *PreviewButton, *PrintSetup, *HelpButton, *MouseHelpButton, *CancelButton;
    TPopupHelp* PopupHelp1 = nullptr;
    help::TWhatsThisMenu* WhatsThisMenu = nullptr;

    bool ToPrinter = true;
    report::TOrientation PageOrientation = report::TOrientation::poPortrait;  // the printer's, when made
    // What the print dialog asked for beyond the printer: copies, collation, pages.
    int Copies = 1;
    bool Collate = false;
    int FromPage = 0, ToPage = 0;  // 0: every page

    void LoadPreferences();
    bool SavePreferences();
    void PrintNowClick();
    void PreviewButtonClick();
    void PrintSetupClick();
    void CancelButtonClick();
    void DoPrint();

    static QString SettingsFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool printersInstalled();
    bool titleStorable();
    void readOrientation(const QPrinter& printer);

    dataset::TTable& table_;
    TStoreBridge& store_;
    bool saveFailed_ = false;
};
