#include "PopupHelpWindow.h"

#include "ControlHelp.h"
#include "Cp1252.h"
#include "HelpViewer.h"
#include "PopupHelpData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace help {

namespace {

constexpr int kShadow = 6;        // the shadow margin right of and below the box
constexpr int kMarginX = 16;      // the box is the text plus these margins
constexpr int kMarginY = 10;
constexpr int kMoreGap = 3;       // between the box and the foot of the more-help line
constexpr int kMoreMaxLength = 255;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;  // measuring and drawing alike

// The text as the system's word-breaking text measurement and drawing take it: one
// line break for each CR LF pair.
QString drawnText(const QString& text) {
    QString lines = text;
    return lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QFont boldFlipped(QFont font) {
    font.setBold(!font.bold());
    return font;
}

}  // namespace

PopupSettings& SharedSettings() {
    static PopupSettings settings;
    return settings;
}

QSize MeasureHelpText(const QFont& font, const QString& text, int wrapWidth) {
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, wrapWidth, 10), kTextFlags, drawnText(text)).size();
}

QRect PlacePopup(QSize text, int moreHeight, QPoint control, const QRect& screen) {
    const int boxWidth = text.width() + kMarginX;
    const int boxHeight = text.height() + kMarginY + (moreHeight ? kMoreGap + moreHeight : 0);
    const QSize window(boxWidth + kShadow, boxHeight + kShadow);
    int left = control.x() - boxWidth / 2;
    if (left < screen.left()) left = screen.left();
    if (left + window.width() > screen.x() + screen.width())
        left = screen.x() + screen.width() - window.width() - 10;
    int top = control.y() + 8;
    if (top + window.height() > screen.y() + screen.height())
        top = screen.y() + screen.height() - window.height() - 10;
    return {QPoint(left, top), window};
}

// The box itself, at the popup's top-left corner; the popup's own surface around it
// holds the shadow.
class TPopupHelpWindow::PaintBox : public QWidget {
public:
    explicit PaintBox(TPopupHelpWindow* popup) : QWidget(popup), popup_(popup) { setObjectName("PaintBox1"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        popup_->PaintBox1Paint(painter);
    }

private:
    TPopupHelpWindow* popup_;
};

TPopupHelpWindow::TPopupHelpWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), PaintBox1(new PaintBox(this)) {
    setObjectName("PopupHelpWindow");
    setFocusPolicy(Qt::StrongFocus);
}

void TPopupHelpWindow::ShowFor(const TPopupHelpData& record, const QRect& controlRect, const PopupSettings& settings) {
    // A popup still shown gives way to the new one; the activation stays with the popup.
    if (isVisible()) {
        deactivated_ = true;
        CloseHelp();
    }
    // A modal dialog blocks the input of every window that is not its own: over one, the
    // popup belongs to it for as long as it shows.
    QWidget* owner = QApplication::activeModalWidget();
    if (parentWidget() != owner) setParent(owner, windowFlags());
    helpRecord_ = &record;
    controlRect_ = controlRect;
    settings_ = settings;
    FormShow();
    show();
    raise();
    activateWindow();
}

// Measures the text, sizes and places the window, and keeps what lies behind it.
void TPopupHelpWindow::FormShow() {
    if (QApplication::activeWindow() != this) previouslyActive_ = QApplication::activeWindow();
    deactivated_ = false;
    appState_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                        &TPopupHelpWindow::applicationStateChanged);
    text_ = helpRecord_->Text ? dataset::fromCp1252(*helpRecord_->Text) : QString();
    drawnTextRect_ = QRect();
    hasMore_ = helpRecord_->ContextId != 0;
    const QString more = settings_.moreText.left(kMoreMaxLength);
    moreSize_ = hasMore_ ? QFontMetrics(settings_.font).size(Qt::TextSingleLine, more) : QSize(0, 0);
    textSize_ = MeasureHelpText(settings_.font, text_, settings_.wrapWidth);
    QScreen* screen = QGuiApplication::screenAt(controlRect_.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect place = PlacePopup(textSize_, moreSize_.height(), controlRect_.topLeft(), screen->geometry());
    setGeometry(place);
    PaintBox1->setGeometry(0, 0, place.width() - kShadow, place.height() - kShadow);
    behind_ = screen->grabWindow(0, place.x() - screen->geometry().x(), place.y() - screen->geometry().y(),
                                 place.width(), place.height());
}

QSize TPopupHelpWindow::BoxSize() const {
    return {textSize_.width() + kMarginX, textSize_.height() + kMarginY + moreSize_.height()};
}

// What lay behind, and over it the shadow: from (6, 6), every other pixel made black
// in a checkerboard that starts with a kept pixel at the window's corner.
void TPopupHelpWindow::paintEvent(QPaintEvent*) {
    const QSize box = BoxSize();
    QPainter painter(this);
    painter.drawPixmap(0, 0, behind_);
    painter.setPen(Qt::black);
    for (int y = kShadow; y < height(); ++y)
        for (int x = kShadow + (kShadow + y + 1) % 2; x < width(); x += 2)
            if (x >= box.width() || y >= box.height()) painter.drawPoint(x, y);
}

// A black frame round a box of the fill colour, the text wrapped as measured and, when
// the record has a help topic, the more-help line in the other weight at the foot.
void TPopupHelpWindow::PaintBox1Paint(QPainter& painter) {
    const QSize box = BoxSize();
    painter.setFont(settings_.font);
    painter.setPen(Qt::black);
    painter.setBrush(settings_.colour);
    painter.drawRect(0, 0, box.width() - 1, box.height() - 1);
    // Wrapped at the width it was measured at, with the same font and flags, the text
    // breaks into the lines it was measured in: its box holds it whole. A word wider than
    // that width runs on into the box made wide enough for it.
    painter.drawText(QRect(8, 4, settings_.wrapWidth, textSize_.height()), kTextFlags | Qt::TextDontClip,
                     drawnText(text_), &drawnTextRect_);
    if (!hasMore_) return;
    painter.setFont(boldFlipped(settings_.font));
    painter.drawText(QRect(0, 0, textSize_.width() + 8, box.height() - 2), Qt::AlignRight | Qt::AlignBottom,
                     settings_.moreText.left(kMoreMaxLength));
}

// Where a click opens the help topic: the more-help line's measured size, up to the
// corner at which it is drawn.
QRect TPopupHelpWindow::moreLine() const {
    const QPoint corner(textSize_.width() + 8, BoxSize().height() - 2);
    return QRect(corner - QPoint(moreSize_.width(), moreSize_.height()), corner);
}

void TPopupHelpWindow::openMoreHelp() {
    const int topic = helpRecord_->ContextId;
    QWidget* parent = previouslyActive_;
    CloseHelp();
    ui::showApplicationHelpTopic(topic, parent);
}

void TPopupHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (hasMore_ && event->key() == Qt::Key_F1) return openMoreHelp();
    CloseHelp();
}

void TPopupHelpWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (hasMore_ && moreLine().contains(event->position().toPoint())) return openMoreHelp();
    CloseHelp();
}

void TPopupHelpWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !closing_ && !isActiveWindow()) {
        deactivated_ = true;
        CloseHelp();
    }
}

void TPopupHelpWindow::applicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) CloseHelp();
}

// Hiding takes the activation away from the popup: that is not a deactivation.
void TPopupHelpWindow::CloseHelp() {
    closing_ = true;
    hide();
    closing_ = false;
}

// Frees the text, hands the activation back to the window it was taken from (unless
// another window took it; once the platform has settled the hiding) and ends the help
// episode.
void TPopupHelpWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    disconnect(appState_);
    text_.clear();
    behind_ = QPixmap();
    if (!deactivated_ && previouslyActive_)
        QMetaObject::invokeMethod(previouslyActive_, &QWidget::activateWindow, Qt::QueuedConnection);
    if (settings_.onHelpDone) settings_.onHelpDone(this);
}

TPopupHelpWindow& SharedPopup() {
    static QPointer<TPopupHelpWindow> popup;
    if (!popup) popup = new TPopupHelpWindow;
    return *popup;
}

bool PopupControlHelp(QWidget* control) {
    const ControlHelp found = FindControlHelp(control);
    if (!found.record) return false;
    found.placedFrom->window()->raise();
    const QRect place(found.placedFrom->mapToGlobal(QPoint(0, 0)), found.placedFrom->size());
    SharedPopup().ShowFor(*found.record, place, SharedSettings());
    return true;
}

}  // namespace help
