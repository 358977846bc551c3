#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TEffectLabel;

// The About window, which also serves as the start-up splash: the embossed product
// name, the version and the platform line; as the About window it shows an OK button.
class TSplashform : public QDialog {
    Q_OBJECT
public:
    explicit TSplashform(QWidget* parent = nullptr);

    // Shows the OK button and runs the window modally, centred on the screen.
    void runAsAbout();

    QWidget* Panel1;
    TEffectLabel* EffectLabel1;
    QLabel* Label4;
    QLabel* Label32bit;
    QPushButton* OKbutton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};
