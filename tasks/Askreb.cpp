/*
 * Lays out the fixed dialog that asks whether to rebuild the indexes and wires its buttons. The
 * form help and its What's This entries are made only after the controls are named, since help
 * texts are found by those names.
 */
#include "Askreb.h"

#include "DialogParts.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QLabel>
#include <QPushButton>

namespace tasks {

TAskRebuild::TAskRebuild(QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, "Rebuild Indexes", 283, 193);
    Label1 = new QLabel("Rebuild Indexes now?", this);
    Label1->setGeometry(24, 23, 207, 21);
    QFont bold("Arial");
    bold.setPixelSize(16);
    bold.setBold(true);
    Label1->setFont(bold);
    OKButton = placeButton(this, "OK", {21, 138, 54, 33});
    OKButton->setDefault(true);
    HelpButton = placeClickOnlyButton(this, "Help", {87, 138, 56, 33});
    CancelButton = placeButton(this, "Cancel", {202, 138, 66, 33});
    nameControls({{Label1, "Label1"}, {OKButton, "OKButton"}, {HelpButton, "HelpButton"}, {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TAskRebuild");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1, {OKButton, HelpButton, CancelButton});
    connect(HelpButton, &QPushButton::clicked, this, &TAskRebuild::HelpButtonClick);
    // OK accepts and Cancel rejects, so the caller tells them apart by the dialog's result; Help
    // leaves the dialog open.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAskRebuild::HelpButtonClick() { ShowHelp(1015); }

}  // namespace tasks
