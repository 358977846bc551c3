#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Quillet");
    window.setCentralWidget(new QLabel("Quillet", &window));
    window.resize(610, 450);
    window.show();
    return app.exec();
}
