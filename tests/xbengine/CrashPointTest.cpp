// Every crash point of the changes the program makes: each operation runs in a child
// process that the I/O seam ends at its k-th change to a file, for every k; the files
// it leaves are then opened as the program opens them (an index that cannot be trusted
// is set aside and built anew) and must hold the tasks from before the operation or
// from after it, each with its own note, with every tag true to the table, and the
// operation's result whenever it had returned.

#include "PosixFile.h"
#include "StoppingSeam.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each task's note is made from its description, so a note attached to the wrong task
// shows.
std::string noteOf(const std::string& description) {
    std::string note = "note of " + description;
    return description.find('5') != std::string::npos ? note + std::string(300, '.') : note;
}

using Tasks = std::set<std::string>;  // the descriptions of the visible tasks

struct Operation {
    const char* name;
    std::function<void()> run;  // on the selected task table, with every tag open
    std::function<void(Tasks&)> effect;
};

void gotoTask(const std::string& description) {
    xb_SetOrder(xb_TagArea("DESCRIPT"));
    std::string key = description;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (xb_Seek(key.c_str()) != 1) ::_exit(4);
}

void setTask(const std::string& description) {
    xb_Replace("DESCRIPT", XB_REPLACE_TEXT, description.c_str());
    xb_Replace("DATE", XB_REPLACE_TEXT, ("202612" + description.substr(5, 2)).c_str());
    xb_Replace("NOTE", XB_REPLACE_MEMO, noteOf(description).c_str());
}

// The program's changes, each as its commands make it.
std::vector<Operation> operations(const std::string& indexPath) {
    return {
        {"append",
         [] {
             xb_AppendBlank();
             setTask("task 20 added");
             xb_Commit();
         },
         [](Tasks& t) { t.insert("task 20 added"); }},
        {"edit",
         [] {
             gotoTask("task 05");
             setTask("task 05 edited, with a longer note");
             xb_Commit();
         },
         [](Tasks& t) {
             t.erase("task 05");
             t.insert("task 05 edited, with a longer note");
         }},
        {"delete",
         [] {
             gotoTask("task 07");
             xb_Delete();
             xb_Commit();
         },
         [](Tasks& t) { t.erase("task 07"); }},
        {"rebuild with packing",
         [indexPath] {
             xb_SetDeleted(0);
             xb_CloseIndexes();
             xb::removeFile(indexPath);
             xb_Pack();
             buildTaskTags();
             xb_SetDeleted(1);
         },
         [](Tasks&) {}},
    };
}

class CrashPoints : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(table(), taskFields());
        buildTaskTags();
        for (int i = 0; i < 20; ++i) {
            const std::string description = "task " + std::string(i < 10 ? "0" : "") + std::to_string(i);
            xb_AppendBlank();
            setTask(description);
            before_.insert(description);
        }
        for (const char* gone : {"task 03", "task 11"}) {
            gotoTask(gone);
            xb_Delete();
            before_.erase(gone);
        }
        closeEverything();
        for (const char* name : {"QUILL.DBF", "QUILL.FPT", "QUILL.CDX"}) original_[name] = readBytes(dir.file(name));
    }

    std::string table() const { return dir.file("QUILL.DBF"); }

    void restoreOriginal() {
        for (const auto& [name, bytes] : original_) writeBytes(dir.file(name), bytes);
        for (const char* leftover : {"QUILL.CDX.bad", "QUILL.DBF.pack", "QUILL.FPT.pack", "QUILL.DBF.packed"})
            xb::removeFile(dir.file(leftover));
    }

    // Runs the operation in a child that the seam ends after changesLetThrough changes,
    // as a crash or as a power cut. Answers whether the operation had returned, and how
    // many changes the child made.
    std::pair<bool, long> runInChild(const std::function<void()>& operation, long changesLetThrough,
                                     StoppingSeam::Stop stop = StoppingSeam::Stop::Crash, bool openTable = true) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            StoppingSeam seam(changesLetThrough, stop);
            xb::setIoSeam(&seam);
            xb_SetDeleted(1);
            if (openTable && xb_Use(table().c_str(), "", XB_EXCLUSIVE, 2) == 0) ::_exit(2);
            operation();
            const char returned = 'r';
            if (::write(pipeEnds[1], &returned, 1) != 1) ::_exit(3);
            xb_CloseAll();
            const long seen = seam.changesSeen();
            if (::write(pipeEnds[1], &seen, sizeof seen) != sizeof seen) ::_exit(3);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        char returned = 0;
        long seen = -1;
        const bool finished = ::read(pipeEnds[0], &returned, 1) == 1;
        if (finished && ::read(pipeEnds[0], &seen, sizeof seen) != sizeof seen) seen = -1;
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return {finished, seen};
    }

    Tasks visibleTasks() {
        Tasks seen;
        xb_SetOrder(xb_TagArea("DATETIME"));
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
            const std::string description = xb_GetTrimString("DESCRIPT");
            EXPECT_EQ(memoText("NOTE"), noteOf(description)) << description;
            EXPECT_TRUE(seen.insert(description).second) << description << " listed twice";
        }
        return seen;
    }

    Tasks before_;
    std::map<std::string, std::vector<uint8_t>> original_;
};

TEST_F(CrashPoints, EveryCrashPointLeavesTheTasksBeforeOrAfter) {
    using Stop = StoppingSeam::Stop;
    const std::pair<Stop, const char*> stops[] = {
        {Stop::Crash, "crash"}, {Stop::PowerCut, "power cut"}, {Stop::PowerCutKeepingLastWrite, "power cut, out of order"}};
    for (const auto& [stop, stopName] : stops)
    for (const Operation& op : operations(dir.file("QUILL.CDX"))) {
        SCOPED_TRACE(std::string(op.name) + ", " + stopName);
        restoreOriginal();
        const long changes = runInChild(op.run, LONG_MAX).second;
        ASSERT_GT(changes, 0);
        Tasks after = before_;
        op.effect(after);
        for (long k = 0; k <= changes; ++k) {
            SCOPED_TRACE("crash at change " + std::to_string(k) + " of " + std::to_string(changes));
            restoreOriginal();
            const bool returned = runInChild(op.run, k, stop).first;
            xb_SetDeleted(1);
            openTaskTable(table());
            const Tasks seen = visibleTasks();
            if (returned) EXPECT_EQ(seen, after);
            else EXPECT_TRUE(seen == before_ || seen == after);
            EXPECT_EQ(checkAllTags(), "");
            closeEverything();
            // Room reserved for growth by the run that was cut short is given back.
            for (const char* name : {"QUILL.DBF", "QUILL.CDX"}) EXPECT_LT(fileSize(dir.file(name)), 64u * 1024) << name;
            EXPECT_FALSE(xb::fileExists(table() + ".pack"));
            EXPECT_FALSE(xb::fileExists(table() + ".packed"));
        }
    }
}

// A table is made whole or not at all: once its file has its name, its memo file is on
// disk too, whatever the moment of the power cut.
TEST_F(CrashPoints, ANewTableIsWholeOnceItHasItsName) {
    const std::string made = dir.file("NEW.DBF");
    const auto create = [&] {
        createTable(made, taskFields());
        xb_CloseAll();
    };
    const long changes = runInChild(create, LONG_MAX, StoppingSeam::Stop::Crash, false).second;
    ASSERT_GT(changes, 0);
    for (const auto stop : {StoppingSeam::Stop::PowerCut, StoppingSeam::Stop::PowerCutKeepingLastWrite}) {
        for (long k = 0; k <= changes; ++k) {
            SCOPED_TRACE("power cut at change " + std::to_string(k));
            for (const char* name : {"NEW.DBF", "NEW.FPT", "NEW.DBF.new", "NEW.DBF.new.memo"})
                xb::removeFile(dir.file(name));
            const bool returned = runInChild(create, k, stop, false).first;
            if (!returned && !xb::fileExists(made)) continue;
            EXPECT_NE(xb_Use(made.c_str(), "", XB_EXCLUSIVE, 2), 0) << xb_ErrorText();
            closeEverything();
        }
    }
}

}  // namespace
