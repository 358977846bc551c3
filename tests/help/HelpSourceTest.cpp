// The help source a maintainer edits: what each line gives, and the mistakes it refuses
// with the number of the line at fault.

#include "HelpSourceFile.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpSource, SettingsEntriesAndTexts) {
    const help::StoredFormHelp help = help::ReadHelpSource(
        "# a comment\n"
        "color $00FFFF80\n"
        "maxwidth 200\n"
        "\n"
        "entry\n"
        "entry Label\n"
        "text \"->Edit\"\n"
        "entry Edit\n"
        "context 1004\n"
        "text \"One  \\\"two\\\"\\r\\n\"\n"
        "     \"\\r\\n\"\n"
        "   \"back\\\\slash \"\n"
        "entry Euro\n"
        "text \"\xE2\x82\xAC \xC3\xA9\"\n");
    EXPECT_EQ(help.Color, 0x00FFFF80u);
    EXPECT_EQ(help.MaxWidth, 200);
    const help::TPopupHelpText& text = help.HelpText;
    ASSERT_EQ(text.Count(), 4);
    EXPECT_EQ(text.Name(0), "");
    EXPECT_FALSE(text.Record(0)->Text);
    EXPECT_EQ(text.Record(1)->Text, "->Edit");
    EXPECT_EQ(text.Name(2), "Edit");
    EXPECT_EQ(text.Record(2)->ContextId, 1004);
    // The three quoted pieces are joined with nothing between them, and the leading blanks before
    // the continuation lines are dropped.
    EXPECT_EQ(text.Record(2)->Text, "One  \"two\"\r\n\r\nback\\slash ");
    EXPECT_EQ(text.Record(3)->Text, "\x80 \xE9");
    for (int i = 0; i < text.Count(); ++i) {
        EXPECT_EQ(text.Record(i)->Reserved, 0);
        EXPECT_EQ(text.Record(i)->Flag, 1);
    }
}

// Without settings, colour and width take the same values as a new component. CR LF line ends are
// accepted, and the context defaults to 0.
TEST(HelpSource, DefaultsAndWindowsLineEnds) {
    const help::StoredFormHelp help = help::ReadHelpSource("entry A\r\ntext \"x\"\r\n  \"y\"\r\n");
    EXPECT_EQ(help.Color, 0x00E8FFFFu);
    EXPECT_EQ(help.MaxWidth, 300);
    EXPECT_EQ(help.HelpText.Record(0)->Text, "xy");
    EXPECT_EQ(help.HelpText.Record(0)->ContextId, 0);
}

// Each mistake must throw EHelpSourceError whose message starts with "line N:". Lines are counted
// from 1, and blank lines count. A blank line ends a text, so a quoted line after it is refused.
// An entry takes only one text, even with a context line between.
TEST(HelpSource, MistakesAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        const char* source;
        const char* line;
    } cases[] = {
        {"unknown keyword", "entry A\nlabel x\n", "line 2:"},
        {"text before any entry", "text \"x\"\n", "line 1:"},
        {"context before any entry", "\ncontext 3\n", "line 2:"},
        {"no closing quote", "entry A\ntext \"x\n", "line 2:"},
        {"something after the quote", "entry A\ntext \"x\" y\n", "line 2:"},
        {"text without quotes", "entry A\ntext x\n", "line 2:"},
        {"empty text line", "entry A\ntext\n", "line 2:"},
        {"unknown escape", "entry A\ntext \"\\t\"\n", "line 2:"},
        {"backslash at the end", "entry A\ntext \"x\\\"\n", "line 2:"},
        {"quoted line with no text before", "entry A\n\"x\"\n", "line 2:"},
        {"quoted line after a blank line", "entry A\ntext \"x\"\n\n\"y\"\n", "line 4:"},
        {"second text", "entry A\ntext \"x\"\ncontext 1\ntext \"y\"\n", "line 4:"},
        {"colour without $", "color 00FFFF80\n", "line 1:"},
        {"colour not hexadecimal", "color $00FFFG80\n", "line 1:"},
        {"colour too large", "color $100000000\n", "line 1:"},
        {"wrap width too large", "maxwidth 65536\n", "line 1:"},
        {"wrap width negative", "maxwidth -1\n", "line 1:"},
        {"context not a number", "entry A\ncontext 12a\n", "line 2:"},
        {"name with a blank", "entry A B\n", "line 1:"},
        {"character outside Windows-1252", "entry A\ntext \"\xE2\x86\x92\"\n", "line 2:"},
        {"bytes that are not UTF-8", "entry A\ntext \"\xFF\"\n", "line 2:"},
    };
    for (const Case& c : cases) {
        try {
            help::ReadHelpSource(c.source);
            // Reached only if the source was accepted. Any exception other than EHelpSourceError
            // leaves the loop and fails the test.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const help::EHelpSourceError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(c.line)) << c.name << ": " << error.what();
        }
    }
}

}  // namespace
