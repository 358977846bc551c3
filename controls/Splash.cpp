/*
 * Builds the splash and About window in code: a fixed-size frameless dialog covered by a bevelled
 * panel, which holds the effect-label title, the version and platform lines and a hidden OK
 * button. The same object serves both uses: runAsAbout only reveals the button and runs the dialog
 * modally, and the key handler lets Enter close it only then. Each showing re-centres it on the
 * primary screen.
 */
#include "Splash.h"

#include "Effectlb.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// A panel with a single border, a face-coloured border of 5 pixels and a lowered
// inner bevel.
class BevelPanel : public QWidget {
public:
    explicit BevelPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = rect();
        painter.fillRect(r, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // The bevel sits six pixels inside the outer border. Dark top and left lines with light
        // bottom and right lines make it look lowered.
        const QRect bevel = r.adjusted(6, 6, -7, -7);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(bevel.topLeft(), bevel.topRight());
        painter.drawLine(bevel.topLeft(), bevel.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(bevel.bottomLeft(), bevel.bottomRight());
        painter.drawLine(bevel.topRight(), bevel.bottomRight());
    }
};

QLabel* textLabel(QWidget* parent, const QString& text, QRect place, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    QFont f("Arial");
    f.setPixelSize(13);
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

}  // namespace

TSplashform::TSplashform(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    // The size is fixed first because Panel1 below takes rect() as its geometry.
    setFixedSize(467, 275);
    QFont form("Arial");
    form.setPixelSize(11);
    setFont(form);

    Panel1 = new BevelPanel(this);
    Panel1->setGeometry(rect());

    EffectLabel1 = new TEffectLabel(Panel1);
    EffectLabel1->setGeometry(87, 29, 290, 81);
    EffectLabel1->setText("Quillet");
    QFont title("Times New Roman");
    title.setPixelSize(48);
    title.setBold(true);
    title.setItalic(true);
    EffectLabel1->setFont(title);
    EffectLabel1->setFontColour(ui::Black);

    Label4 = textLabel(Panel1, "Version 1.9b", QRect(190, 102, 78, 16), Qt::black);
    Label32bit = textLabel(Panel1, "64-bit version for Linux", QRect(102, 137, 262, 16), Qt::red);
    // Hidden here, but FormCreate shows it again at the end of construction.
    Label32bit->hide();

    OKbutton = new QPushButton("Ok", Panel1);
    OKbutton->setGeometry(344, 219, 89, 33);
    OKbutton->setDefault(true);
    // Hidden until runAsAbout, so the splash has no button.
    OKbutton->hide();
    connect(OKbutton, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

void TSplashform::FormCreate() { Label32bit->show(); }

void TSplashform::runAsAbout() {
    OKbutton->show();
    exec();
}

void TSplashform::showEvent(QShowEvent* event) {
    // Moves the dialog so its centre meets the screen's centre; with no primary screen it stays
    // where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Enter closes the window; having no cancel button, Esc does not.
void TSplashform::keyPressEvent(QKeyEvent* event) {
    // Esc is swallowed before QDialog sees it, since QDialog would otherwise reject the dialog.
    if (event->key() == Qt::Key_Escape) return;
    // In splash mode Enter falls through to QDialog, whose default button is hidden.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OKbutton->isVisible()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
