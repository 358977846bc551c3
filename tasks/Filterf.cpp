/*
 * Builds the Task Filter dialog and converts between its controls and a date choice id. The seven
 * date radios share one QButtonGroup with ids 0 to 6, so dateChoice() answers the checked id
 * directly (-1 if none is checked) and setDateChoice() checks a radio by id. Both OK and Reset
 * close the dialog as accepted, while Cancel rejects it.
 */
#include "Filterf.h"

#include "DialogParts.h"
#include "SharedRoutines.h"
#include "WhatsThis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tasks {

TFilterForm::TFilterForm(QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, "Task Filter", 400, 255);
    DateFilter = new QGroupBox("&Date Filter", this);
    DateFilter->setGeometry(19, 23, 111, 150);
    DateFilterItems = new QButtonGroup(this);
    const char* items[] = {"All Dates",   "Today ",        "Tomorrow",    "Next 7 Days",
                           "Next 30 Days", "Next 365 Days", "Before Today"};
    // Each item sits 18 pixels below the one before it. Item 6, the last, starts at 16 + 6 × 18 =
    // 124, inside the 150-pixel-high box.
    for (int i = 0; i < 7; ++i) {
        auto* item = new QRadioButton(items[i], DateFilter);
        item->setGeometry(8, 16 + i * 18, 100, 17);
        DateFilterItems->addButton(item, i);
    }
    KeysBox = new QGroupBox("&Keys Filter (contains any of the following keys)", this);
    KeysBox->setGeometry(140, 23, 249, 69);
    KeyWords = new QLineEdit(KeysBox);
    KeyWords->setGeometry(6, 23, 238, 21);
    QLabel* label3 = placeLabel(KeysBox, "(separate keys with commas)", 10, 46);
    IncludeDone = new QCheckBox("&Include tasks marked Done", this);
    IncludeDone->setGeometry(143, 120, 155, 17);
    OKButton = placeButton(this, "OK", {18, 208, 54, 33});
    OKButton->setDefault(true);
    HelpButton = placeClickOnlyButton(this, "Help", {84, 208, 56, 33});
    MouseHelpButton = placeClickOnlyButton(this, "", {146, 208, 32, 33}, QStyle::SP_TitleBarContextHelpButton);
    ResetButton = placeButton(this, "&Reset", {212, 207, 89, 33});
    CancelButton = placeButton(this, "Cancel", {326, 207, 66, 33});
    // All Dates starts checked, so dateChoice() has an id even before the caller sets one.
    setDateChoice(0);
    nameControls({{DateFilter, "DateFilter"}, {KeysBox, "KeysBox"}, {KeyWords, "KeyWords"}, {label3, "Label3"},
                  {IncludeDone, "IncludeDone"}, {OKButton, "OKButton"}, {HelpButton, "HelpButton"},
                  {MouseHelpButton, "MouseHelpButton"}, {ResetButton, "ResetButton"}, {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TFilterForm");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {DateFilter, KeysBox, KeyWords, label3, IncludeDone, OKButton, HelpButton,
                                         MouseHelpButton, ResetButton, CancelButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);
    connect(OKButton, &QPushButton::clicked, this, &TFilterForm::OKButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(1018); });
    connect(ResetButton, &QPushButton::clicked, this, &TFilterForm::ResetButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TFilterForm::dateChoice() const { return DateFilterItems->checkedId(); }

void TFilterForm::setDateChoice(int choice) {
    // An id with no button, such as 7, is ignored and leaves the current choice checked.
    if (auto* item = DateFilterItems->button(choice)) item->setChecked(true);
}

void TFilterForm::ResetButtonClick() {
    setDateChoice(0);
    IncludeDone->setChecked(true);
    KeyWords->clear();
    // Accepting here means the caller reads the reset values just as it would after OK.
    accept();
}

// Key words are matched against stored Windows-1252 text; one it cannot hold would
// never match, so it is refused here rather than silently finding nothing.
void TFilterForm::OKButtonClick() {
    // On refusal the dialog stays open; isStorableText is given the field itself as well as its
    // text.
    if (isStorableText(*KeyWords, KeyWords->text())) accept();
}

}  // namespace tasks
