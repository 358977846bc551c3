#include "EngineProgress.h"
#include "Main.h"
#include "Splash.h"
#include "TableCursor.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    storage::EngineStart();
    ui::installEngineProgress();
    int result = 0;
    {
        auto splash = std::make_unique<TSplashform>();
        splash->show();
        QApplication::processEvents();
        QApplication::setApplicationDisplayName("Quillet");
        TMainScreen main;
        main.show();
        QApplication::processEvents();
        splash.reset();
        result = QApplication::exec();
    }
    storage::EngineStop();
    return result;
}
