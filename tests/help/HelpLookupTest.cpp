// Which record a control's help shows: names matched exactly, entries without text
// passed over, redirects followed and redirect loops ended; for a control on a form,
// its own form's component, and the nearest parent with help.

#include "ControlHelp.h"
#include "FormHelp.h"
#include "HelpBytes.h"
#include "Popuphlp.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using helptest::record;

// `text` is read from outside in: an empty outer optional means no record, and an empty inner one
// means a record without text.
struct Entry {
    const char* name;
    std::optional<std::optional<std::string>> text;  // none: no record; inner none: no text
};

help::TPopupHelpText listOf(const std::vector<Entry>& entries) {
    help::TPopupHelpText text;
    for (const Entry& e : entries) text.Add(e.name, e.text ? record(*e.text) : nullptr);
    return text;
}

// Turns "no record found" and "record found without text" into the same empty result.
std::optional<std::string> shownFor(const help::TPopupHelpText& text, const std::string& name) {
    const help::TPopupHelpData* found = text.HelpFor(name);
    return found ? found->Text : std::nullopt;
}

// kNoHelp is used only for expected results. Inside an Entry, bare std::nullopt would mean no
// record.
constexpr std::nullopt_t kNoHelp = std::nullopt;

struct LookupCase {
    const char* name;
    std::vector<Entry> entries;
    const char* asked;
    std::optional<std::string> shown;
};

// Because kNoText is typed as optional<string>, it fills the outer optional of an Entry with an
// empty inner one. That gives a record without text, where bare std::nullopt would give no record.
const std::optional<std::string> kNoText = std::nullopt;

// The rules these cases fix: names match exactly and case-sensitively, and entries without text or
// with an empty text are passed over. The first remaining text wins. A text starting with "->"
// redirects to the name that follows, taken verbatim, even with a leading space. A loop gives no
// help, even when a later entry has a text.
const LookupCase kLookups[] = {
    {"an exact name", {{"OKButton", "Save"}}, "OKButton", "Save"},
    {"case differs", {{"HelpButton", "Help"}}, "Helpbutton", kNoHelp},
    {"case differs the other way", {{"Helpbutton", "Help"}}, "HelpButton", kNoHelp},
    {"a name that is only a prefix", {{"OK", "Save"}}, "OKButton", kNoHelp},
    {"no entry", {{"Other", "x"}}, "OKButton", kNoHelp},
    {"an empty list", {}, "OKButton", kNoHelp},
    {"entries without text passed over",
     {{"A", std::nullopt}, {"A", kNoText}, {"A", std::string()}, {"A", "found"}, {"A", "later"}}, "A", "found"},
    {"only entries without text", {{"A", std::nullopt}, {"A", kNoText}}, "A", kNoHelp},
    {"the first of two texts", {{"A", "first"}, {"A", "second"}}, "A", "first"},
    {"a redirect", {{"Label", "->Edit"}, {"Edit", "Type here"}}, "Label", "Type here"},
    {"a redirect to an earlier entry", {{"Edit", "Type here"}, {"Label", "->Edit"}}, "Label", "Type here"},
    {"a redirect passes over the target's entries without text",
     {{"Edit", kNoText}, {"Label", "->Edit"}, {"Edit", "Type here"}}, "Label", "Type here"},
    {"a chain of redirects", {{"A", "->B"}, {"B", "->C"}, {"C", "end"}}, "A", "end"},
    {"a redirect to a name without text", {{"Label", "->Edit"}, {"Edit", kNoText}}, "Label", kNoHelp},
    {"a redirect to no entry", {{"Label", "->Nothing"}}, "Label", kNoHelp},
    {"a redirect whose target differs in case", {{"Label", "->edit"}, {"Edit", "x"}}, "Label", kNoHelp},
    {"a redirect to an empty name", {{"Label", "->"}, {"", "x"}}, "Label", kNoHelp},
    {"an entry naming itself", {{"A", "->A"}}, "A", kNoHelp},
    {"two entries naming each other", {{"A", "->B"}, {"B", "->A"}}, "A", kNoHelp},
    {"a loop further down the chain", {{"A", "->B"}, {"B", "->C"}, {"C", "->B"}}, "A", kNoHelp},
    {"a loop and, after it, a text", {{"A", "->A"}, {"A", "text"}}, "A", kNoHelp},
    {"an empty name", {{"", "unnamed"}}, "", kNoHelp},
    {"a text that only starts like a redirect", {{"A", "-> B"}, {" B", "spaced"}}, "A", "spaced"},
    {"an arrow inside a text", {{"A", "Press -> to go on"}}, "A", "Press -> to go on"},
};

TEST(HelpLookup, ByName) {
    for (const LookupCase& c : kLookups) EXPECT_EQ(shownFor(listOf(c.entries), c.asked), c.shown) << c.name;
}

// The target is 300 bytes long, so the entry with the whole name is not matched. Only the entry
// named by its first 255 bytes is found.
TEST(HelpLookup, ARedirectNamesAtMost255Bytes) {
    const std::string target(300, 'T');
    help::TPopupHelpText text;
    text.Add("Label", record("->" + target));
    text.Add(target, record("whole name"));
    text.Add(target.substr(0, 255), record("first 255"));
    EXPECT_EQ(shownFor(text, "Label"), "first 255");
}

// Checks against the shipped texts. DateEditLabel redirects to DateEdit's text. Lower-case
// "Helpbutton" finds nothing because names must match exactly.
TEST(HelpLookup, TheWindowsOwnTexts) {
    struct Case {
        const char* window;
        const char* asked;
        std::optional<std::string> shown;
    } cases[] = {
        {"TTaskEditor", "DateEditLabel", "Enter the date here (format will depend upon your Windows settings)"},
        {"TTaskEditor", "TaskLabel", "Enter a description for the task here"},
        {"TTaskEditor", "TimeFormat", kNoHelp},
        {"TMainScreen", "Helpbutton", kNoHelp},
        {"TMainScreen", "MouseHelpbutton", kNoHelp},
        {"TMainScreen", "HelpButton", "Click here for general help with this program"},
        {"TMainScreen", "", kNoHelp},
        {"TFilterForm", "KeysBox",
         "Enter any Key Words to filter on here. If you use more than one Key Word, separate them with a comma. "
         "i.e. 'Joe, Betty'.\r\n"},
        {"TReportSetup", "TitleFieldLabel", "Enter the title you want printed at the top of each list page here."},
        {"TPreviewForm", "SbNextPage", kNoHelp},
    };
    for (const Case& c : cases) {
        TPopupHelp component;
        help::LoadFormHelp(component, c.window);
        EXPECT_EQ(shownFor(component.HelpText(), c.asked), c.shown) << c.window << " " << c.asked;
    }
}

// A form with its help component and a few controls, one inside a panel.
struct Form {
    // Members are built in declaration order, so the window exists before its children. The window
    // is destroyed last and deletes the component, panel, label and button it parents.
    QWidget window;
    TPopupHelp* help = new TPopupHelp(&window);
    QWidget* panel = named(new QWidget(&window), "TaskPanel");
    QLabel* label = named(new QLabel(panel), "DateEditLabel");
    QPushButton* unnamed = new QPushButton(panel);

    // The two entries added after loading give the panel and the form itself a text of their own.
    Form() {
        window.setObjectName("TaskEditor");
        help::LoadFormHelp(*help, "TTaskEditor");
        help->HelpText().Add("TaskPanel", record("the panel"));
        help->HelpText().Add("TaskEditor", record("the form itself"));
    }
    template <typename W>
    static W* named(W* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }
};

// The label's entry redirects to DateEdit. The record found is the target's, but the popup is
// placed from the label that was asked about.
TEST(ControlHelp, ARedirectingLabelShowsTheTargetsTextPlacedFromTheLabel) {
    Form form;
    const help::ControlHelp found = help::FindControlHelp(form.label);
    ASSERT_NE(found.record, nullptr);
    EXPECT_EQ(found.record, form.help->HelpText().HelpFor("DateEdit"));
    EXPECT_EQ(found.placedFrom, form.label);
}

// The button has no object name, so no entry matches it. The panel's text is used and placed from
// the panel.
TEST(ControlHelp, AControlWithoutTextShowsItsParentsPlacedFromTheParent) {
    Form form;
    const help::ControlHelp found = help::FindControlHelp(form.unnamed);
    ASSERT_NE(found.record, nullptr);
    EXPECT_EQ(found.record->Text, "the panel");
    EXPECT_EQ(found.placedFrom, form.panel);
}

// The form's name has an entry ("the form itself"), yet neither a direct child of the form nor the
// form itself gets help from it. A null control also gives no help.
TEST(ControlHelp, TheFormItselfIsNeverLookedUp) {
    Form form;
    auto* direct = new QPushButton(&form.window);
    EXPECT_EQ(help::FindControlHelp(direct).record, nullptr);
    EXPECT_EQ(help::FindControlHelp(&form.window).record, nullptr);
    EXPECT_EQ(help::HelpRecordFor(&form.window), nullptr);
    EXPECT_EQ(help::FindControlHelp(nullptr).record, nullptr);
}

// With two help components on one form, the one created later is used. In the second form, the
// component is still found after its list is cleared, but it gives no record.
TEST(ControlHelp, TheLastHelpComponentOfTheControlsOwnFormIsUsed) {
    Form form;
    auto* later = new TPopupHelp(&form.window);
    later->HelpText().Add("DateEditLabel", record("from the later component"));
    EXPECT_EQ(help::HelpComponentOf(form.label), later);
    EXPECT_EQ(help::HelpRecordFor(form.label)->Text, "from the later component");

    Form other;
    other.help->HelpText().Clear();
    EXPECT_EQ(help::HelpRecordFor(other.label), nullptr);
    EXPECT_EQ(help::HelpComponentOf(other.label), other.help);
}

// A form with no help component gives neither a component nor a record.
TEST(ControlHelp, AFormWithoutAHelpComponentGivesNoHelp) {
    QWidget window;
    auto* button = new QPushButton(&window);
    button->setObjectName("OKButton");
    EXPECT_EQ(help::HelpComponentOf(button), nullptr);
    EXPECT_EQ(help::FindControlHelp(button).record, nullptr);
}

// In TMainScreen, "Helpbutton" has no entry and neither does its parent "Panel2", so no record is
// found. Renaming the button to ExitButton finds a text.
TEST(ControlHelp, TheMainWindowsHelpButtonShowsNothing) {
    QWidget window;
    auto* component = new TPopupHelp(&window);
    help::LoadFormHelp(*component, "TMainScreen");
    auto* panel = new QWidget(&window);
    panel->setObjectName("Panel2");
    auto* button = new QPushButton(panel);
    button->setObjectName("Helpbutton");
    EXPECT_EQ(help::FindControlHelp(button).record, nullptr);
    button->setObjectName("ExitButton");
    EXPECT_EQ(help::FindControlHelp(button).record->Text, "Click here to exit this program");
}

}  // namespace
