#pragma once

#include <QString>

class QWidget;

// The program's help file: topics, each starting with a line "@topic NUMBER Title"
// followed by its text in simple HTML.
namespace ui {

struct HelpTopic {
    QString title;
    QString html;
};

// The topic of that number in the file; nothing when the file or the topic is missing.
bool readHelpTopic(const QString& file, int topic, HelpTopic& out);

// Shows the topic in a help window, or says plainly that the file or topic is missing.
void showHelpTopic(const QString& file, int topic, QWidget* parent = nullptr);

// The application's help file, set at start-up; help that knows only a topic number
// (the more-help line of a popup help) opens it there.
void setApplicationHelpFile(const QString& file);
QString applicationHelpFile();
void showApplicationHelpTopic(int topic, QWidget* parent = nullptr);

}  // namespace ui
