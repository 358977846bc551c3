/*
 * Builds and runs the Export Tasks dialog. The two radio pairs sit in separate group boxes, so
 * each box keeps its own single choice. fileName() is the one place that turns the typed text into
 * a full path with the format's extension, and FormatClick, BrowseButtonClick and OKButtonClick
 * all go through it. OKButtonClick writes that result back into FileName before accepting, so the
 * caller finds the whole path there.
 */
#include "Exportf.h"

#include "DialogParts.h"
#include "SharedRoutines.h"
#include "TaskFileWriter.h"
#include "WhatsThis.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tasks {

namespace {

constexpr int kHelpTopic = 1021;

// Places a 350 by 17 pixel radio button inside the box, at the given distance from the box's top.
QRadioButton* placeRadio(QGroupBox* box, const QString& caption, int top) {
    auto* item = new QRadioButton(caption, box);
    item->setGeometry(10, top, 350, 17);
    return item;
}

}  // namespace

TExportForm::TExportForm(QWidget* parent) : QDialog(parent) {
    setUpDialog(*this, "Export Tasks", 400, 262);
    TasksBox = new QGroupBox("Tasks", this);
    TasksBox->setGeometry(12, 10, 376, 62);
    ShownTasks = placeRadio(TasksBox, "Tasks &shown in the list (with the filter in force)", 18);
    AllTasks = placeRadio(TasksBox, "&All tasks", 38);
    ShownTasks->setChecked(true);
    FormatBox = new QGroupBox("Format", this);
    FormatBox->setGeometry(12, 80, 376, 62);
    IcsFormat = placeRadio(FormatBox, "&iCalendar (.ics), for calendar and task programs", 18);
    CsvFormat = placeRadio(FormatBox, "&CSV (.csv), for spreadsheets", 38);
    IcsFormat->setChecked(true);
    FileNameLabel = placeLabel(this, "&File:", 14, 161);
    FileName = new QLineEdit(QDir::home().filePath("Quillet tasks.ics"), this);
    FileName->setGeometry(48, 157, 250, 21);
    FileNameLabel->setBuddy(FileName);
    BrowseButton = placeButton(this, "&Browse...", {306, 155, 82, 25});
    OKButton = placeButton(this, "OK", {12, 215, 54, 33});
    OKButton->setDefault(true);
    HelpButton = placeClickOnlyButton(this, "Help", {78, 215, 56, 33});
    MouseHelpButton = placeClickOnlyButton(this, "", {140, 215, 32, 33}, QStyle::SP_TitleBarContextHelpButton);
    CancelButton = placeButton(this, "Cancel", {322, 215, 66, 33});
    nameControls({{TasksBox, "TasksBox"}, {ShownTasks, "ShownTasks"}, {AllTasks, "AllTasks"}, {FormatBox, "FormatBox"},
                  {IcsFormat, "IcsFormat"}, {CsvFormat, "CsvFormat"}, {FileNameLabel, "FileNameLabel"},
                  {FileName, "FileName"}, {BrowseButton, "BrowseButton"}, {OKButton, "OKButton"},
                  {HelpButton, "HelpButton"}, {MouseHelpButton, "MouseHelpButton"}, {CancelButton, "CancelButton"}});
    PopupHelp1 = help::CreateFormHelp(*this, "TExportForm");
    WhatsThisMenu = help::BindWhatsThis(*this, *PopupHelp1,
                                        {TasksBox, ShownTasks, AllTasks, FormatBox, IcsFormat, CsvFormat, FileNameLabel,
                                         FileName, BrowseButton, OKButton, HelpButton, MouseHelpButton, CancelButton});
    help::BindHelpButton(*MouseHelpButton, *PopupHelp1);
    // toggled fires both when IcsFormat is checked and when it is unchecked, so choosing either
    // format reruns FormatClick.
    connect(IcsFormat, &QRadioButton::toggled, this, [this] { FormatClick(); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(kHelpTopic); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TExportForm::allTasks() const { return AllTasks->isChecked(); }

QString TExportForm::extension() const { return IcsFormat->isChecked() ? ".ics" : ".csv"; }

// The file name a relative one stands for (the home folder's), ending as the format asks.
QString TExportForm::fileName() const {
    QString name = FileName->text().trimmed();
    if (name.isEmpty()) return {};
    // When FormatOfFileName recognises the name's ending, the last four characters are dropped so
    // that the chosen format's extension replaces them. For example, "list.csv" with iCalendar
    // chosen gives "list.ics" in the home folder. An absolute name keeps its own folder.
    if (FormatOfFileName(name)) name.chop(4);
    return QDir::home().absoluteFilePath(name + extension());
}

// The file name follows the format chosen.
void TExportForm::FormatClick() {
    const QString name = FileName->text().trimmed();
    // An empty box stays empty instead of being filled with a bare extension; otherwise the text
    // becomes the full path, written with the platform's separators.
    if (!name.isEmpty()) FileName->setText(QDir::toNativeSeparators(fileName()));
}

void TExportForm::BrowseButtonClick() {
    const QString filter = IcsFormat->isChecked() ? "iCalendar files (*.ics)" : "CSV files (*.csv)";
    // Confirming an overwrite is left to OKButtonClick, which asks about any file name, whether
    // typed or chosen here.
    const QString chosen = QFileDialog::getSaveFileName(this, "Export Tasks", fileName(), filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) {
        // The radio is set before the text. Its toggle runs FormatClick on the old text, and the
        // explicit FormatClick after setText then normalises the chosen name.
        if (const auto format = FormatOfFileName(chosen))
            (*format == TaskFileFormat::Csv ? CsvFormat : IcsFormat)->setChecked(true);
        FileName->setText(chosen);
        FormatClick();
    }
}

void TExportForm::OKButtonClick() {
    const QString name = fileName();
    if (name.isEmpty()) {
        ShowPlainMessage("Please type the name of the file to export to.");
        FileName->setFocus();
        return;
    }
    // A name that resolves to an existing folder is refused rather than handed on for writing.
    if (QFileInfo(name).isDir()) {
        ShowPlainMessage(name + "\nis a folder. Please add the name of the file to export to.");
        FileName->setFocus();
        return;
    }
    // Declining the replacement leaves the dialog open with the name unchanged.
    if (QFileInfo::exists(name) && !AskConfirm(name + "\nis there already. Replace it?")) return;
    FileName->setText(name);
    accept();
}

}  // namespace tasks
