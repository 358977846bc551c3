#pragma once

#include "PSpeedButton.h"
#include "RepPreview.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QIODevice;

class TPopupHelp;
namespace help {
class TWhatsThisMenu;
}

// The preview window: the recorded task list one page at a time, zoomed and paged with
// the speed buttons. It shows; it does not print.
class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget* parent = nullptr);
    ~TPreviewForm() override;

    report::TFilePreview* FilePreview1;
    report::TFilePrinter* FilePrinter1;  // kept for printing from the preview; not used
    QScrollArea* ScrollBox1;
    QWidget* Panel2;
    TPSpeedButton *sbZoomIn, *sbZoomOut, *sbZoomPageWidth, *sbZoomPage, *sbPrevPage, *sbNextPage;
    QLabel* PageLabel;
    QPushButton *HelpButton, *MouseHelpButton, *CloseButton;
    TPopupHelp* PopupHelp1 = nullptr;
    help::TWhatsThisMenu* WhatsThisMenu = nullptr;

    // Whether the first activation has shown the first page.
    bool FirstActivationDone() const { return firstActivationDone_; }
    // The stream the preview shows; it stays with the caller.
    void setStream(QIODevice* stream);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void FilePreview1PageChange();
    void FilePreview1ZoomChange();
    void finishPreview();
    // Scrolls the page for Up, Down, Page Up, Page Down, Home and End; false for other keys.
    bool scrollKey(int key);

    bool firstActivation_ = true, firstActivationDone_ = false;
};
