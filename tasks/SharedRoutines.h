#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Small routines every window of the program uses.

// A Yes/No box captioned "Confirm" with the question icon; true for Yes.
bool AskConfirm(const QString& message);
// An OK box captioned "Information" with the information icon.
void ShowInformation(const QString& message);
// An OK box captioned with the application's title, without an icon.
void ShowPlainMessage(const QString& message);
// The error box: an OK box captioned with the application's title, with the error icon.
void ShowErrorBox(const QString& message);

// The window whose dialogs are centred on it (the main window).
void setMainWindow(QWidget* window);
void CenterOnMainWindow(QWidget& form);
// Fits a maximized window into the screen's client area: the height first, and only when
// the height already fits, the width.
void FitMaximizedWindow(QWidget& form);

// The directory of the tasks, QUILL.INI and the tasks' companions, ending in "/": the
// program file's own when it already holds QUILL.DBF or lies inside the user's home (a
// copy of the program in a folder of one's own), else the user's data folder
// ($XDG_DATA_HOME/quillet, ~/.local/share/quillet by default), made when first needed.
// Tests put their own directory here.
QString ProgramDirectory();
// Where the tasks are kept by that rule, without making the folder.
QString TasksFolder();
void setProgramDirectory(const QString& directory);
// The help file: beside the program, or in the installed program's data folder
// (../share/quillet beside its bin folder), else in the tasks' directory.
QString HelpFile();

// The pieces between the separators, appended to the list (an empty piece counts).
void SplitText(const QString& text, QChar separator, QStringList& pieces);
// Without leading and trailing blanks (code 32 only).
QString TrimSpaces(const QString& text);
// The selected printer's entry, cut before its first " ON "; empty when none is selected.
QString PrinterDisplayName();
// Opens the program's help file at a topic.
void ShowHelp(int topic);
