// Damaged and crashed task tables through the program's own open and close: every task
// that was in the file is still there afterwards, byte for byte, the user is told what
// was wrong (once), and the run ends normally.

#include "ByteOrder.h"
#include "CdxLayout.h"
#include "Engine.h"
#include "FullDiskSeam.h"
#include "EngineProgress.h"
#include "IndexChecker.h"
#include "Main.h"
#include "ProgramFolderTest.h"
#include "MessageBoxes.h"
#include "ResultCode.h"
#include "SharedRoutines.h"
#include "TableCursor.h"
#include "TagPages.h"
#include "xbengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kTasks = 300;
constexpr size_t kHeaderLength = 225;
constexpr size_t kRecordLength = 135;
constexpr size_t kNoteOffset = 64;  // in the record, after the deletion flag

Bytes readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

void writeFile(const QString& path, const Bytes& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

QString taskDate(int i) { return QString("2026%1%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')); }

// What the files look like when a case has damaged them: what the program must keep.
struct Damaged {
    Bytes table;          // QUILL.DBF as damaged
    int wholeTasks;       // the records of it that must come through, from the first
    int damagedNote = 0;  // the record whose note pointer was damaged, if any
};

struct DamageCase {
    const char* name;
    std::function<Damaged(const QString& dir)> damage;
    std::function<void(TMainScreen&)> use;  // what the user does once the list is shown
    QString told;                           // what the boxes say, in part; empty: nothing
    int boxes = 0;  // how many: damage met during the run is an error and then the repair
    bool opens = true;
};

QString file(const QString& dir, const char* name) { return dir + "/" + name; }

// Changes the table's own index with the table closed; pages are found with it open.
Damaged damageIndex(const QString& dir, const std::function<void(Bytes&, const TagPages&)>& change) {
    const QString table = file(dir, "QUILL.DBF");
    xb_Use(table.toLocal8Bit().constData(), "", XB_READONLY, 2);
    const TagPages pages = tagPages("DATETIME");
    xb_Close();
    Bytes cdx = readFile(file(dir, "QUILL.CDX"));
    change(cdx, pages);
    writeFile(file(dir, "QUILL.CDX"), cdx);
    return {readFile(table), kTasks};
}

Damaged setCountAndMark(const QString& dir, uint32_t count, bool inUse, int whole) {
    Bytes d = readFile(file(dir, "QUILL.DBF"));
    xb::writeLE32(d.data() + 4, count);
    d[24] = inUse ? 1 : 0;
    writeFile(file(dir, "QUILL.DBF"), d);
    return {d, whole};
}

// Gives the tag another key expression, its FOR condition moved behind it in the pool.
void setKeyExpression(Bytes& cdx, const TagPages& pages, const std::string& key) {
    uint8_t* header = cdx.data() + pages.header;
    uint8_t* pool = header + xb::cdx::PoolOffset;
    const std::string condition(reinterpret_cast<const char*>(pool + xb::readLE16(header + xb::cdx::ForPoolOffset)));
    const std::string both = key + '\0' + condition + '\0';
    std::copy(both.begin(), both.end(), pool);
    xb::writeLE16(header + xb::cdx::KeyExprLengthOffset, static_cast<uint16_t>(key.size() + 1));
    xb::writeLE16(header + xb::cdx::ForPoolOffset, static_cast<uint16_t>(key.size() + 1));
}

void applyKeyWordFilter(TMainScreen& w) {
    w.runCommand([&] {
        w.FilterKeyWords = "zzz";
        w.SetUpFilter();
    });
}

void walkToTheEnd(TMainScreen& w) {
    w.runCommand([&] {
        w.TodoTable.Last();
        w.TodoTable.First();
    });
}

const DamageCase kCases[] = {
    {"a count smaller than the file, closed cleanly",
     [](const QString& dir) { return setCountAndMark(dir, 10, false, kTasks); }, nullptr,
     "held 290 whole records past its record count", 1},
    {"an append cut short before its count, the table in use",
     [](const QString& dir) { return setCountAndMark(dir, kTasks - 1, true, kTasks - 1); },
     [](TMainScreen&) {
         // Other programs reading the table now stop right after the counted records.
         QCOMPARE(readFile(ProgramDirectory() + "QUILL.DBF").at(kHeaderLength + (kTasks - 1) * kRecordLength), 0x1A);
     },
     ""},
    {"leaves out of order in DATETIME, met walking to the end",
     [](const QString& dir) {
         return damageIndex(dir, [](Bytes& c, const TagPages& p) { setLeafSibling(c, p.leaves.back(), true, p.leaves.front()); });
     },
     walkToTheEnd, "leaves out of order in tag DATETIME", 2},
    {"leaves in a circle through an empty leaf, met by a key word filter",
     [](const QString& dir) {
         return damageIndex(dir, [](Bytes& c, const TagPages& p) {
             setKeyCount(c, p.leaves[2], 0);
             setLeafSibling(c, p.leaves[2], true, p.leaves[1]);
         });
     },
     applyKeyWordFilter, "leaves out of order in tag DATETIME", 2},
    {"the first leaf's keys out of order, met at the start",
     [](const QString& dir) {
         return damageIndex(dir, [](Bytes& c, const TagPages& p) { c[p.leaves[0] + 511] = '9'; });
     },
     nullptr, "keys out of order", 1},
    {"a key expression nested too deep",
     [](const QString& dir) {
         std::string deep = "DATE+TIME";
         for (int i = 0; i < 200; ++i) deep = "(" + deep + ")";
         return damageIndex(dir, [&](Bytes& c, const TagPages& p) { setKeyExpression(c, p, deep); });
     },
     nullptr, "The tag DATETIME cannot be used", 1},
    {"a key expression longer than the tag's keys",
     [](const QString& dir) {
         return damageIndex(dir, [](Bytes& c, const TagPages& p) { setKeyExpression(c, p, "DATE+TIME+DESCRIPT"); });
     },
     nullptr, "The tag DATETIME cannot be used", 1},
    {"an index that is a directory",
     [](const QString& dir) {
         QFile::remove(file(dir, "QUILL.CDX"));
         QDir(dir).mkdir("QUILL.CDX");
         return Damaged{readFile(file(dir, "QUILL.DBF")), kTasks};
     },
     nullptr, "QUILL.CDX is a directory", 1},
    {"the first task's note pointer past the end of the memo file",
     [](const QString& dir) {
         Bytes d = readFile(file(dir, "QUILL.DBF"));
         // Record 1 is the first task in date order: January the first.
         const char pointer[] = "    999999";
         std::copy(pointer, pointer + 10, d.begin() + kHeaderLength + kNoteOffset);
         writeFile(file(dir, "QUILL.DBF"), d);
         return Damaged{d, kTasks, 1};
     },
     [](TMainScreen& w) { QCOMPARE(w.ActiveNotes->toPlainText(), QString(storage::DamagedNoteText)); }, ""},
    {"a memo file that is a directory",
     [](const QString& dir) {
         QFile::remove(file(dir, "QUILL.FPT"));
         QDir(dir).mkdir("QUILL.FPT");
         return Damaged{readFile(file(dir, "QUILL.DBF")), kTasks};
     },
     nullptr, "QUILL.FPT of the table is a directory", 1, false},
};

}  // namespace

class DamagedTablesTest : public ProgramFolderTest {
    Q_OBJECT

    QString path(const char* name) const { return file(dir->path(), name); }

    // The program's own table with tasks on every day of a year, each with a note.
    void makeTasks() {
        {
            TMainScreen w;
            w.show();
            QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 10000);
            w.closeWithoutAsking();
        }
        QVERIFY2(xb_Use(path("QUILL.DBF").toLocal8Bit().constData(), "", XB_EXCLUSIVE, 2), xb_ErrorText());
        for (int i = 0; i < kTasks; ++i) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, taskDate(i).toLatin1().constData());
            xb_Replace("TIME", XB_REPLACE_TEXT, i % 3 ? "09:30" : "");
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, QString("task %1").arg(i).toLatin1().constData());
            xb_Replace("NOTE", XB_REPLACE_MEMO, QString("note %1").arg(i).toLatin1().constData());
        }
        QCOMPARE(xb_Commit(), 1);
        QCOMPARE(xb_CloseAll(), 1);
    }

    // The program itself, started as a process on a copy of the files and ended by a
    // signal once it has had time to open them (and show what it had to tell): its exit
    // status, -1 when it did not end normally.
    static int runProgram(const QString& where) {
        QFile::copy(QUILLET_PROGRAM, file(where, "quillet"));
        QFile::setPermissions(file(where, "quillet"), QFile::permissions(QUILLET_PROGRAM));
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(file(where, "quillet"), {});
        if (!program.waitForStarted(10000)) return -1;
        QTest::qWait(2500);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(20000)) return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // A directory with a file of that name (the damage may be one) is copied as it is.
    static void copyAsItIs(const QString& from, const QString& to) {
        if (QFileInfo(from).isDir()) QDir().mkdir(to);
        else QFile::copy(from, to);
    }

    // The program's run: started, used, ended as a session's end ends it.
    void run(const DamageCase& c) {
        TMainScreen w;
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation || w.TableOpenFailed, 20000);
        if (w.TableOpenFailed) return;
        if (c.use) c.use(w);
        // A repair waits for the event loop; the list is shown again when it is done.
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation && w.TodoTable.Active(), 20000);
        w.closeWithoutAsking();
    }

    // Every record the damaged file held whole is in the table now, byte for byte, its
    // note readable but the damaged one, and every tag true to it once the damage was met.
    void checkTasksKept(const QString& where, const Damaged& damaged, bool indexMended = true) {
        const Bytes now = readFile(file(where, "QUILL.DBF"));
        QVERIFY(now.size() >= kHeaderLength + damaged.wholeTasks * kRecordLength);
        QVERIFY(std::equal(damaged.table.begin() + kHeaderLength,
                           damaged.table.begin() + kHeaderLength + damaged.wholeTasks * kRecordLength,
                           now.begin() + kHeaderLength));
        QCOMPARE(xb::readLE32(now.data() + 4), static_cast<uint32_t>(damaged.wholeTasks));
        QVERIFY2(xb_Use(file(where, "QUILL.DBF").toLocal8Bit().constData(), "", XB_EXCLUSIVE, 2), xb_ErrorText());
        QCOMPARE(QString(xb_ErrorText()), QString());
        for (int recno = 1; recno <= damaged.wholeTasks; ++recno) {
            xb_Go(recno);
            if (recno == damaged.damagedNote) continue;
            char* memo = xb_GetMemo("NOTE", 0);
            QCOMPARE(QString(memo), QString("note %1").arg(recno - 1));
            xb_MemDealloc(memo);
        }
        xb::WorkArea& area = xb::Engine::instance().current();
        QCOMPARE(area.orders().count(), 4);
        for (int order = 1; indexMended && order <= 4; ++order)
            QCOMPARE(QString::fromStdString(xb::checkIndex(area, *area.orders().order(order))), QString());
        QCOMPARE(xb_CloseAll(), 1);
    }

private slots:
    void initTestCase() {
        storage::EngineStart();
        ui::installEngineProgress();
        QApplication::setApplicationName("Quillet");
    }
    void init() { useFreshFolder(); }
    void cleanup() { stopAnsweringBoxes(); }

    void everyTaskComesThroughEachDamage() {
        for (const DamageCase& c : kCases) {
            useFreshFolder();
            makeTasks();
            const Damaged damaged = c.damage(dir->path());
            const QTemporaryDir copy;
            for (const char* name : {"QUILL.DBF", "QUILL.FPT", "QUILL.CDX"}) copyAsItIs(path(name), file(copy.path(), name));
            const Bytes memo = readFile(path("QUILL.FPT"));
            run(c);
            const QString told = boxes.join(" | ");
            QVERIFY2(told.contains(c.told), qPrintable(QString(c.name) + ": " + told));
            // Told once: no box repeats the news.
            QVERIFY2(boxes.size() == c.boxes, qPrintable(QString(c.name) + ": " + told));
            QCOMPARE(runProgram(copy.path()), c.opens ? 0 : 1);
            for (const QString& where : {dir->path(), copy.path()}) {
                if (!c.opens) {
                    QCOMPARE(readFile(file(where, "QUILL.DBF")), damaged.table);
                    continue;
                }
                if (damaged.damagedNote) QCOMPARE(readFile(file(where, "QUILL.FPT")), memo);
                // The program run as a process meets only the damage its start meets.
                checkTasksKept(where, damaged, where == dir->path() || !c.use);
            }
            if (QTest::currentTestFailed()) QFAIL(c.name);
        }
    }

    // A table that cannot be closed (its syncs fail, as on a disk that reports write
    // errors late) is told of, and the run ends all the same with every task on disk.
    void anErrorAtCloseIsToldAndTheTasksStay() {
        makeTasks();
        const Damaged whole{readFile(path("QUILL.DBF")), kTasks};
        FullDiskSeam failingSyncs(".DBF", true);
        {
            TMainScreen w;
            w.show();
            QTRY_VERIFY_WITH_TIMEOUT(!w.FirstActivation, 20000);
            xb::setIoSeam(&failingSyncs);
            w.closeWithoutAsking();
        }
        xb::setIoSeam(nullptr);
        storage::EngineStop();
        QVERIFY2(boxes.join(" ").contains("Cannot flush QUILL.DBF"), qPrintable(boxes.join(" | ")));
        storage::EngineStart();
        checkTasksKept(dir->path(), whole);
    }
};

QTEST_MAIN(DamagedTablesTest)
#include "DamagedTablesTest.moc"
