#pragma once

#include <QApplication>

namespace ui {

// The application object: an error that no handler catches, thrown while an event is
// handled, is shown in the application's error box and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
