/*
 * Loads a window's help from the resource :/help/<class>.qhelp, decodes it with
 * ReadStoredFormHelp, and moves the texts, colour and wrap width into the component.
 * FormHelpWindows lists the class names for which such resources exist.
 */
#include "FormHelp.h"

#include "Popuphlp.h"
#include "StoredFormHelp.h"

#include <QDir>
#include <QFile>

namespace help {

namespace {

// Where the build puts each window's stored help among the program's resources.
const QString kResourceFolder = QStringLiteral(":/help/");
const QString kSuffix = QStringLiteral(".qhelp");

QByteArray storedHelpOf(const QString& windowClass) {
    QFile file(kResourceFolder + windowClass + kSuffix);
    if (!file.open(QIODevice::ReadOnly)) throw EHelpDataError("no help texts for " + windowClass.toStdString());
    return file.readAll();
}

}  // namespace

void LoadFormHelp(TPopupHelp& component, const QString& windowClass) {
    // The list is cleared first, so a missing resource or a decoding throw leaves it empty rather
    // than holding the previous texts.
    component.HelpText().Clear();
    const QByteArray bytes = storedHelpOf(windowClass);
    StoredFormHelp stored =
        ReadStoredFormHelp({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())});
    component.HelpText() = std::move(stored.HelpText);
    component.setColor(stored.Color);
    component.setMaxWidth(stored.MaxWidth);
}

QStringList FormHelpWindows() {
    QStringList windows;
    // Names come sorted by QDir::Name; chopped drops the suffix, so "TTaskEditor.qhelp" becomes
    // "TTaskEditor".
    for (const QString& file : QDir(kResourceFolder).entryList({"*" + kSuffix}, QDir::Files, QDir::Name))
        windows << file.chopped(kSuffix.size());
    return windows;
}

}  // namespace help
