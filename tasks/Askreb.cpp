#include "Askreb.h"

#include <QLabel>
#include <QPushButton>

namespace tasks {

TAskRebuild::TAskRebuild(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Rebuild Indexes");
    setFixedSize(283, 193);
    QFont f("Arial");
    f.setPixelSize(11);
    setFont(f);
    Label1 = new QLabel("Rebuild Indexes now?", this);
    Label1->setGeometry(24, 23, 207, 21);
    QFont bold("Arial");
    bold.setPixelSize(16);
    bold.setBold(true);
    Label1->setFont(bold);
    OKButton = new QPushButton("OK", this);
    OKButton->setGeometry(21, 138, 54, 33);
    OKButton->setDefault(true);
    HelpButton = new QPushButton("Help", this);
    HelpButton->setGeometry(87, 138, 56, 33);
    HelpButton->setFocusPolicy(Qt::NoFocus);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setGeometry(202, 138, 66, 33);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace tasks
