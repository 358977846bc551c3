#pragma once

#include "MessageBoxes.h"
#include "SharedRoutines.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The base of tests that run the program in a folder of its own for each test function:
// the message boxes it shows meanwhile are answered with OK and kept as their texts.
class ProgramFolderTest : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;

    // A new, empty folder as the program's directory, and no box shown yet.
    void useFreshFolder() {
        dir = std::make_unique<QTemporaryDir>();
        setProgramDirectory(dir->path());
        boxes.clear();
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
    }
    void stopAnsweringBoxes() { ui::setMessageHandler({}); }
};
