#include "SharedRoutines.h"

#include "HelpViewer.h"
#include "MessageBoxes.h"
#include "Printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> window;
    return window;
}

QString& programDirectory() {
    static QString directory;
    return directory;
}

QString withSlash(QString directory) { return directory.endsWith('/') ? directory : directory + '/'; }

}  // namespace

bool AskConfirm(const QString& message) {
    return ui::showMessage({"Confirm", message.left(255), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question}) ==
           QMessageBox::Yes;
}

void ShowInformation(const QString& message) {
    ui::showMessage({"Information", message.left(255), QMessageBox::Ok, QMessageBox::Information});
}

void ShowPlainMessage(const QString& message) {
    ui::showMessage({QApplication::applicationDisplayName(), message.left(255), QMessageBox::Ok, QMessageBox::NoIcon});
}

void ShowErrorBox(const QString& message) { ui::errorBox(message); }

void setMainWindow(QWidget* window) { mainWindow() = window; }

void CenterOnMainWindow(QWidget& form) {
    QWidget* main = mainWindow();
    if (!main) return;
    const QRect outer = main->frameGeometry();
    const QSize size = form.frameGeometry().size();
    QPoint place(outer.left() + (outer.width() - size.width()) / 2, outer.top() + (outer.height() - size.height()) / 2);
    // Centred on a window near the screen's edge the form could leave the screen, and
    // its OK and Cancel with it: it is moved to lie wholly on the screen.
    if (QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())));
        place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - size.height())));
    }
    form.move(place);
}

void FitMaximizedWindow(QWidget& form) {
    if (!form.isMaximized() || !form.screen()) return;
    const QRect available = form.screen()->availableGeometry();
    if (available.height() < form.height()) {
        form.setGeometry(form.x(), 0, form.width(), available.height());
    } else if (available.width() < form.width()) {
        form.setGeometry(0, form.y(), available.width(), form.height());
    }
}

// A copy of the program in a folder of the user's own keeps the tasks beside it, as does
// any folder that holds tasks already; an installed program (the package's /usr/bin)
// keeps each user's tasks in the user's data folder.
QString TasksFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    const QString home = QDir::homePath();
    const QString realHome = QDir(home).canonicalPath();
    const bool inHome = !realHome.isEmpty() && realHome != "/" && (program + '/').startsWith(withSlash(realHome));
    if (QFileInfo::exists(program + "/QUILL.DBF") || inHome) return program;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = home + "/.local/share";
    return data + "/quillet";
}

// A data folder made for the user is the user's alone.
QString ProgramDirectory() {
    if (programDirectory().isEmpty()) {
        programDirectory() = TasksFolder();
        if (!QFileInfo::exists(programDirectory()) && QDir().mkpath(programDirectory()))
            QFile::setPermissions(programDirectory(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return withSlash(programDirectory());
}

// The program's own help file comes first, so that an older copy left in the tasks'
// folder by an earlier install cannot stand in for it.
QString HelpFile() {
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString& file : {program + "/QUILL.HLP", QDir::cleanPath(program + "/../share/quillet/QUILL.HLP")})
        if (QFileInfo::exists(file)) return file;
    return ProgramDirectory() + "QUILL.HLP";
}

void setProgramDirectory(const QString& directory) { programDirectory() = directory; }

void SplitText(const QString& text, QChar separator, QStringList& pieces) { pieces += text.split(separator); }

QString TrimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return text.mid(first, last - first);
}

QString PrinterDisplayName() {
    const QStringList printers = ui::printerList();
    const int selected = ui::selectedPrinter();
    if (selected < 0 || selected >= printers.size()) return {};
    const QString entry = printers[selected];
    const qsizetype on = entry.indexOf(" ON ", 0, Qt::CaseInsensitive);
    return on < 0 ? entry : entry.left(on);
}

void ShowHelp(int topic) { ui::showHelpTopic(HelpFile(), topic, mainWindow()); }
