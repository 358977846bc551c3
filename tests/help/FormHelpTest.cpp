// The help texts the program carries for each window: loaded as its component's list
// with its colour and wrap width, every text as the window's help source gives it, and
// stored so that reading and writing them again gives back the same bytes.

#include "FormHelp.h"
#include "HelpBytes.h"
#include "HelpSourceFile.h"
#include "Popuphlp.h"

#include <QFile>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using helptest::Bytes;

// Opens the stored help from the Qt resource ":/help/<window>.qhelp". If the resource cannot be
// opened it returns an empty vector, which the round-trip tests reject before they compare
// anything.
Bytes storedBytesOf(const QString& window) {
    QFile file(":/help/" + window + ".qhelp");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

// Reads the source file in binary mode so CR LF pairs reach the parser as they are. A file that
// cannot be opened yields an empty string, which the caller rejects.
std::string sourceOf(const QString& window) {
    std::ifstream in(std::string(HELP_SOURCE_DIR) + "/" + window.toStdString() + ".txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the entries whose record has a text. It dereferences every record, so each entry must
// have one, as the record test below asserts for the stored windows.
int textCount(const help::TPopupHelpText& text) {
    int count = 0;
    for (int i = 0; i < text.Count(); ++i) count += text.Record(i)->Text.has_value();
    return count;
}

// Expected values for one window. `entries` counts every list entry, including those without text,
// and `texts` counts only those that carry one.
struct WindowCase {
    const char* window;
    int entries;
    int texts;
    uint32_t color;
    uint16_t maxWidth;
};

// The order must match FormHelpWindows() exactly, because the first test compares whole lists. Two
// colour and width pairs occur: 0x00FFFF80 with 300, and 0x00E8FFFF with 200 for TPreviewForm and
// TReportSetup.
const WindowCase kWindows[] = {
    {"TAskRebuild", 9, 4, 0x00FFFF80, 300},   {"TDateSelector", 14, 9, 0x00FFFF80, 300},
    {"TExportForm", 16, 12, 0x00FFFF80, 300}, {"TFilterForm", 13, 8, 0x00FFFF80, 300},
    {"TImportTasks", 6, 3, 0x00FFFF80, 300},  {"TMainScreen", 52, 15, 0x00FFFF80, 300},
    {"TPreviewForm", 17, 8, 0x00E8FFFF, 200}, {"TReportSetup", 18, 10, 0x00E8FFFF, 200},
    {"TTaskEditor", 21, 15, 0x00FFFF80, 300},
};

// Comparing the whole QStringList makes order, duplicates and extra windows all count.
TEST(FormHelp, EveryWindowHasItsTexts) {
    QStringList expected;
    for (const WindowCase& w : kWindows) expected << w.window;
    EXPECT_EQ(help::FormHelpWindows(), expected);
}

TEST(FormHelp, EachWindowLoadsItsListColourAndWrapWidth) {
    for (const WindowCase& w : kWindows) {
        TPopupHelp component;
        help::LoadFormHelp(component, w.window);
        const help::TPopupHelpText& text = component.HelpText();
        EXPECT_EQ(text.Count(), w.entries) << w.window;
        EXPECT_EQ(textCount(text), w.texts) << w.window;
        EXPECT_EQ(component.Color(), w.color) << w.window;
        EXPECT_EQ(component.MaxWidth(), w.maxWidth) << w.window;
        // ParentFont and MoreText are not in the table because every window is expected to give
        // the same values as a new component.
        EXPECT_TRUE(component.ParentFont()) << w.window;
        EXPECT_EQ(component.MoreText(), "Click here or press F1 for more...") << w.window;
    }
}

// The ASSERT inside the loop ends the whole test at the first entry without a record, because the
// checks after it dereference the record.
TEST(FormHelp, EveryRecordCarriesTheStoredValues) {
    for (const WindowCase& w : kWindows) {
        TPopupHelp component;
        help::LoadFormHelp(component, w.window);
        const help::TPopupHelpText& text = component.HelpText();
        for (int i = 0; i < text.Count(); ++i) {
            const help::TPopupHelpData* r = text.Record(i);
            ASSERT_NE(r, nullptr) << w.window << " " << text.Name(i);
            EXPECT_EQ(r->Reserved, 0) << w.window << " " << text.Name(i);
            EXPECT_EQ(r->Flag, 1) << w.window << " " << text.Name(i);
            EXPECT_EQ(r->ContextId, 0) << w.window << " " << text.Name(i);
        }
    }
}

// EXPECT_LE accepts equal neighbours. This lets repeated names pass, such as the four empty names
// at the start of TMainScreen.
TEST(FormHelp, NamesAreInAscendingOrderWithoutRegardToCase) {
    for (const WindowCase& w : kWindows) {
        TPopupHelp component;
        help::LoadFormHelp(component, w.window);
        const help::TPopupHelpText& text = component.HelpText();
        for (int i = 1; i < text.Count(); ++i) {
            const QString before = QString::fromLatin1(text.Name(i - 1)), after = QString::fromLatin1(text.Name(i));
            EXPECT_LE(before.compare(after, Qt::CaseInsensitive), 0) << w.window << " " << text.Name(i);
        }
    }
}

// Runs two round trips. The stored resource is read and written back. Then the loaded list's
// HelpData is read into a list of placeholder names and written again. HelpData carries only
// records, so the names need not match.
TEST(FormHelp, ReadingAndWritingGivesBackTheSameBytes) {
    for (const WindowCase& w : kWindows) {
        const Bytes stored = storedBytesOf(w.window);
        // Without this assertion, a missing resource would compare an empty vector with itself and
        // pass.
        ASSERT_FALSE(stored.empty()) << w.window;
        EXPECT_EQ(help::WriteStoredFormHelp(help::ReadStoredFormHelp(stored)), stored) << w.window;

        TPopupHelp component;
        help::LoadFormHelp(component, w.window);
        const Bytes helpData = helptest::helpDataOf(component.HelpText());
        const auto back = helptest::readHelpData(helpData, component.HelpText().Count());
        EXPECT_EQ(helptest::helpDataOf(back), helpData) << w.window;
    }
}

// Ties the resource to its source: parsing the source and writing the result must give exactly the
// stored bytes. Editing one without the other fails here.
TEST(FormHelp, TheProgramCarriesWhatTheSourcesSay) {
    for (const WindowCase& w : kWindows) {
        const std::string source = sourceOf(w.window);
        ASSERT_FALSE(source.empty()) << w.window;
        EXPECT_EQ(help::WriteStoredFormHelp(help::ReadHelpSource(source)), storedBytesOf(w.window)) << w.window;
    }
}

// Texts are compared byte for byte, including doubled spaces, trailing spaces and CR LF.
// "->DateEdit" shows that a redirect is stored as raw text, not resolved.
TEST(FormHelp, ChosenTextsByteForByte) {
    struct Case {
        const char* window;
        const char* name;
        std::string text;
    } cases[] = {
        {"TMainScreen", "ActiveGrid",
         "This is list of TASKs for the filter you've selected.\r\n\r\nThe tasks are listed in DATE order"},
        {"TMainScreen", "DeleteButton", "Click here to delete  the currently highlighted task. "},
        {"TMainScreen", "NewButton",
         "Click here to add a new task. A Task Editor dialog box will let you fill in the task information, "
         "including notes and  the date and time."},
        {"TTaskEditor", "KeyWords",
         "Enter any Key Words here. A Key word is useful for later filtering of the tasks. \r\n\r\nFor instance, "
         "if Joe and Betty use this program, Joe might use the Key Word  'Joe' and Betty the Key Word 'Betty' when "
         "entering tasks. Later, they can use the Filter to view only tasks with  Key Words of 'Joe' or \"Betty'."
         "\r\n\r\nOr you might divide your tasks into 'Home' and 'School', using those  Key Words, and later use the "
         "filter to view only tasks matching one or the other.\r\n"},
        {"TTaskEditor", "DateEditLabel", "->DateEdit"},
        {"TDateSelector", "CurrentDate", "Click here to position the calendar at today's date"},
        {"TFilterForm", "DateFilter", "Select a range of dates to filter on, or select 'All Dates'."},
        {"TAskRebuild", "PackAlso",
         "Check this box if you want to also permanently remove tasks marked for deletion."},
        {"TReportSetup", "PreviewButton",
         "Click here to preview the list. (you can stop the preview whenever you like, if you only with to view 1 "
         "or 2 pages.)"},
        {"TPreviewForm", "HelpButton", "Click here for general help with the Preview  screen."},
        {"TPreviewForm", "sbZoomPageWidth", "Click here to make the width of the page fit into the preview."},
    };
    for (const Case& c : cases) {
        TPopupHelp component;
        help::LoadFormHelp(component, c.window);
        const help::TPopupHelpText& text = component.HelpText();
        int found = -1;
        // Exact-name search that stops at the first match; it does not apply HelpFor's rules for
        // skipping entries or following redirects.
        for (int i = 0; i < text.Count() && found < 0; ++i)
            if (text.Name(i) == c.name) found = i;
        ASSERT_GE(found, 0) << c.window << " " << c.name;
        EXPECT_EQ(text.Record(found)->Text, c.text) << c.window << " " << c.name;
    }
}

// In TMainScreen the empty names sort first, so entries 0 to 3 are nameless and without text, and
// ActiveGrid is the first named entry.
TEST(FormHelp, TheNamesThatMatchNoControlAreKept) {
    TPopupHelp main;
    help::LoadFormHelp(main, "TMainScreen");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main.HelpText().Name(i), "") << i;
        // EXPECT_FALSE on the optional Text checks that there is a record but no text.
        EXPECT_FALSE(main.HelpText().Record(i)->Text) << i;
    }
    EXPECT_EQ(main.HelpText().Name(4), "ActiveGrid");
    std::vector<std::string> names;
    for (int i = 0; i < main.HelpText().Count(); ++i) names.push_back(main.HelpText().Name(i));
    for (const char* name : {"HelpButton", "MouseHelpButton", "eXit1", "mnuHelpAbout", "StoreEnv1"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    TPopupHelp rebuild;
    help::LoadFormHelp(rebuild, "TAskRebuild");
    EXPECT_EQ(rebuild.HelpText().HelpFor("PackAlso")->Text,
              "Check this box if you want to also permanently remove tasks marked for deletion.");
}

// A new component's colour 0x00E8FFFF and width 300 match neither stored pair as a whole. For each
// window, loading must therefore set the colour, the width or both.
TEST(PopupHelp, DefaultsOfANewComponent) {
    TPopupHelp component;
    EXPECT_EQ(component.HelpText().Count(), 0);
    EXPECT_EQ(component.Color(), 0x00E8FFFFu);
    EXPECT_EQ(component.Font().family(), "MS Sans Serif");
    EXPECT_EQ(component.Font().pixelSize(), 11);
    EXPECT_TRUE(component.ParentFont());
    EXPECT_EQ(component.MaxWidth(), 300);
    EXPECT_EQ(component.MoreText(), "Click here or press F1 for more...");
    // OnHelpDone is an empty callable until a caller sets it.
    EXPECT_FALSE(component.OnHelpDone);
}

// After setHelpText, changing the record of the list that was passed in must not reach the
// component, so the assignment copies the records.
TEST(PopupHelp, AssigningTheListCopiesIt) {
    help::TPopupHelpText text;
    text.Add("A", helptest::record("a"));
    TPopupHelp component;
    component.setHelpText(text);
    *text.Record(0)->Text = "changed";
    EXPECT_EQ(component.HelpText().Record(0)->Text, "a");
}

}  // namespace
