// iCalendar files read into tasks: how each property maps, what is passed over and why,
// and the files refused whole with the line where they go wrong.

#include "IcsReader.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tasks;

namespace {

// A calendar around the given lines, with CR LF line ends; its first VTODO begins on line 4.
QByteArray calendar(const QByteArray& body) {
    QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//test//EN\n" + body + "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

// Every task gets a UID line after its BEGIN, so its first property sits two lines below the
// BEGIN.
QByteArray todo(const QByteArray& properties) { return "BEGIN:VTODO\nUID:x\n" + properties + "END:VTODO\n"; }

// Local times are converted into New York time.
const QTimeZone kNewYork("America/New_York");

IcsContents read(const QByteArray& bytes) { return ReadIcs(bytes, kNewYork); }

// Expects the file to be accepted with exactly one task and returns that task. When no task came
// back it returns a default task, so the comparison fails instead of reading past the end.
TaskRecord onlyTask(const QByteArray& properties) {
    const IcsContents contents = read(calendar(todo(properties)));
    EXPECT_FALSE(contents.error) << contents.error->message.toStdString();
    EXPECT_EQ(contents.tasks.size(), 1u);
    return contents.tasks.empty() ? TaskRecord{} : contents.tasks[0].task;
}

struct MappingCase {
    const char* name;
    QByteArray properties;
    TaskRecord expected;
};

// Each expected task lists description, date, time, notes, done and key words. 02:00 UTC on 5
// January 2027 becomes 21:00 the day before (UTC-5), and 10:00 in Berlin in July (UTC+2) becomes
// 04:00 (UTC-4). DUE is preferred over DTSTART and seconds are dropped. COMPLETED or
// STATUS:COMPLETED marks a task done.
TEST(IcsReader, EachPropertyMapsToItsField) {
    // left(50) pins the sample at exactly the description's width of 50 characters, whatever the
    // literal's own length.
    const QString fifty = QString("Fifty characters exactly, counted one by one.....").left(50);
    // Escapes and folded lines are undone. A summary longer than 50 characters, or one of two
    // lines, is also copied whole to the start of the notes, with a blank line before any
    // description. A repeating task is read once and its rule is noted. X-QUILLET lines restore
    // typed key words only while CATEGORIES still match them, and they keep a time without a date
    // or a date past 3000.
    const MappingCase cases[] = {
        {"summary only", "SUMMARY:Buy milk\n", {"Buy milk", "", "", "", false, ""}},
        {"escaped commas and semicolons", "SUMMARY:Eggs\\, milk\\; bread\n", {"Eggs, milk; bread", "", "", "", false, ""}},
        {"a date alone", "SUMMARY:a\nDUE;VALUE=DATE:20270105\n", {"a", "20270105", "", "", false, ""}},
        {"a floating time", "SUMMARY:a\nDUE:20270105T164000\n", {"a", "20270105", "16:40", "", false, ""}},
        {"UTC to local", "SUMMARY:a\nDUE:20270105T020000Z\n", {"a", "20270104", "21:00", "", false, ""}},
        {"a system zone", "SUMMARY:a\nDUE;TZID=Europe/Berlin:20270705T100000\n", {"a", "20270705", "04:00", "", false, ""}},
        {"DTSTART without DUE", "SUMMARY:a\nDTSTART;VALUE=DATE:20270105\n", {"a", "20270105", "", "", false, ""}},
        {"DUE before DTSTART", "SUMMARY:a\nDTSTART;VALUE=DATE:20270101\nDUE;VALUE=DATE:20270105\n",
         {"a", "20270105", "", "", false, ""}},
        {"seconds dropped", "SUMMARY:a\nDUE:20270105T164059\n", {"a", "20270105", "16:40", "", false, ""}},
        {"completed", "SUMMARY:a\nCOMPLETED:20270105T100000Z\n", {"a", "", "", "", true, ""}},
        {"status completed", "SUMMARY:a\nSTATUS:COMPLETED\n", {"a", "", "", "", true, ""}},
        {"status open", "SUMMARY:a\nSTATUS:NEEDS-ACTION\n", {"a", "", "", "", false, ""}},
        {"notes with blank lines", "SUMMARY:a\nDESCRIPTION:one\\n\\nthree\\, four\n", {"a", "", "", "one\n\nthree, four", false, ""}},
        {"folded long lines", "SUMMARY:a\nDESCRIPTION:abcdefghij\n klmnop\n\tqrs\n", {"a", "", "", "abcdefghijklmnopqrs", false, ""}},
        {"categories", "SUMMARY:a\nCATEGORIES:home,school\nCATEGORIES:Joe\n", {"a", "", "", "", false, "home, school, Joe"}},
        {"exactly fifty", "SUMMARY:" + fifty.toUtf8() + "\n", {fifty, "", "", "", false, ""}},
        {"a long summary starts the notes",
         "SUMMARY:" + fifty.toUtf8() + " and more\nDESCRIPTION:notes\n",
         {fifty, "", "", fifty + " and more\n\nnotes", false, ""}},
        {"a summary of two lines", "SUMMARY:one\\ntwo\n", {"one two", "", "", "one\ntwo", false, ""}},
        {"key words past 60 go to the notes",
         "SUMMARY:a\nCATEGORIES:aaaaaaaaaaaaaaaaaaaa,bbbbbbbbbbbbbbbbbbbb,cccccccccccccccc,dd,e\n",
         {"a", "", "", "Key words: dd, e", false, "aaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbb, cccccccccccccccc"}},
        {"a repeating task once, its rule noted", "SUMMARY:a\nDUE;VALUE=DATE:20270105\nRRULE:FREQ=WEEKLY;BYDAY=MO\n",
         {"a", "20270105", "", "Repeats: FREQ=WEEKLY;BYDAY=MO", false, ""}},
        {"accented letters", "SUMMARY:Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC\n", {"Café crème €", "", "", "", false, ""}},
        {"key words as typed come back", "SUMMARY:a\nCATEGORIES:home\nCATEGORIES:school\nX-QUILLET-KEYS:home,school\n",
         {"a", "", "", "", false, "home,school"}},
        {"typed key words another program changed",
         "SUMMARY:a\nCATEGORIES:home\nX-QUILLET-KEYS:home,school\n", {"a", "", "", "", false, "home"}},
        {"a time without a date", "SUMMARY:a\nX-QUILLET-TIME:07:30\n", {"a", "", "07:30", "", false, ""}},
        {"a date after 3000", "SUMMARY:a\nX-QUILLET-DATE:30010105\nX-QUILLET-TIME:07:30\n", {"a", "30010105", "07:30", "", false, ""}},
        {"the earliest year", "SUMMARY:a\nDUE;VALUE=DATE:01000105\n", {"a", "01000105", "", "", false, ""}},
    };
    // Key words are joined with ", " up to 60 characters. In the past-60 case, the first three
    // fill exactly 20 + 2 + 20 + 2 + 16 = 60, so dd and e go to the notes.
    for (const MappingCase& c : cases) EXPECT_EQ(onlyTask(c.properties), c.expected) << c.name;
}

// The file's own VTIMEZONE, Far East, is a fixed +09:00. So 09:00 there is 00:00 UTC, which is
// 19:00 the day before in New York. Nothing is counted as ignored.
TEST(IcsReader, ATimeZoneOfTheFileIsUsed) {
    const QByteArray zone = "BEGIN:VTIMEZONE\nTZID:Far East\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                            "TZOFFSETFROM:+0900\nTZOFFSETTO:+0900\nEND:STANDARD\nEND:VTIMEZONE\n";
    const IcsContents contents = read(calendar(zone + todo("SUMMARY:a\nDUE;TZID=Far East:20270105T090000\n")));
    ASSERT_FALSE(contents.error);
    ASSERT_EQ(contents.tasks.size(), 1u);
    EXPECT_EQ(contents.tasks[0].task.date, "20270104");
    EXPECT_EQ(contents.tasks[0].task.time, "19:00");
    EXPECT_TRUE(contents.ignored.empty());
}

// Days are counted by the Gregorian calendar back to the earliest year, in century years
// without a 29 February too.
TEST(IcsReader, TimesInAZoneLongAgoKeepTheirDay) {
    // The target zone here is UTC. 23:30 on 31 December of year 100 in the +9 zone gives 14:30 the
    // same day. A UTC time on 1 March of year 100 comes back unchanged, and 1700, a century year
    // without a 29 February, keeps 15 March.
    const QByteArray zone = "BEGIN:VTIMEZONE\nTZID:Far East\nBEGIN:STANDARD\nDTSTART:00010101T000000\n"
                            "TZOFFSETFROM:+0900\nTZOFFSETTO:+0900\nEND:STANDARD\nEND:VTIMEZONE\n";
    const QByteArray body = zone + todo("SUMMARY:a\nDUE:17000315T100000Z\n") + todo("SUMMARY:b\nDUE;TZID=Far East:01001231T233000\n") +
                            todo("SUMMARY:c\nDUE:01000301T000000Z\n");
    const IcsContents contents = ReadIcs(calendar(body), QTimeZone::utc());
    ASSERT_FALSE(contents.error);
    ASSERT_EQ(contents.tasks.size(), 3u);
    EXPECT_EQ(contents.tasks[0].task.date, "17000315");
    EXPECT_EQ(contents.tasks[0].task.time, "10:00");
    EXPECT_EQ(contents.tasks[1].task.date, "01001231");
    EXPECT_EQ(contents.tasks[1].task.time, "14:30");
    EXPECT_EQ(contents.tasks[2].task.date, "01000301");
    EXPECT_EQ(contents.tasks[2].task.time, "00:00");
}

TEST(IcsReader, AnUnknownZoneKeepsTheTimeAsWrittenWithARemark) {
    // The unknown TZID neither refuses the task nor the file. The written time is kept, and one
    // remark names the zone.
    const IcsContents contents = read(calendar(todo("SUMMARY:a\nDUE;TZID=Nowhere/Land:20270105T090000\n")));
    ASSERT_EQ(contents.tasks.size(), 1u);
    EXPECT_EQ(contents.tasks[0].task.time, "09:00");
    ASSERT_EQ(contents.remarks.size(), 1);
    EXPECT_TRUE(contents.remarks[0].contains("Nowhere/Land")) << contents.remarks[0].toStdString();
}

TEST(IcsReader, TasksThatCannotBeStoredArePassedOverWithTheReason) {
    // Of the thirteen tasks, two are kept and eleven are passed over, each with the line of its
    // BEGIN:VTODO. A task with one property spans four lines and one with two spans five. So the
    // BEGIN lines run 4, 8, 12, 17, 22 and so on, and the kept tab task begins at 45.
    const QByteArray body = todo("SUMMARY:first\n") + todo("SUMMARY:Coffee \xE2\x98\x95\n") +
                            todo("SUMMARY:ok\nDESCRIPTION:\xCE\xA9mega\n") + todo("SUMMARY:bad day\nDUE;VALUE=DATE:20270230\n") +
                            todo("SUMMARY:last\nCATEGORIES:\xE2\x9C\x93\n") +
                            // Control characters, as written and escaped: libical would
                            // leave a backspace or a form feed out of an export.
                            todo("SUMMARY:back\bspace\n") + todo("SUMMARY:two\\nlines\nDESCRIPTION:page\\fbreak\n") +
                            todo("SUMMARY:rub\x7Fout\n") + todo("SUMMARY:keys\nCATEGORIES:a\x01,b\n") +
                            todo("SUMMARY:tab\tand\\nbreak\nDESCRIPTION:a\tb\\nc\n") +
                            // Years before 100 would be read back in this century.
                            todo("SUMMARY:ancient\nDUE;VALUE=DATE:00240301\n") + todo("SUMMARY:own\nX-QUILLET-DATE:00990301\n") +
                            todo("SUMMARY:own time\nX-QUILLET-TIME:24:00\n");
    const IcsContents contents = read(calendar(body));
    ASSERT_FALSE(contents.error);
    ASSERT_EQ(contents.tasks.size(), 2u);
    EXPECT_EQ(contents.tasks[0].task.description, "first");
    EXPECT_EQ(contents.tasks[0].line, 4);
    // The tab is kept. The escaped newline becomes a blank in the description, while the whole
    // summary opens the notes, followed by a blank line and the description.
    EXPECT_EQ(contents.tasks[1].task.description, "tab\tand break");
    EXPECT_EQ(contents.tasks[1].task.notes, "tab\tand\nbreak\n\na\tb\nc");
    ASSERT_EQ(contents.passedOver.size(), 11u);
    const struct {
        int line;
        const char* summary;
        const char* reason;
    } expected[] = {{8, "Coffee \u2615", "it holds \u201C\u2615\u201D (U+2615), which the task list cannot store"},
                    {12, "ok", "it holds \u201C\u03A9\u201D (U+03A9), which the task list cannot store"},
                    {17, "bad day", "its date 20270230 is no real day"},
                    {22, "last", "it holds \u201C\u2713\u201D (U+2713), which the task list cannot store"},
                    {27, "back\uFFFDspace", "it holds a control character (U+0008), which the task list cannot store"},
                    {31, "two lines", "it holds a control character (U+000C), which the task list cannot store"},
                    {36, "rub\uFFFDout", "it holds a control character (U+007F), which the task list cannot store"},
                    {40, "keys", "it holds a control character (U+0001), which the task list cannot store"},
                    {50, "ancient", "its date 00240301 lies before the year 100, which the task list cannot hold"},
                    {55, "own", "its date 00990301 lies before the year 100, which the task list cannot hold"},
                    {60, "own time", "its time 24:00 is no time of day"}};
    // A raw control character shows in the summary as U+FFFD. An escaped one is decoded, so the
    // summary reads "two lines", and its code point appears only in the reason.
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(contents.passedOver[i].line, expected[i].line) << i;
        EXPECT_EQ(contents.passedOver[i].summary, QString(expected[i].summary)) << i;
        EXPECT_EQ(contents.passedOver[i].reason, QString(expected[i].reason)) << i;
    }
}

// VEVENT, VJOURNAL and the VALARM nested inside the task are counted by name and not read as
// tasks. The task around the alarm is still kept.
TEST(IcsReader, OtherComponentsAreCountedAndPassedOver) {
    const QByteArray body = "BEGIN:VEVENT\nUID:e\nSUMMARY:meeting\nEND:VEVENT\n" + todo("SUMMARY:a\nBEGIN:VALARM\nACTION:DISPLAY\n"
                                                                                   "TRIGGER:-PT15M\nEND:VALARM\n") +
                            "BEGIN:VJOURNAL\nUID:j\nEND:VJOURNAL\nBEGIN:VEVENT\nUID:f\nEND:VEVENT\n";
    const IcsContents contents = read(calendar(body));
    ASSERT_FALSE(contents.error);
    EXPECT_EQ(contents.tasks.size(), 1u);
    EXPECT_EQ(contents.ignored, (std::map<QString, int>{{"VALARM", 1}, {"VEVENT", 2}, {"VJOURNAL", 1}}));
}

TEST(IcsReader, EveryCalendarOfAFileIsRead) {
    const QByteArray two = calendar(todo("SUMMARY:a\n")) + calendar(todo("SUMMARY:b\n"));
    const IcsContents contents = read(two);
    ASSERT_FALSE(contents.error);
    ASSERT_EQ(contents.tasks.size(), 2u);
    EXPECT_EQ(contents.tasks[1].task.description, "b");
    EXPECT_EQ(contents.tasks[1].line, 12);
}

struct RefusedCase {
    const char* name;
    QByteArray bytes;
    int line;
    const char* message;  // a part of it
};

TEST(IcsReader, AMalformedFileIsRefusedWithTheLine) {
    const QByteArray good = calendar(todo("SUMMARY:a\n") + todo("SUMMARY:b\n"));
    // The 600 bytes step by 37 through every byte value, so the file cannot be read as text.
    QByteArray binary(600, '\0');
    for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) % 256);
    const RefusedCase cases[] = {
        {"cut short", good.left(good.indexOf("SUMMARY:b")), 9, "cut short"},
        {"cut inside the calendar", good.left(good.lastIndexOf("END:VCALENDAR")), 11, "VCALENDAR begun at line 1"},
        {"a binary file", binary, 1, "not text"},
        {"not UTF-8", calendar(todo("SUMMARY:caf\xE9\n")), 6, "not text"},
        {"a zero byte", calendar(todo(QByteArray("SUMMARY:a\0b\n", 12))), 6, "not text"},
        {"a line without a name", calendar(todo("SUMMARY:a\nthis is not iCalendar\n")), 7, "could not find a property name"},
        {"a value that is no date", calendar(todo("SUMMARY:a\nDUE;VALUE=DATE:soon\n")), 7, "DATE"},
        {"an END that closes another component", calendar("BEGIN:VTODO\nSUMMARY:a\nEND:VEVENT\n"), 6, "END:VEVENT does not close the VTODO"},
        {"an END of nothing", "END:VTODO\r\n", 1, "END"},
        {"no calendar at all", "Hello, world\r\n", 1, ""},
        {"an empty file", "", 1, "no BEGIN:VCALENDAR"},
        {"a task outside a calendar", todo("SUMMARY:a\n"), 1, "outside of any VCALENDAR"},
        {"text after the calendar", good + "trailing words\r\n", 13, ""},
    };
    for (const RefusedCase& c : cases) {
        const IcsContents contents = read(c.bytes);
        ASSERT_TRUE(contents.error) << c.name;
        EXPECT_EQ(contents.error->line, c.line) << c.name << ": " << contents.error->message.toStdString();
        EXPECT_TRUE(contents.error->message.contains(c.message)) << c.name << ": " << contents.error->message.toStdString();
        // A refused file yields no tasks at all, not even those read before the fault.
        EXPECT_TRUE(contents.tasks.empty()) << c.name;
    }
}

TEST(IcsReader, LineEndsAndTheByteOrderMarkDoNotMatter) {
    const QByteArray crlf = calendar(todo("SUMMARY:a\nDESCRIPTION:x\n y\n"));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    // CR LF, bare LF, a leading UTF-8 byte order mark and trailing blank lines must all read
    // alike. In each, the folded line with a leading blank joins to "xy".
    for (const QByteArray& bytes : {crlf, lf, "\xEF\xBB\xBF" + crlf, crlf + "\r\n\r\n"}) {
        const IcsContents contents = read(bytes);
        ASSERT_FALSE(contents.error) << contents.error->message.toStdString();
        ASSERT_EQ(contents.tasks.size(), 1u);
        EXPECT_EQ(contents.tasks[0].task.notes, "xy");
    }
}

}  // namespace
