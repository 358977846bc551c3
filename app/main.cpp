#include "Application.h"
#include "CommandLine.h"
#include "EngineProgress.h"
#include "Main.h"
#include "Splash.h"
#include "TableCursor.h"
#include "TerminationSignals.h"

int main(int argc, char* argv[]) {
    if (const auto status = cli::RunCommandLine(argc, argv)) return *status;
    ui::Application app(argc, argv);
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("System", "Liberation Sans");
    storage::EngineStart();
    ui::installEngineProgress();
    int result = 0;
    {
        auto splash = std::make_unique<TSplashform>();
        splash->show();
        QApplication::processEvents();
        // The application's name, not a display name: that one the X11 platform would
        // append to every window's caption.
        QApplication::setApplicationName("Quillet");
        TMainScreen main;
        ui::onTerminationRequest([&main] { main.closeWithoutAsking(); });
        main.show();
        QApplication::processEvents();
        splash.reset();
        // The window may already have closed: the task table could not be opened.
        if (main.isVisible()) result = QApplication::exec();
        if (main.TableOpenFailed) result = 1;
    }
    storage::EngineStop();
    return result;
}
