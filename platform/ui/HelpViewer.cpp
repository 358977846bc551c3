/*
 * Finds one numbered topic in a plain-text help file and shows it in a modal window. The
 * application's help file name lives in a function-local static, so callers that know only a topic
 * number can go through showApplicationHelpTopic. A missing file or topic is reported with
 * informationBox, and no window opens.
 */
#include "HelpViewer.h"

#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

namespace ui {

namespace {

// This is a function-local static, made on first use. It stays empty until setApplicationHelpFile
// is called.
QString& helpFile() {
    static QString file;
    return file;
}

}  // namespace

void setApplicationHelpFile(const QString& file) { helpFile() = file; }

QString applicationHelpFile() { return helpFile(); }

void showApplicationHelpTopic(int topic, QWidget* parent) { showHelpTopic(helpFile(), topic, parent); }

bool readHelpTopic(const QString& file, int topic, HelpTopic& out) {
    QFile help(file);
    if (!help.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&help);
    bool inside = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith("@topic ")) {
            // Reaching the next topic's header after the wanted one means that topic's text is
            // complete.
            if (inside) return true;
            const QString rest = line.mid(7);
            // The first word after "@topic " is the number and the rest is the title: "@topic 12
            // Printing" gives number 12 and title "Printing". A word that is not a number converts
            // to 0.
            inside = rest.section(' ', 0, 0).toInt() == topic;
            if (inside) out = {rest.section(' ', 1), QString()};
        } else if (inside) {
            out.html += line + "\n";
        }
    }
    // This is true when the wanted topic was the file's last one, and false when it never
    // appeared.
    return inside;
}

void showHelpTopic(const QString& file, int topic, QWidget* parent) {
    HelpTopic found;
    if (!QFileInfo::exists(file)) {
        informationBox("The help file " + QFileInfo(file).fileName() + " could not be found.");
        return;
    }
    if (!readHelpTopic(file, topic, found)) {
        informationBox("The help file has no topic " + QString::number(topic) + ".");
        return;
    }
    QDialog window(parent);
    window.setWindowTitle(QApplication::applicationDisplayName() + " Help - " + found.title);
    window.resize(460, 360);
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QTextBrowser(&window);
    text->setHtml("<h3>" + found.title.toHtmlEscaped() + "</h3>" + found.html);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.exec();
}

}  // namespace ui
