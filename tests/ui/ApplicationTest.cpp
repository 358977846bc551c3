// An error no handler catches, thrown while the application handles an event, is shown
// in the error box and the program goes on.

#include "Application.h"
#include "MessageBoxes.h"

#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class Throwing : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("the dataset could not read record 7"); }
};

TEST(Application, AnUncaughtErrorIsShownAndTheProgramGoesOn) {
    int argc = 1;
    char name[] = "quillet";
    char* argv[] = {name, nullptr};
    ui::Application app(argc, argv);
    QApplication::setApplicationName("Quillet");
    std::vector<ui::MessageRequest> shown;
    ui::setMessageHandler([&](const ui::MessageRequest& r) {
        shown.push_back(r);
        return QMessageBox::Ok;
    });
    Throwing widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &press);
    ui::setMessageHandler({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Quillet");
    EXPECT_EQ(shown[0].text, "the dataset could not read record 7");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
}

}  // namespace
