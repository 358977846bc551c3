/*
 * Builds the preview dialog: a scroll area above a bottom panel that holds the speed buttons, the
 * page label and the help and Close buttons. The scroll area goes to a `TFilePreview`, which shows
 * the stream passed in through `setStream`. The preview is started only once the window is first
 * on screen: it is zoomed to the page width, and the paging buttons are hidden when there are
 * fewer than two pages. After that, page changes rewrite the label and zoom changes redraw the
 * page. Scroll keys work wherever the focus is. Esc and the window manager's close button do
 * nothing, and the preview is finished on `done`, on a close and on destruction.
 */
#include "Preview.h"

#include "DialogParts.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace report;

namespace {

// The panel sits along the bottom, and the scroll area gets the rest of the height: 424 - 41 = 383
// pixels.
constexpr int ClientWidth = 608, ClientHeight = 424, PanelHeight = 41;

}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
    tasks::setUpDialog(*this, QString(), ClientWidth, ClientHeight);
    QFont arial("Arial");
    arial.setPixelSize(13);
    setFont(arial);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(0, 0, ClientWidth, ClientHeight - PanelHeight);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, ClientHeight - PanelHeight, ClientWidth, PanelHeight);

    // Each speed button is 25 pixels square and sits 7 pixels from the panel's top. The callers
    // space them 27 pixels apart, from left 12 to left 147.
    const auto speed = [this](TPSpeedButton::Glyph glyph, int left, const QString& hint) {
        auto* button = new TPSpeedButton(glyph, Panel2);
        button->setGeometry(left, 7, 25, 25);
        button->setToolTip(hint);
        return button;
    };
    sbZoomIn = speed(TPSpeedButton::Glyph::ZoomIn, 12, "Zoom in");
    sbZoomOut = speed(TPSpeedButton::Glyph::ZoomOut, 39, "Zoom out");
    sbZoomPageWidth = speed(TPSpeedButton::Glyph::PageWidth, 66, "Zoom to the page width");
    sbZoomPage = speed(TPSpeedButton::Glyph::WholePage, 93, "Zoom to the whole page");
    sbPrevPage = speed(TPSpeedButton::Glyph::PreviousPage, 120, "Previous page");
    sbNextPage = speed(TPSpeedButton::Glyph::NextPage, 147, "Next page");
    PageLabel = new QLabel("Page 1 of 1", Panel2);
    PageLabel->setGeometry(198, 7, 160, 25);
    HelpButton = tasks::placeButton(Panel2, "Help", {371, 3, 63, 33});
    MouseHelpButton = tasks::placeButton(Panel2, "", {436, 3, 31, 33}, QStyle::SP_TitleBarContextHelpButton);
    CloseButton = tasks::placeButton(Panel2, "Close", {501, 3, 89, 33});
    CloseButton->setDefault(true);
    // Only the push buttons take part in the tab order, because the speed buttons and the scroll
    // area never take focus.
    setTabOrder(HelpButton, MouseHelpButton);
    setTabOrder(MouseHelpButton, CloseButton);
    tasks::nameControls({{ScrollBox1, "ScrollBox1"}, {Panel2, "Panel2"}, {sbZoomIn, "sbZoomIn"},
                         {sbZoomOut, "sbZoomOut"}, {sbZoomPageWidth, "sbZoomPageWidth"}, {sbZoomPage, "sbZoomPage"},
                         {sbPrevPage, "sbPrevPage"}, {sbNextPage, "sbNextPage"}, {PageLabel, "PageLabel"},
                         {HelpButton, "HelpButton"}, {MouseHelpButton, "MouseHelpButton"}, {CloseButton, "CloseButton"}});

    PopupHelp1 = help::CreateFormHelp(*this, "TPreviewForm");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {ScrollBox1, sbZoomIn, sbZoomOut, sbZoomPageWidth, sbZoomPage, sbPrevPage,
                                         sbNextPage, PageLabel, HelpButton, MouseHelpButton, CloseButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);

    FilePreview1 = new TFilePreview(this);
    FilePreview1->setStreamMode(TStreamMode::smUser);
    FilePreview1->setScrollBox(ScrollBox1);
    FilePreview1->setMarginPercent(2.5);
    FilePreview1->setShadowDepth(0);
    // The callbacks receive the preview itself and ignore it. They forward to the form's own
    // handlers.
    FilePreview1->OnPageChange = [this](TFilePreview&) { FilePreview1PageChange(); };
    FilePreview1->OnZoomChange = [this](TFilePreview&) { FilePreview1ZoomChange(); };
    FilePrinter1 = new TFilePrinter(this);
    FilePrinter1->setStreamMode(TStreamMode::smUser);

    connect(sbZoomIn, &QToolButton::clicked, this, [this] { FilePreview1->ZoomIn(); });
    connect(sbZoomOut, &QToolButton::clicked, this, [this] { FilePreview1->ZoomOut(); });
    connect(sbZoomPageWidth, &QToolButton::clicked, this,
            [this] { FilePreview1->setZoomFactor(FilePreview1->ZoomPageWidthFactor()); });
    connect(sbZoomPage, &QToolButton::clicked, this,
            [this] { FilePreview1->setZoomFactor(FilePreview1->ZoomPageFactor()); });
    connect(sbPrevPage, &QToolButton::clicked, this, [this] { FilePreview1->PrevPage(); });
    connect(sbNextPage, &QToolButton::clicked, this, [this] { FilePreview1->NextPage(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(1017); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // The window sees the keys first, whichever of its buttons has the focus.
    for (QWidget* control : {HelpButton, MouseHelpButton, CloseButton}) control->installEventFilter(this);
}

// `finishPreview` calls `Finish` only while the preview is running, so a preview already finished
// by `done` or by a close is left alone here.
TPreviewForm::~TPreviewForm() { finishPreview(); }

void TPreviewForm::setStream(QIODevice* stream) { FilePreview1->setStream(stream); }

void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The guard makes the preview start on the first show only. The zero timer runs `FormActivate`
    // after the show event has returned, once the window is up.
    if (!firstActivation_) return;
    firstActivation_ = false;
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TPreviewForm::FormActivate() {
    FilePreview1->Start();
    // With a single page the paging buttons are useless, so they are hidden rather than disabled.
    if (FilePreview1->Pages() < 2) {
        sbPrevPage->hide();
        sbNextPage->hide();
    }
    // The page-width zoom is applied only after `Start`.
    FilePreview1->setZoomFactor(FilePreview1->ZoomPageWidthFactor());
    firstActivationDone_ = true;
}

void TPreviewForm::FilePreview1PageChange() {
    // The number shown counts from the preview's first page. For example, current page 5 with
    // first page 4 gives "Page 2 of" followed by `Pages()`.
    const int shown = FilePreview1->CurrentPageShown() - FilePreview1->FirstPage() + 1;
    PageLabel->setText(QString("Page %1 of %2").arg(shown).arg(FilePreview1->Pages()));
}

void TPreviewForm::FilePreview1ZoomChange() { FilePreview1->RedrawPage(); }

bool TPreviewForm::scrollKey(int key) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    switch (key) {
        // Each step is clamped to the range from 0 to the bar's maximum. Home and End jump to the
        // two ends.
        case Qt::Key_Up: bar->setValue(std::max(0, bar->value() - bar->singleStep())); return true;
        case Qt::Key_Down: bar->setValue(std::min(bar->maximum(), bar->value() + bar->singleStep())); return true;
        case Qt::Key_PageUp: bar->setValue(std::max(0, bar->value() - bar->pageStep())); return true;
        case Qt::Key_PageDown: bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep())); return true;
        case Qt::Key_Home: bar->setValue(0); return true;
        case Qt::Key_End: bar->setValue(bar->maximum()); return true;
        default: return false;
    }
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified keys are taken. Returning true keeps a scroll key from reaching the
        // focused button, while every other key goes on as usual.
        if (key->modifiers() == Qt::NoModifier && scrollKey(key->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    // The same scroll keys are handled when the window itself gets the key. Esc is swallowed here
    // so that `QDialog` cannot reject the dialog with it.
    if (event->modifiers() == Qt::NoModifier && scrollKey(event->key())) return;
    if (event->key() == Qt::Key_Escape) return;  // the window has no Cancel: Esc does nothing
    QDialog::keyPressEvent(event);
}

// A close button a window manager puts on the window does what Esc does: nothing.
void TPreviewForm::closeEvent(QCloseEvent* event) {
    // Only a close that comes from the window system is refused. A `close()` called from code is
    // not spontaneous and goes through, finishing the preview.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    finishPreview();
    QDialog::closeEvent(event);
}

// Close reaches this through `accept`, so the preview is finished before the dialog ends.
void TPreviewForm::done(int result) {
    finishPreview();
    QDialog::done(result);
}

void TPreviewForm::finishPreview() {
    if (FilePreview1 && FilePreview1->Running()) FilePreview1->Finish();
}
