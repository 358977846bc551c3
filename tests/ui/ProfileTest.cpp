// Settings files: one key of one section read and written the way a user's INI file
// expects, whatever the title holds.

#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file cannot be opened, so a missing file compares as empty
// content.
QString contents(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on after
// a failed open.
void write(const QString& file, const QByteArray& text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

// Covers two fallbacks: no file at all, and a file where the key exists only in another section,
// so a lookup is limited to its own section.
TEST(Profile, AMissingFileOrKeyGivesTheFallback) {
    QTemporaryDir dir;
    const QString file = dir.filePath("QUILL.INI");
    EXPECT_EQ(ui::readProfileString(file, "Report", "ReportTitle", "Quillet"), "Quillet");
    write(file, "[Other]\nReportTitle=Elsewhere\n[Report]\nSomething=else\n");
    EXPECT_EQ(ui::readProfileString(file, "Report", "ReportTitle", "Quillet"), "Quillet");
}

// Section and key names match in any case, CRLF line ends are read, and the value is the whole
// text after the first '=', keeping '=', ';' and brackets.
TEST(Profile, NamesMatchWithoutCaseAndValuesAreRaw) {
    QTemporaryDir dir;
    const QString file = dir.filePath("QUILL.INI");
    write(file, "; my settings\r\n[REPORT]\r\nreporttitle=Week = 12; [draft]\r\n");
    EXPECT_EQ(ui::readProfileString(file, "Report", "ReportTitle", "Quillet"), "Week = 12; [draft]");
}

TEST(Profile, AwkwardTitlesComeBackAsTyped) {
    // Includes the empty title and a title with leading and trailing blanks, which must come back
    // unchanged.
    const QString titles[] = {"a=b", ";semi", "[bracketed]", "\"quoted\"", "Café déjà vu", "  spaced  ", ""};
    for (const QString& title : titles) {
        // A fresh directory for each title keeps one title's write from affecting the next read.
        QTemporaryDir dir;
        const QString file = dir.filePath("QUILL.INI");
        ASSERT_TRUE(ui::writeProfileString(file, "Report", "ReportTitle", title));
        EXPECT_EQ(ui::readProfileString(file, "Report", "ReportTitle", "Quillet"), title) << title.toStdString();
    }
}

// Checks three layouts in turn: an existing key is replaced where it stands, using the caller's
// spelling of the name; a missing section is added at the end after a blank line; a missing key is
// added at the end of its section.
TEST(Profile, WritingKeepsEverythingElse) {
    QTemporaryDir dir;
    const QString file = dir.filePath("QUILL.INI");
    write(file, "; kept\n[Report]\nWidth=3\nReportTitle=Old\n\n[Window]\nLeft=10\n");
    ASSERT_TRUE(ui::writeProfileString(file, "report", "REPORTTITLE", "New"));
    EXPECT_EQ(contents(file), "; kept\n[Report]\nWidth=3\nREPORTTITLE=New\n\n[Window]\nLeft=10\n");
    write(file, "[Window]\nLeft=10\n");
    ASSERT_TRUE(ui::writeProfileString(file, "Report", "ReportTitle", "Added"));
    EXPECT_EQ(contents(file), "[Window]\nLeft=10\n\n[Report]\nReportTitle=Added\n");
    write(file, "[Report]\nWidth=3\n\n[Window]\nLeft=10\n");
    ASSERT_TRUE(ui::writeProfileString(file, "Report", "ReportTitle", "Inside"));
    EXPECT_EQ(contents(file), "[Report]\nWidth=3\nReportTitle=Inside\n\n[Window]\nLeft=10\n");
    // Only the settings file is left in the directory afterward, hidden files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"QUILL.INI"}));
}

TEST(Profile, AnUnwritableFolderIsReported) {
    QString error;
    // Writing into a folder that does not exist returns false and fills the optional error text.
    EXPECT_FALSE(ui::writeProfileString("/nonexistent/folder/QUILL.INI", "Report", "ReportTitle", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
