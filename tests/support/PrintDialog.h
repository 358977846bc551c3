#pragma once

#include "NextDialog.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

// Presses the print dialog's own Print button, as a user does: the dialog then checks
// what was chosen (that the file can be written) before it prints. A file that is there
// already is overwritten, as the dialog asks.
inline void pressPrint(QPrintDialog& dialog) {
    const auto* file = dialog.findChild<QLineEdit*>("filename");
    if (file && file->isEnabled() && QFile::exists(file->text()))
        onNext<QMessageBox>([](QMessageBox& question) { question.button(QMessageBox::Yes)->click(); });
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove('&') == "Print") return button->click();
    qWarning("the print dialog has no Print button");
    dialog.reject();
}
