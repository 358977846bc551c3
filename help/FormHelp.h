#pragma once

#include <QStringList>

class TPopupHelp;

namespace help {

// Loads the help texts, popup colour and wrap width the program carries for a window,
// by the window's class name ("TTaskEditor"), into that window's help component.
// Called when the window is created. Texts the program does not carry, or carries
// damaged, leave the component's list empty and throw EHelpDataError.
void LoadFormHelp(TPopupHelp& component, const QString& windowClass);

// The class names of the windows whose help texts the program carries.
QStringList FormHelpWindows();

}  // namespace help
