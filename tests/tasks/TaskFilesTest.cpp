// The files tasks travel in, read and written by other programs: Python's icalendar
// and csv modules and todoman read what Quillet writes; Python's icalendar writes what
// Quillet reads.

#include "IcsReader.h"
#include "TaskFileWriter.h"
#include "VariedTasks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tasks;

namespace {

// Fixed stamp handed to every writer, so DTSTAMP is the same on each export and the Python test
// can expect exactly "20270105T120000Z".
const QDateTime kStamp(QDate(2027, 1, 5), QTime(12, 0), Qt::UTC);

// Writes the tasks in order into an in-memory buffer and returns its bytes; add is called once per
// task and finish once after the last, so anything the writer holds back until finish is in the
// result.
QByteArray written(TaskFileFormat format, const std::vector<TaskRecord>& tasks) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto writer = MakeTaskFileWriter(format, buffer, kStamp);
    for (const TaskRecord& t : tasks) writer->add(t);
    writer->finish();
    return buffer.data();
}

// Runs a Python script from Debian's python3 with the arguments; its standard output.
QByteArray python(const QString& script, const QStringList& arguments, bool* ok) {
    // ok is true only when Python ends within 60 seconds, normally and with exit code 0; otherwise
    // a non-fatal failure carrying its standard error is recorded and whatever output came is
    // still returned, so callers assert on ok before using it.
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Tells only whether the module can be imported, so the tests that need it skip instead of failing
// where it is not installed; a timeout counts as absent.
bool havePythonIcalendar() {
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import icalendar"});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

class TaskFiles : public ::testing::Test {
protected:
    // Each test gets its own fresh directory, removed with the fixture.
    QTemporaryDir dir;
    // Writes the bytes under the given name in the test's directory and returns the full path; a
    // failed open is a non-fatal failure, and the path is still returned.
    QString save(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(TaskFiles, WhatIsWrittenReadsBackTheSame) {
    const std::vector<TaskRecord> tasks = VariedTasks();
    // The reader is handed a zone far from UTC, yet every task must come back equal, field by
    // field and in order, with nothing passed over or ignored.
    const IcsContents back = ReadIcs(written(TaskFileFormat::ICalendar, tasks), QTimeZone("Asia/Tokyo"));
    ASSERT_FALSE(back.error) << back.error->message.toStdString();
    ASSERT_EQ(back.tasks.size(), tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) EXPECT_EQ(back.tasks[i].task, tasks[i]) << "task " << i;
    EXPECT_TRUE(back.passedOver.empty());
    EXPECT_TRUE(back.ignored.empty());
}

// The same task keeps its UID from one export to the next; a changed one gets another,
// and equal tasks are told apart.
TEST_F(TaskFiles, UidsStayWhileTasksStay) {
    // Collects UID values in file order; lines are split at '\n' only, so trimming drops the '\r'
    // of each CRLF line end.
    auto uids = [](const std::vector<TaskRecord>& tasks) {
        QStringList found;
        for (const QByteArray& line : written(TaskFileFormat::ICalendar, tasks).split('\n'))
            if (line.startsWith("UID:")) found << QString::fromUtf8(line.mid(4)).trimmed();
        return found;
    };
    std::vector<TaskRecord> tasks = VariedTasks();
    const QStringList first = uids(tasks);
    EXPECT_EQ(first, uids(tasks));
    // No UID is repeated: the set of them is as large as the list.
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), first.size());
    // Flipping done on the fourth task must give it a new UID while the tasks after it keep
    // theirs.
    tasks[3].done = !tasks[3].done;
    const QStringList second = uids(tasks);
    EXPECT_NE(second[3], first[3]);
    second.mid(4) == first.mid(4) ? void() : ADD_FAILURE() << "other tasks' UIDs changed";
}

TEST_F(TaskFiles, PythonsIcalendarReadsTheExport) {
    if (!havePythonIcalendar()) GTEST_SKIP() << "needs Debian's python3-icalendar";
    const std::vector<TaskRecord> tasks = VariedTasks();
    const QString file = save("tasks.ics", written(TaskFileFormat::ICalendar, tasks));
    // The script prints one JSON object: the calendar's PRODID and VERSION, and for each VTODO its
    // summary, DUE in iCalendar form or empty, notes, status, the words of every CATEGORIES
    // property, UID and DTSTAMP.
    const char* script = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = []
for t in cal.walk('VTODO'):
    due = t.get('DUE')
    cats = t.get('CATEGORIES')
    cats = [] if cats is None else [str(c) for c in (cats if isinstance(cats, list) else [cats]) for c in c.cats]
    out.append({'summary': str(t.get('SUMMARY', '')), 'due': due.to_ical().decode() if due else '',
                'notes': str(t.get('DESCRIPTION', '')), 'status': str(t.get('STATUS')), 'categories': cats,
                'uid': str(t.get('UID')), 'stamp': t.get('DTSTAMP').to_ical().decode()})
print(json.dumps({'prodid': str(cal.get('PRODID')), 'version': str(cal.get('VERSION')), 'todos': out}))
)";
    bool ok = false;
    const QJsonObject read = QJsonDocument::fromJson(python(script, {file}, &ok)).object();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(read["prodid"].toString().contains("Quillet"));
    EXPECT_EQ(read["version"].toString(), "2.0");
    const QJsonArray todos = read["todos"].toArray();
    ASSERT_EQ(todos.size(), static_cast<qsizetype>(tasks.size()));
    for (size_t i = 0; i < tasks.size(); ++i) {
        const QJsonObject t = todos[static_cast<qsizetype>(i)].toObject();
        const TaskRecord& task = tasks[i];
        EXPECT_EQ(t["summary"].toString(), task.description) << i;
        // Expected DUE: none for an empty date or one that sorts after "3000" as text; a bare date
        // for a task without time, e.g. "20270303"; otherwise date, "T", the time without its
        // colon and "00" seconds, so "20270302" with "08:00" gives "20270302T080000", with no zone
        // mark.
        const QString due = task.date.isEmpty() || task.date > "3000" ? "" : task.time.isEmpty() ? task.date : task.date + "T" + QString(task.time).remove(':') + "00";
        EXPECT_EQ(t["due"].toString(), due) << i;
        EXPECT_EQ(t["notes"].toString(), task.notes) << i;
        EXPECT_EQ(t["status"].toString(), task.done ? "COMPLETED" : "NEEDS-ACTION") << i;
        QStringList categories;
        for (const auto& c : t["categories"].toArray()) categories << c.toString();
        QStringList words;
        // Key words are split at commas, trimmed and empty pieces dropped, so "home, , shop" must
        // arrive as the categories home and shop.
        for (const QString& w : task.keys.split(',')) if (!w.trimmed().isEmpty()) words << w.trimmed();
        EXPECT_EQ(categories, words) << i;
        EXPECT_TRUE(t["uid"].toString().endsWith("@quillet")) << i;
        EXPECT_EQ(t["stamp"].toString(), "20270105T120000Z") << i;
    }
}

TEST_F(TaskFiles, TodomanListsTheExport) {
    if (QStandardPaths::findExecutable("todoman").isEmpty()) GTEST_SKIP() << "needs Debian's todoman";
    const std::vector<TaskRecord> tasks = VariedTasks();
    QDir(dir.path()).mkpath("lists/quillet");
    QDir(dir.path()).mkpath("cache");
    // A directory of exported files, as a vdir holds them: some with one task, one with many.
    for (int i = 0; i < 3; ++i) save(QString("lists/quillet/task%1.ics").arg(i), written(TaskFileFormat::ICalendar, {tasks[static_cast<size_t>(i)]}));
    save("lists/quillet/rest.ics", written(TaskFileFormat::ICalendar, {tasks.begin() + 3, tasks.end()}));
    // The path glob makes each directory under lists one list; the cache also lives in the
    // temporary directory.
    save("config.py", QString("path = \"%1/lists/*\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n"
                              "cache_path = \"%1/cache/cache.sqlite3\"\n")
                          .arg(dir.path())
                          .toUtf8());
    QProcess todo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", dir.path());
    environment.insert("TZ", "UTC");
    todo.setProcessEnvironment(environment);
    // --porcelain makes the listing JSON, and --status ANY lists completed tasks too.
    todo.start("todoman", {"--config", dir.filePath("config.py"), "--porcelain", "list", "--status", "ANY"});
    ASSERT_TRUE(todo.waitForFinished(60000));
    ASSERT_EQ(todo.exitCode(), 0) << todo.readAllStandardError().toStdString();
    // It takes a file of many tasks as read-only, and says so: the only thing it may say.
    for (const QByteArray& complaint : todo.readAllStandardError().split('\n'))
        EXPECT_TRUE(complaint.isEmpty() || complaint.contains("read-only mode because there are multiple todos in"))
            << complaint.toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(todo.readAllStandardOutput()).array();
    ASSERT_EQ(listed.size(), static_cast<qsizetype>(tasks.size()));
    QStringList summaries, expected;
    int completed = 0;
    for (const auto& v : listed) {
        summaries << v.toObject()["summary"].toString();
        // Each true completed flag adds one.
        completed += v.toObject()["completed"].toBool();
    }
    int done = 0;
    for (const TaskRecord& t : tasks) {
        expected << t.description;
        done += t.done;
    }
    summaries.sort();
    expected.sort();
    EXPECT_EQ(summaries, expected);
    EXPECT_EQ(completed, done);
}

TEST_F(TaskFiles, PythonsCsvReadsTheExport) {
    const std::vector<TaskRecord> tasks = VariedTasks();
    const QString file = save("tasks.csv", written(TaskFileFormat::Csv, tasks));
    const char* script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f))))
)";
    bool ok = false;
    const QJsonArray rows = QJsonDocument::fromJson(python(script, {file}, &ok)).array();
    ASSERT_TRUE(ok);
    // One header row plus one row per task, in task order.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(tasks.size() + 1));
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              QVariantList({"Date", "Time", "Task", "Done", "Key words", "Notes"}));
    for (size_t i = 0; i < tasks.size(); ++i) {
        const TaskRecord& t = tasks[i];
        // Dates are stored as yyyyMMdd and appear as yyyy-MM-dd, e.g. "20270303" as "2027-03-03";
        // one that does not parse gives an empty cell, and done is written as Yes or No.
        const QDate date = QDate::fromString(t.date, "yyyyMMdd");
        const QVariantList expected = {date.isValid() ? date.toString("yyyy-MM-dd") : "", t.time, t.description,
                                       t.done ? "Yes" : "No", t.keys, t.notes};
        EXPECT_EQ(rows[static_cast<qsizetype>(i + 1)].toArray().toVariantList(), expected) << i;
    }
}

// Files Python's icalendar writes: times in UTC and in zones, a repeating task, alarms,
// long lines it folds, commas and semicolons it escapes, an event beside the tasks.
TEST_F(TaskFiles, QuilletReadsWhatPythonsIcalendarWrites) {
    if (!havePythonIcalendar()) GTEST_SKIP() << "needs Debian's python3-icalendar";
    const char* script = R"(
import sys, datetime, icalendar
import pytz
from zoneinfo import ZoneInfo
cal = icalendar.Calendar()
cal.add('prodid', '-//Python//test//EN'); cal.add('version', '2.0')
def todo(summary, **props):
    t = icalendar.Todo(); t.add('uid', summary + '@python'); t.add('summary', summary)
    t.add('dtstamp', datetime.datetime(2027, 1, 1, tzinfo=datetime.timezone.utc))
    for k, v in props.items(): t.add(k.replace('_', '-'), v)
    cal.add_component(t); return t
todo('utc', due=datetime.datetime(2027, 3, 1, 23, 30, tzinfo=datetime.timezone.utc))
todo('zoned', due=pytz.timezone('Europe/Paris').localize(datetime.datetime(2027, 7, 1, 9, 15)))
todo('zone abbreviated', due=datetime.datetime(2027, 7, 1, 9, 15, tzinfo=ZoneInfo('Europe/Paris')))
todo('floating', due=datetime.datetime(2027, 3, 2, 8, 0))
todo('dated', due=datetime.date(2027, 3, 3), status='COMPLETED')
todo('repeats', dtstart=datetime.date(2027, 3, 4), rrule={'freq': 'weekly', 'byday': ['mo', 'we']})
t = todo('with alarm', due=datetime.date(2027, 3, 5))
a = icalendar.Alarm(); a.add('action', 'DISPLAY'); a.add('description', 'soon'); a.add('trigger', datetime.timedelta(minutes=-15))
t.add_component(a)
todo('Eggs, milk; bread', description='A long note ' * 20 + 'with, commas; and semicolons\nand a second line',
     categories=['home', 'shop'])
e = icalendar.Event(); e.add('uid', 'e@python'); e.add('summary', 'meeting'); e.add('dtstart', datetime.date(2027, 3, 6))
cal.add_component(e)
open(sys.argv[1], 'wb').write(cal.to_ical())
)";
    bool ok = false;
    const QString file = dir.filePath("python.ics");
    // The script writes the calendar to the path it is given; its standard output is not used.
    python(script, {file}, &ok);
    ASSERT_TRUE(ok);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Folding is checked first so that the test really exercises unfolding of the note.
    ASSERT_TRUE(bytes.contains("\r\n ")) << "the long note should have been folded";
    // Read in New York time: 23:30 UTC on 1 March becomes 18:30 EST (UTC-5), and 09:15 in Paris in
    // July (UTC+2) is 07:15 UTC, so 03:15 EDT (UTC-4); floating and date-only values keep their
    // written time and date.
    const IcsContents contents = ReadIcs(bytes, QTimeZone("America/New_York"));
    ASSERT_FALSE(contents.error) << contents.error->message.toStdString();
    const QString note = QString("A long note ").repeated(20) + "with, commas; and semicolons\nand a second line";
    // Fields in the order description, date, time, notes, done, key words; a repeat rule lands in
    // the notes as "Repeats: " plus the rule, categories are joined with ", ", and escaped commas
    // and semicolons come back as written.
    const std::vector<TaskRecord> expected = {
        {"utc", "20270301", "18:30", "", false, ""},
        {"zoned", "20270701", "03:15", "", false, ""},
        {"zone abbreviated", "20270701", "09:15", "", false, ""},  // "CEST" names no zone: kept as written
        {"floating", "20270302", "08:00", "", false, ""},
        {"dated", "20270303", "", "", true, ""},
        {"repeats", "20270304", "", "Repeats: FREQ=WEEKLY;BYDAY=MO,WE", false, ""},
        {"with alarm", "20270305", "", "", false, ""},
        {"Eggs, milk; bread", "", "", note, false, "home, shop"},
    };
    ASSERT_EQ(contents.tasks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(contents.tasks[i].task, expected[i]) << i;
    // Components the reader skips are counted by name: the alarm inside a task and the event
    // beside the tasks.
    EXPECT_EQ(contents.ignored, (std::map<QString, int>{{"VALARM", 1}, {"VEVENT", 1}}));
    ASSERT_EQ(contents.remarks.size(), 1);
    // The one remark must name the abbreviation that no zone matched.
    EXPECT_TRUE(contents.remarks[0].contains("CEST")) << contents.remarks[0].toStdString();
}

}  // namespace
